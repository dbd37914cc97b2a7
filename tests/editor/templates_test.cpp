// The room, item and action templates: their fields written as entries at
// the end of the current scenario, the boxes, "Очистить", closing and the
// room template's menu.
#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "tests/editor/fixture.h"

namespace mirvol::testing {

// Tests the room, item and action template windows by filling their fields by object name,
// pressing their buttons or menu actions, and reading back what each add appended to the current
// scenario file. Before each test, init rewrites that file to hold only the "#старт" entry, so
// Appended can return just the bytes added after it. The fixture's platform collects message boxes
// as "Kind: text" strings and answers file dialogs from a queue, so tests can compare warnings in
// order and choose files without a dialog. Forms pairs each template with its add, add-and-close
// and clear buttons, whose numbering differs between templates.
class TemplatesTest : public QObject {
    Q_OBJECT

    GuiFixture f;
    // Path of the editor's current scenario, set in init; Set, Press and the tests write through
    // the templates and Appended reads this file back.
    QString file;
    // The exact starting bytes of the file; Appended refuses to slice a file that no longer starts
    // with them.
    const QByteArray before = GuiFixture::Scenario("#старт\n");

    // One template and the control names of its buttons.
    struct Form {
        const char* id;
        TemplateWindow* window;
        const char* add;
        const char* addAndClose;
        const char* clear;
    };

    // The room adds with Button1 and closes with Button4, while item and action add with Button2
    // and close with Button1, so the loops over forms must go through these names. The window
    // pointers are taken from f.Windows() at each call, after init has started the fixture.
    std::vector<Form> Forms() {
        return {{"room", &f.Windows().Room(), "Button1", "Button4", "Button2"},
                {"item", &f.Windows().Item(), "Button2", "Button1", "Button3"},
                {"action", &f.Windows().Action(), "Button2", "Button1", "Button3"}};
    }

    // A line edit is looked for first, then a plain text edit; a name matching neither fails the
    // test through QFAIL, which returns only from this helper, so the caller goes on with the test
    // already marked failed.
    static void Set(QWidget* window, const char* name, const char* utf8) {
        const QString name16 = QString::fromLatin1(name);
        if (auto* edit = window->findChild<QLineEdit*>(name16))
            edit->setText(QString::fromUtf8(utf8));
        else if (auto* memo = window->findChild<QPlainTextEdit*>(name16))
            memo->setPlainText(QString::fromUtf8(utf8));
        else
            QFAIL(name);
    }

    static void Tick(QWidget* window, const char* name) {
        // A missing box fails the test with its name as the message instead of crashing on a null
        // pointer.
        auto* box = window->findChild<QCheckBox*>(QString::fromLatin1(name));
        QVERIFY2(box, name);
        box->setChecked(true);
    }

    static void Press(QWidget* window, const char* name) {
        const QString name16 = QString::fromLatin1(name);
        // Buttons get a real mouse click; names such as N2 to N6 in roomMenu are menu actions,
        // which are triggered instead.
        if (auto* button = window->findChild<QPushButton*>(name16))
            QTest::mouseClick(button, Qt::LeftButton);
        else if (auto* action = window->findChild<QAction*>(name16))
            action->trigger();
        else
            QFAIL(name);
    }

    // What the adds appended to the scenario file.
    QByteArray Appended() {
        const QByteArray bytes = GuiFixture::ReadFile(file);
        // The marker then fails the caller's QCOMPARE with a readable message rather than a
        // misleading slice of the file.
        if (!bytes.startsWith(before)) return "<start of the file changed>";
        return bytes.mid(before.size());
    }

private slots:
    void init() {
        f.Start();
        // Each test starts from the same one-line file, whatever an earlier test appended.
        file = QString::fromStdString(f.Editor().CurrentScenarioName());
        GuiFixture::WriteFile(file, before);
    }
    void cleanup() { f.Stop(); }

