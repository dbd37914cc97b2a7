// Errors that say where they are in the windows: "Проверить" and its panel,
// going to a row's line (in the open scenario or an include), the error
// that stops "Запустить", and the place under a script error's box.
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "editor/diagnostics_panel.h"
#include "tests/editor/fixture.h"

namespace mirvol::testing {

class DiagnosticsTest : public QObject {
    Q_OBJECT

    GuiFixture f;

    DiagnosticsPanel& Panel() { return *f.Editor().Diagnostics(); }

    // The text area's cursor as 1-based line and column.
    QPair<int, int> Cursor() {
        const QTextCursor c = f.Editor().TextArea()->textCursor();
        return {c.blockNumber() + 1, c.positionInBlock() + 1};
    }

    void Check(const char* utf8) {
        f.Editor().TextArea()->setPlainText(QString::fromUtf8(utf8));
        f.Editor().findChild<QAction*>(QStringLiteral("Check"))->trigger();
    }

private slots:
    void init() { f.Start(); }
    void cleanup() { f.Stop(); }

    void checkListsWhatItFinds_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("sound") << QByteArray("#зал\n СЕВЕР зал\n")
                               << QStringLiteral("Проверка: ошибок нет.") << QStringList{};
        QTest::newRow("an error and a warning")
            << QByteArray("#зал\n ВОСТОК кухн\n#кухня\n")
            << QStringLiteral("Проверка: ошибок 1, предупреждений 1.")
            << QStringList{QStringLiteral("noname.scn:2:9: ошибка: нет локации «кухн»; может быть, "
                                          "«кухня»?"),
                           QStringLiteral("noname.scn:3:1: предупреждение: локация «#кухня» "
                                          "недостижима: к ней не ведёт ни выход, ни переход из "
                                          "«#зал»")};
    }

    void checkListsWhatItFinds() {
        QFETCH(QByteArray, text);
        QFETCH(QString, summary);
        QFETCH(QStringList, rows);
        Check(text.constData());
        QVERIFY(!Panel().isHidden());
        QCOMPARE(Panel().Summary(), summary);
        QCOMPARE(Panel().Rows(), rows);
        // The check saved the text first.
        QCOMPARE(f.ReadFile(f.Path("noname.scn")), f.Scenario(text.constData()));
    }

    void doubleClickGoesToTheLine() {
        Check("#зал\n СЕВЕР зал\n ВОСТОК кухн\n");
        auto* list = Panel().findChild<QListWidget*>(QStringLiteral("DiagnosticsList"));
        QVERIFY(list);
        QCOMPARE(list->count(), 1);
        f.Editor().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.Editor()));
        const QRect row = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(Cursor(), qMakePair(3, 9));
    }

    void rowInAnIncludeOpensIt() {
        f.WriteFile(f.Path("part.scn"), f.Scenario("#кухня\n ЮГ зол\n"));
        Check("#зал\n СЕВЕР кухня\n^part.scn\n");
        QCOMPARE(Panel().Rows(),
                 QStringList{QStringLiteral("part.scn:2:5: ошибка: нет локации «зол»; может быть, «зал»?")});
        Panel().ActivateRow(0);
        QCOMPARE(f.Editor().StatusText(), QDir::toNativeSeparators(f.Path("part.scn")));
        QCOMPARE(f.Editor().TextArea()->toPlainText(), QStringLiteral("#кухня\n ЮГ зол\n"));
        QCOMPARE(Cursor(), qMakePair(2, 5));
        // The scenario left was saved before.
        QCOMPARE(f.ReadFile(f.Path("noname.scn")), f.Scenario("#зал\n СЕВЕР кухня\n^part.scn\n"));
    }

    void runStoppedByAnErrorShowsItsPlace() {
        f.RunFromEditor("#зал\n СЕВЕР зал\n#зал\n");
        QCOMPARE(f.platform.boxes, QStringList{QStringLiteral("ERROR: Дублирование меток")});
        QCOMPARE(f.platform.places, QStringList{QStringLiteral("noname.scn, строка 3, #зал")});
        QCOMPARE(Panel().Rows(), QStringList{QDir(f.Folder()).filePath(QStringLiteral("noname.scn")) +
                                             QStringLiteral(":3:2: ошибка: Дублирование меток")});
        QCOMPARE(Cursor(), qMakePair(3, 2));
        // A run that starts clears the panel.
        f.RunFromEditor("#зал\n СЕВЕР зал\n");
        QVERIFY(Panel().isHidden());
    }

    void scriptErrorDuringPlayNamesItsPlace() {
        f.RunFromEditor("#зал\n СЕВЕР кухня\n#кухня\n Описание\n  \"Тут\" \"Не закрыта\n Конец\n");
        auto* command = f.Game().findChild<QLineEdit*>();
        QVERIFY(command);
        command->setText(QStringLiteral("север"));
        QTest::keyClick(command, Qt::Key_Return);
        QCOMPARE(f.platform.boxes, (QStringList{QStringLiteral("ERROR: Непарные кавычки"),
                                                QStringLiteral("top level: Ошибка в программе.")}));
        QCOMPARE(f.platform.places, QStringList{QStringLiteral("noname.scn, строка 5, #кухня")});
    }
};

const bool registered = RegisterTest<DiagnosticsTest>();

}  // namespace mirvol::testing

#include "diagnostics_test.moc"
