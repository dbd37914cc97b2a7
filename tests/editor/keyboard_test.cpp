// A first game made and played with the keyboard alone: two rooms written
// with the room template, the scenario checked and run, three moves played,
// the game saved, both windows left.  Every key goes to the widget that has
// the focus, as a keyboard's do.
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "editor/diagnostics_panel.h"
#include "editor/room_window.h"
#include "engine/output.h"
#include "tests/editor/fixture.h"

namespace mirvol::testing {

class KeyboardTest : public QObject {
    Q_OBJECT

    GuiFixture f;

    static QWidget* Focus() { return QApplication::focusWidget(); }

    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Focus(), key, modifiers);
    }

    // Alt and a menu's letter, then an item's letter in the menu that opens.
    static void Menu(QChar menu, QChar item) {
        PressMnemonic(Focus(), menu);
        QTRY_VERIFY2(QApplication::activePopupWidget(), qPrintable(QString(menu)));
        TypeKeys(QApplication::activePopupWidget(), QString(item));
        QTRY_VERIFY2(!QApplication::activePopupWidget(), qPrintable(QString(item)));
    }

    // A room by the template: «Добавить» → «Комнату», «Очистить» (the
    // template keeps the last room's fields), its label, its description
    // and, Tab by Tab, its ways; «Добавить и закрыть».
    void WriteRoom(const QString& label, const QString& description, int tabsToWay, const QString& way) {
        Menu(QChar(u'Д'), QChar(u'к'));
        if (QTest::currentTestFailed()) return;
        RoomWindow* room = &f.Windows().Room();
        QVERIFY(QTest::qWaitForWindowActive(room));
        QSignalSpy cleared(room->findChild<QPushButton*>(QStringLiteral("Button2")), &QPushButton::clicked);
        PressMnemonic(Focus(), QChar(u'о'));  // «&Очистить»: the button presses itself a moment later
        QTRY_COMPARE(cleared.count(), 1);
        QCOMPARE(Focus()->objectName(), QStringLiteral("Edit1"));
        TypeKeys(Focus(), label);
        Key(Qt::Key_Tab);
        TypeKeys(Focus(), description);
        for (int i = 0; i < tabsToWay; ++i) Key(Qt::Key_Tab);
        TypeKeys(Focus(), way);
        PressMnemonic(Focus(), QChar(u'з'));  // «Добавить и &закрыть»
        QTRY_VERIFY(!room->isVisible());
        // The offscreen platform has no window manager to hand the keys
        // back to the editor when the template closes: do as one would.
        if (!f.Editor().isActiveWindow()) f.Editor().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.Editor()));
        QCOMPARE(Focus(), static_cast<QWidget*>(f.Editor().TextArea()));
    }

private slots:
    void init() { f.Start(); }
    void cleanup() { f.Stop(); }

    void writeCheckRunPlaySaveAndQuitByKeysAlone() {
        f.Editor().show();
        QVERIFY(QTest::qWaitForWindowActive(&f.Editor()));
        WriteRoom(QStringLiteral("зал"), QStringLiteral("Тихий зал."), 1, QStringLiteral("сад"));
        if (QTest::currentTestFailed()) return;
        WriteRoom(QStringLiteral("сад"), QStringLiteral("Сад в цвету."), 2, QStringLiteral("зал"));
        if (QTest::currentTestFailed()) return;
        const QString text = f.Editor().TextArea()->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("#зал")) && text.contains(QStringLiteral("#сад")),
                 qPrintable(text + f.platform.boxes.join('\n') + f.platform.questions.join('\n') +
                            f.Editor().StatusText()));

        Key(Qt::Key_F7);  // «Проверить»: nothing to say
        QVERIFY2(f.Editor().Diagnostics()->Rows().isEmpty(), qPrintable(f.Editor().Diagnostics()->Rows().join('\n')));

        Key(Qt::Key_F9);  // «Запустить»
        QVERIFY(QTest::qWaitForWindowActive(&f.Game()));
        QTRY_VERIFY(Focus() && Focus()->objectName() == QStringLiteral("Edit1"));
        for (const QString& move : {QStringLiteral("север"), QStringLiteral("юг"), QStringLiteral("север")}) {
            TypeKeys(Focus(), move);
            Key(Qt::Key_Return);
        }
        QCOMPARE(f.Pane(kMainPaneId).value(0), QStringLiteral("САД"));

        f.platform.answers.push_back(f.Path("game.sav"));
        Key(Qt::Key_S, Qt::ControlModifier);  // «Сохранить игру…»
        QCOMPARE(f.platform.dialogs.last(), QStringLiteral("save *.sav sav"));
        QVERIFY(f.ReadFile(f.Path("game.sav")).size() > 0);

        Menu(QChar(u'И'), QChar(u'в'));  // «Игра» → «Выход»
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY(!f.Game().isVisible());
        if (!f.Editor().isActiveWindow()) f.Editor().activateWindow();  // as a window manager does
        QVERIFY(QTest::qWaitForWindowActive(&f.Editor()));
        Key(Qt::Key_Q, Qt::ControlModifier);  // the editor's «Выход»
        QTRY_VERIFY(!f.Editor().isVisible());
        QVERIFY2(f.platform.boxes.isEmpty(), qPrintable(f.platform.boxes.join('\n')));
        QVERIFY2(f.platform.questions.isEmpty(), qPrintable(f.platform.questions.join('\n')));
    }
};

const bool kRegisteredKeyboard = RegisterTest<KeyboardTest>();

}  // namespace mirvol::testing

#include "keyboard_test.moc"