    void roomWritesEveryFieldAndTheEditorReloads() {
        RoomWindow& room = f.Windows().Room();
        room.show();
        Set(&room, "Edit1", "зал");
        Set(&room, "Memo1", "Большой зал.\n\nТемно.");
        Set(&room, "Memo2", "Зал\nхолл");
        Set(&room, "Memo3", "дверь кухня");
        Set(&room, "Edit2", "север1");
        Set(&room, "Edit3", "юг1");
        Set(&room, "Edit4", "запад1");
        Set(&room, "Edit5", "  ");
        Set(&room, "Edit6", "верх1");
        Set(&room, "Edit7", "низ1");
        QTest::keyClicks(room.findChild<QLineEdit*>(QStringLiteral("Edit8")),
                         QStringLiteral("grom"));
        // Unsaved edits in the editor are saved first; the entry follows them.
        f.Editor().TextArea()->setPlainText(QStringLiteral("#старт\n#прихожая\n"));
        Press(&room, "Button1");
        // Each memo line becomes its own quoted line inside an Описание … Конец block, the blank
        // middle line a quoted empty one; each line of Memo2 becomes its own ИМЯ line; Edit5,
        // holding only two spaces, still writes its ВОСТОК line with those spaces.
        const QByteArray entry = GuiFixture::Scenario(
            "#зал\n Описание\n  \"Большой зал.\" \n  \"\" \n  \"Темно.\" \n Конец\n"
            " ИМЯ  \"Зал\" \n ИМЯ  \"холл\" \n ПЕРЕХОД дверь кухня\n СЕВЕР север1\n ЮГ юг1\n"
            " ЗАПАД запад1\n ВОСТОК   \n ВВЕРХ верх1\n ВНИЗ низ1\n СОБЫТИЕ grom\n");
        // The editor's unsaved line is saved before the entry is appended, so the file gains it
        // first.
        const QByteArray typed = GuiFixture::Scenario("#прихожая\n");
        QCOMPARE(Appended(), typed + entry);
        QVERIFY(f.platform.boxes.isEmpty());
        QVERIFY(room.isVisible());
        QCOMPARE(room.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(),
                 QStringLiteral("зал"));
        // The editor reloads the file after the add, so its text area shows what the file holds.
        QCOMPARE(f.Editor().TextArea()->toPlainText(),
                 QStringLiteral("#старт\n#прихожая\n#зал\n Описание\n  \"Большой зал.\" \n  \"\" \n"
                                "  \"Темно.\" \n Конец\n ИМЯ  \"Зал\" \n ИМЯ  \"холл\" \n"
                                " ПЕРЕХОД дверь кухня\n СЕВЕР север1\n ЮГ юг1\n ЗАПАД запад1\n"
                                " ВОСТОК   \n ВВЕРХ верх1\n ВНИЗ низ1\n СОБЫТИЕ grom\n"));
        // The fields are kept; a second add of the same label is refused and
        // says where the entry is.
        Press(&room, "Button1");
        QCOMPARE(Appended(), typed + entry);
        QCOMPARE(f.platform.boxes, QStringList{QStringLiteral("Warning: Запись «#зал» уже есть в сценарии, "
                                                              "в строке 3.\nНовая запись не добавлена.")});
    }

    void itemWritesEveryField() {
        ItemWindow& item = f.Windows().Item();
        Set(&item, "Edit1", "ключ");
        Set(&item, "Memo1", "Ржавый.");
        Set(&item, "Memo2", "Ключ");
        Set(&item, "Memo3", "железо");
        Set(&item, "Memo4", "дверь");
        Set(&item, "Edit2", "зал");
        Set(&item, "Edit3", "открыть");
        Set(&item, "Edit4", "замок");
        Set(&item, "Edit5", "обломок");
        Set(&item, "Memo5", "Щелк.");
        Tick(&item, "CheckBox3");
        Tick(&item, "CheckBox1");
        Tick(&item, "CheckBox2");
        Press(&item, "Button2");
        // The three ticks are made in the order 3, 1, 2, but the flags come out in the template's
        // own fixed order after the entry's other lines.
        QCOMPARE(Appended(),
                 GuiFixture::Scenario(
                     "$ключ\n Описание\n  \"Ржавый.\" \n Конец\n ИМЯ  \"Ключ\" \n"
                     " СВОЙСТВО железо\n ПОЯВЛЯЕТСЯ  \"дверь\" \n РАСПОЛОЖЕНИЕ зал\n"
                     " ДЕЙСТВИЕ открыть НУЖНО замок\n Комментарий\n  \"Щелк.\" \n Конец\n"
                     " ПРЕВРАЩАЕТСЯ   \"обломок\" \n ПОДНИМАЕТСЯ\n ИСЧЕЗАЕТ\n СПРЯТАНО\n"));
        QVERIFY(f.platform.boxes.isEmpty());
    }

    void itemNeededWithoutAnActionIsNotWritten() {
        ItemWindow& item = f.Windows().Item();
        Set(&item, "Edit1", "ключ");
        Set(&item, "Edit4", "замок");
        Press(&item, "Button2");
        // An empty memo writes no block at all, and a needed item with no action is dropped,
        // leaving only the label line.
        QCOMPARE(Appended(), GuiFixture::Scenario("$ключ\n"));
    }

    void actionWritesEveryField() {
        ActionWindow& action = f.Windows().Action();
        Set(&action, "Edit1", "открыть");
        Set(&action, "Memo1", "Вы тянете.");
        Set(&action, "Memo2", "ключ\n");
        Set(&action, "Memo7", "замок");
        Set(&action, "Memo3", "исчезает ключ\n\n");
        Set(&action, "Memo4", "Готово.");
        Tick(&action, "CheckBox1");
        Press(&action, "Button2");
        // "ключ\n" gives a single НУЖНО line while "исчезает ключ\n\n" gives a second, empty
        // ДЕЙСТВИЕ line: a final newline ends a line rather than starting an empty one.
        QCOMPARE(Appended(),
                 GuiFixture::Scenario(
                     "@открыть\n Описание\n  \"Вы тянете.\" \n Конец\n СОБЫТИЕ \n НУЖНО ключ\n"
                     " неНУЖНО замок\n ДЕЙСТВИЕ исчезает ключ\n ДЕЙСТВИЕ \n Комментарий\n"
                     "  \"Готово.\" \n Конец\n"));
    }

    void memoOfOneEmptyLineWritesTheBlock() {
        RoomWindow& room = f.Windows().Room();
        room.show();
        Set(&room, "Edit1", "зал");
        // One Return makes the memo "\n", a single empty line, which still writes the block with
        // one empty quoted line.
        QTest::keyClick(room.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")), Qt::Key_Return);
        Press(&room, "Button1");
        QCOMPARE(Appended(), GuiFixture::Scenario("#зал\n Описание\n  \"\" \n Конец\n"));
    }

    // The scenario check comes before the label check: the second press has both faults yet says
    // only "Scenario not open".
    void warningsComeInOrderAndWriteNothing() {
        for (const Form& form : Forms()) {
            f.platform.boxes.clear();
            Press(form.window, form.add);  // label empty
            f.Editor().ForgetScenario();
            Press(form.window, form.add);  // no scenario, label empty
            Set(form.window, "Edit1", "x");
            Press(form.window, form.add);  // no scenario
            QCOMPARE(f.platform.boxes, QStringList({QStringLiteral("Warning: Метка пустая"),
                                                    QStringLiteral("Warning: Scenario not open"),
                                                    QStringLiteral("Warning: Scenario not open")}));
            // A refused add writes nothing, whichever check refused it.
            QCOMPARE(Appended(), QByteArray());
            f.Editor().NewScenario();  // "noname.scn" again
            // The new scenario gets the same starting bytes, so Appended holds for the next form.
            GuiFixture::WriteFile(file, before);
        }
    }

    void addAndCloseClosesAlsoAfterAWarning() {
        for (const Form& form : Forms()) {
            f.platform.boxes.clear();
            form.window->show();
            Press(form.window, form.addAndClose);
            // The window hides even when the add was refused with a warning.
            QVERIFY2(form.window->isHidden(), form.id);
            QCOMPARE(f.platform.boxes, QStringList{QStringLiteral("Warning: Метка пустая")});
            form.window->show();
            Set(form.window, "Edit1", "x");
            Press(form.window, form.addAndClose);
            QVERIFY2(form.window->isHidden(), form.id);
            // The entry's last line ends with CR LF in the file.
            QVERIFY2(Appended().endsWith("x\r\n"), form.id);
            // Shown again, the window still holds its fields.
            form.window->show();
            QCOMPARE(form.window->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(),
                     QStringLiteral("x"));
        }
    }

    void clearEmptiesEveryField() {
        for (const Form& form : Forms()) {
            // Every field is made non-empty and every box ticked, so the checks below prove that
            // clear reset each one.
            for (QLineEdit* edit : form.window->findChildren<QLineEdit*>()) edit->setText("a");
            for (QPlainTextEdit* memo : form.window->findChildren<QPlainTextEdit*>())
                memo->setPlainText("a\nb");
            for (QCheckBox* box : form.window->findChildren<QCheckBox*>()) box->setChecked(true);
            Press(form.window, form.clear);
            for (QLineEdit* edit : form.window->findChildren<QLineEdit*>())
                QVERIFY2(edit->text().isEmpty(), form.id);
            for (QPlainTextEdit* memo : form.window->findChildren<QPlainTextEdit*>())
                QVERIFY2(memo->toPlainText().isEmpty(), form.id);
            for (QCheckBox* box : form.window->findChildren<QCheckBox*>())
                QVERIFY2(!box->isChecked(), form.id);
        }
        // These counts keep the loops above from passing with nothing found: the room has eight
        // line edits and three memos.
        QCOMPARE(f.Windows().Room().findChildren<QLineEdit*>().size(), qsizetype(8));
        QCOMPARE(f.Windows().Room().findChildren<QPlainTextEdit*>().size(), qsizetype(3));
        QCOMPARE(f.Windows().Item().findChildren<QLineEdit*>().size(), qsizetype(5));
        QCOMPARE(f.Windows().Item().findChildren<QPlainTextEdit*>().size(), qsizetype(5));
        QCOMPARE(f.Windows().Item().findChildren<QCheckBox*>().size(), qsizetype(3));
        QCOMPARE(f.Windows().Action().findChildren<QPlainTextEdit*>().size(), qsizetype(5));
        QCOMPARE(f.Windows().Action().findChildren<QCheckBox*>().size(), qsizetype(1));
    }

    void enterInAFieldPressesNoButton() {
        RoomWindow& room = f.Windows().Room();
        room.show();
        Set(&room, "Edit1", "зал");
        QTest::keyClick(room.findChild<QLineEdit*>(QStringLiteral("Edit1")), Qt::Key_Return);
        // Return in a line edit presses no default button, so nothing is added.
        QCOMPARE(Appended(), QByteArray());
    }

    void roomMenu() {
        RoomWindow& room = f.Windows().Room();
        room.show();
        Press(&room, "N2");
        // N2 shows the about box through the platform, recorded as one box.
        QCOMPARE(f.platform.boxes, QStringList{QStringLiteral("About: Vendrak for MIRVOL")});

        // "Открыть" is the editor's: the chosen file becomes current and is loaded.
        const QString other = f.Path(QStringLiteral("other.scn"));
        GuiFixture::WriteFile(other, GuiFixture::Scenario("#другой\n"));
        f.platform.answers.push_back(other);
        // The open dialog takes the queued path, and the editor stores it as an absolute path.
        Press(&room, "N3");
        QCOMPARE(QString::fromStdString(f.Editor().CurrentScenarioName()),
                 QFileInfo(other).absoluteFilePath());
        QCOMPARE(f.Editor().TextArea()->toPlainText(), QStringLiteral("#другой\n"));

        // "Закрыть" forgets the scenario and leaves the editor's text.
        Press(&room, "N5");
        QCOMPARE(f.Editor().StatusText(), QStringLiteral("Нет открытого сценария"));
        QCOMPARE(f.Editor().TextArea()->toPlainText(), QStringLiteral("#другой\n"));
        QVERIFY(!f.Editor().TextArea()->isHidden());
        Set(&room, "Edit1", "зал");
        Press(&room, "Button1");
        // With the scenario forgotten, an add is refused with the same warning as in
        // warningsComeInOrderAndWriteNothing.
        QCOMPARE(f.platform.boxes.last(), QStringLiteral("Warning: Scenario not open"));

        Press(&room, "N6");
        Press(&room, "N4");
        // After N6 and then N4 the template window is hidden.
        QVERIFY(room.isHidden());
    }

    void captionsAndSizes() {
        struct Expected { TemplateWindow* window; const char* caption; QSize client; };
        const Expected expected[] = {
            {&f.Windows().Room(), "Шаблон комнаты", {688, 438}},
            {&f.Windows().Item(), "Добавить Вещь", {688, 476}},
            {&f.Windows().Action(), "Добавить действие", {693, 422}},
        };
        for (const Expected& e : expected) {
            e.window->show();
            QCOMPARE(e.window->windowTitle(), QString::fromUtf8(e.caption));
            // Equal minimum and maximum sizes mean the window cannot be resized.
            QVERIFY(e.window->minimumSize() == e.window->maximumSize());
            // The listed client sizes are lower bounds only, since a frame or platform may make
            // the window larger.
            QVERIFY(e.window->width() >= e.client.width());
            QVERIFY(e.window->height() >= e.client.height());
        }
    }
};

// The registration puts the test in the list that main runs one object after another.
const bool registered = RegisterTest<TemplatesTest>();

}  // namespace mirvol::testing

#include "templates_test.moc"
