// The author's work is never lost: what "Открыть" is given is recognised
// first, files that cannot be written back unchanged never are, unsaved
// edits are asked about and survive a kill.
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

#include "editor/recovery.h"
#include "editor/background_task.h"
#include "tests/editor/fixture.h"

namespace mirvol::testing {

// Drives the editor through the shared GuiFixture. The fixture's scripted platform records every
// box, question and file dialog, and serves queued dialog answers and button choices. Each slot
// scripts the user first, then checks what was said and what reached the disk.
class WorkKeptTest : public QObject {
    Q_OBJECT

    GuiFixture f;

    QString Text() { return f.Editor().TextArea()->toPlainText(); }
    // Queues the fixture path for the name as the platform's next dialog answer, then runs the
    // open command so it receives that path as the chosen file.
    void Open(const QString& name) {
        f.platform.answers.push_back(f.Path(name));
        f.Editor().OpenScenario();
    }

private slots:
    // Qt Test runs init before and cleanup after every test function, once per data row, so no row
    // sees editor state left by another.
    void init() { f.Start(); }
    void cleanup() { f.Stop(); }

    // Each row writes its bytes to given.scn and opens it. Only the rows built with f.Scenario
    // expect to open silently and stay writable; every other row expects exactly one box or
    // question and no change on saving.
    void openRecognisesTheFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("shown");     // the file became current
        QTest::addColumn<QString>("text");   // what the text area shows then
        QTest::addColumn<QString>("notice");  // the start of the one box or question
        QTest::addColumn<bool>("writable");  // an edit and Ctrl+S change the file
        QTest::newRow("code page 866, CR LF")
            << f.Scenario("#зал\n") << true << QStringLiteral("#зал\n") << QString() << true;
        // Removing every CR from the fixture's CR LF bytes gives the LF-only variant; both show
        // the same text, so either line ending is read the same way.
        QTest::newRow("code page 866, LF")
            << f.Scenario("#зал\n").replace("\r", "") << true << QStringLiteral("#зал\n")
            << QString() << true;
        // Mixed CR LF and LF endings in UTF-8 still show as LF text. The notice is a box starting
        // "Мирвол: Файл ", and the later save asks first and is not agreed, so the file stays as
        // it was.
        QTest::newRow("UTF-8") << QByteArray("#зал\r\n Ёлка №1\n") << true
                               << QStringLiteral("#зал\n Ёлка №1\n")
                               << QStringLiteral("Мирвол: Файл ") << false;
        // The "ask " prefix expected here means this file gets a question rather than a box, and
        // it does not become current.
        QTest::newRow("encoded") << QByteArray("ESC\x01\x02", 5) << false << QString()
                                 << QStringLiteral("ask Мирвол: Файл ") << false;
        QTest::newRow("picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << false << QString()
                                 << QStringLiteral("Error: Файл ") << false;
        QTest::newRow("NUL") << QByteArray("#a\r\nb\0c\r\n", 9) << false << QString()
                             << QStringLiteral("Error: Файл ") << false;
        QTest::newRow("UTF-8 with a star") << QByteArray("#зал\n ★\n") << true
                                           << QStringLiteral("#зал\n ★\n")
                                           << QStringLiteral("Warning: Файл ") << false;
        // The text is left empty so the shown text is not compared; being shown, unwritable and
        // with a Warning box, this row expects the read-only title.
        QTest::newRow("pseudo-graphics") << QByteArray("#a\r\n\xc4\r\n") << true << QString()
                                         << QStringLiteral("Warning: Файл ") << false;
    }
    void openRecognisesTheFile() {
        QFETCH(QByteArray, file);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        QFETCH(QString, notice);
        QFETCH(bool, writable);
        f.WriteFile(f.Path("given.scn"), file);
        Open(QStringLiteral("given.scn"));
        // Boxes and questions are merged into one list, each question prefixed "ask ", so one
        // notice column can expect either kind and the size check catches a second message of any
        // kind.
        const QStringList said = f.platform.boxes + [&] {
            QStringList asked;
            for (const QString& q : f.platform.questions) asked << QStringLiteral("ask ") + q;
            return asked;
        }();
        // An empty notice requires silence; otherwise exactly one message must start with it, and
        // on failure all messages are printed joined by '|'.
        if (notice.isEmpty()) QVERIFY(said.isEmpty());
        else QVERIFY2(said.size() == 1 && said[0].startsWith(notice), qPrintable(said.join('|')));
        QCOMPARE(f.Editor().CurrentScenarioName() == FileName(f.Path("given.scn")), shown);
        if (shown && !text.isEmpty()) QCOMPARE(Text(), text);
        // An edit, then Ctrl+S; a UTF-8 file asks first (not agreed here).
        f.Editor().TextArea()->appendPlainText(QStringLiteral("#новая"));
        f.Editor().Save();
        // Writable means the bytes on disk differ after the save; unchanged bytes mean the save
        // wrote nothing.
        QCOMPARE(f.ReadFile(f.Path("given.scn")) != file, writable);
        // The read-only title is expected only for a shown, unwritten file whose notice is not the
        // "Мирвол" one: the star and pseudo-graphics rows get it, the UTF-8 row does not because
        // it is asked about instead, and rows that are never shown never do.
        QCOMPARE(f.Editor().windowTitle().contains(QStringLiteral("только чтение")),
                 shown && !writable && !notice.startsWith(QStringLiteral("Мирвол")));
    }

    // Choice 1 on the save question must refuse the save and keep the UTF-8 bytes. Choice 0 then
    // writes the fixture's code page 866 form of the same text and keeps the old bytes under the
    // name with ".utf8~" appended.
    void utf8IsWrittenInCodePage866OnlyOnConsent() {
        const QByteArray utf8("#зал\n");
        f.WriteFile(f.Path("u.scn"), utf8);
        Open(QStringLiteral("u.scn"));
        f.platform.choices = {1};  // "Отмена"
        QVERIFY(!f.Editor().Save());
        QCOMPARE(f.ReadFile(f.Path("u.scn")), utf8);
        f.platform.choices = {0};  // "Сохранить в 866"
        QVERIFY(f.Editor().Save());
        QCOMPARE(f.ReadFile(f.Path("u.scn")), f.Scenario("#зал\n"));
        QCOMPARE(f.ReadFile(f.Path("u.scn.utf8~")), utf8);
    }

    // With no file open, the star cannot be saved. The one box names the character with its line
    // and position counted from 1 (second line "а★б", second character), and noname.scn gets no
    // bytes.
    void charactersAFileCannotHoldAreNamed() {
        f.Editor().TextArea()->setPlainText(QStringLiteral("#зал\nа★б\n"));
        QVERIFY(!f.Editor().Save());
        QCOMPARE(f.platform.boxes.size(), 1);
        QVERIFY(f.platform.boxes[0].contains(QStringLiteral("«★» в строке 2, позиции 2")));
        QCOMPARE(f.ReadFile(f.Path("noname.scn")), QByteArray());
    }

    // Builds nine rows, three per command. Only choice 0 writes, storing the fixture's bytes of
    // the typed text, and only choice 2 stops the command.
    void askBeforeLosing_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("choice");  // 0 save, 1 don't save, 2 cancel
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QByteArray>("file");
        const QByteArray saved = f.Scenario("#мой зал\n");
        for (const char* command : {"close", "open", "new"}) {
            QTest::addRow("%s: save", command) << QString::fromLatin1(command) << 0 << true << saved;
            QTest::addRow("%s: don't save", command)
                << QString::fromLatin1(command) << 1 << true << QByteArray();
            QTest::addRow("%s: cancel", command)
                << QString::fromLatin1(command) << 2 << false << QByteArray();
        }
    }
    void askBeforeLosing() {
        QFETCH(QString, command);
        QFETCH(int, choice);
        QFETCH(bool, goesOn);
        QFETCH(QByteArray, file);
        f.Editor().show();
        f.Editor().TextArea()->setPlainText(QStringLiteral("#мой зал\n"));
        QVERIFY(f.Editor().isWindowModified());
        // The choice answers the unsaved-changes question. The empty answer serves the file dialog
        // that only "open" reaches, after the question lets it go on.
        f.platform.choices = {choice};
        f.platform.answers.push_back(std::nullopt);  // the open dialog, if it comes
        bool went = false;
        if (command == QLatin1String("close")) {
            went = f.Editor().close();
        } else if (command == QLatin1String("open")) {
            f.Editor().OpenScenario();
            // Opening went on if exactly one file dialog was shown; creating a new scenario went
            // on if the text area was cleared.
            went = f.platform.dialogs.size() == 1;
        } else {
            f.Editor().NewScenario();
            went = Text().isEmpty();
        }
        // Each command must ask exactly once, with the three buttons in the order that choice
        // indices 0, 1 and 2 refer to.
        QCOMPARE(f.platform.questions.size(), 1);
        QVERIFY(f.platform.questions[0].endsWith(
            QStringLiteral("[Сохранить|Не сохранять|Отмена]")));
        QCOMPARE(went, goesOn);
        // "Создать" after "save" sets the saved text aside as a dated file.
        if (command != QLatin1String("new") || choice != 0)
            QCOMPARE(f.ReadFile(f.Path("noname.scn")), file);
        if (!goesOn) QCOMPARE(Text(), QStringLiteral("#мой зал\n"));
    }

    // Both rows must run without touching the file: one is opened and left unchanged, the other is
    // read-only but edited before the run.
    void runOfAnUnchangedOrReadOnlyFileDoesNotWrite_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("edited");
        const QByteArray game = f.Scenario("#зал\n Описание\n  \"Зал.\" \n Конец\n");
        QTest::newRow("unchanged") << game << false;
        // Pseudo-graphics in a comment: opened read-only, run as it is.
        QTest::newRow("read-only, edited") << game + "; \xc4\r\n" << true;
    }
    // Comparing the inode as well as the bytes catches a write that replaces the file with a new
    // one of identical content.
    void runOfAnUnchangedOrReadOnlyFileDoesNotWrite() {
        QFETCH(QByteArray, file);
        QFETCH(bool, edited);
        f.WriteFile(f.Path("game.scn"), file);
        struct stat before {};
        ::stat(QFile::encodeName(f.Path("game.scn")).constData(), &before);
        Open(QStringLiteral("game.scn"));
        if (edited) f.Editor().TextArea()->appendPlainText(QStringLiteral("#ещё"));
        f.Editor().Run();
        QVERIFY(f.Game().isVisible());
        struct stat after {};
        ::stat(QFile::encodeName(f.Path("game.scn")).constData(), &after);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(f.ReadFile(f.Path("game.scn")), file);
    }

    // Encoding unsaved text first saves it to noname.scn, each LF written as CR LF, then writes to
    // the path queued for the dialog. Wait blocks until the background task ends, so its output
    // file and status line can be checked.
    void encodeAndAddSaveTheEditorsTextFirst() {
        f.Editor().TextArea()->setPlainText(QStringLiteral("#a\n#b\n"));
        f.platform.answers.push_back(f.Path("out.scc"));
        f.Editor().Encode();
        f.Editor().Task()->Wait();
        QCOMPARE(f.ReadFile(f.Path("noname.scn")), QByteArray("#a\r\n#b\r\n"));
        QCOMPARE(f.ReadFile(f.Path("out.scc")).size(), 3 + 8);
        QVERIFY(f.platform.boxes.isEmpty());
        QVERIFY2(f.Editor().StatusText().startsWith(QStringLiteral("Закодировано файлов: 1, ")),
                 qPrintable(f.Editor().StatusText()));
    }

    void failedAppendKeepsTheTypedText() {
        // A read-only file: the typed text cannot be saved, so nothing is
        // appended and the text stays.
        const QByteArray file("#a\r\n\xc4\r\n");
        f.WriteFile(f.Path("ro.scn"), file);
        Open(QStringLiteral("ro.scn"));
        // Drops the warning box from opening the read-only file, so the count below sees only the
        // box raised by AddEntry.
        f.platform.boxes.clear();
        f.Editor().TextArea()->appendPlainText(QStringLiteral("#typed"));
        const QString typed = Text();
        // Fills the room window's Edit1 field and asks it to add an entry; the save it needs is
        // refused, and that refusal is the one warning box checked below.
        f.Windows().Room().findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText("hall");
        f.Windows().Room().AddEntry();
        QCOMPARE(f.ReadFile(f.Path("ro.scn")), file);
        QCOMPARE(Text(), typed);
        QCOMPARE(f.platform.boxes.size(), 1);
        QVERIFY(f.platform.boxes[0].startsWith(QStringLiteral("Warning: Файл")));
    }

    void recoveryAfterAKill() {
        // A child editor gets unsaved text, writes its recovery file, and is
        // killed with SIGKILL.
        QProcess child;
        // The child inherits this environment plus two variables; the offscreen platform lets it
        // build its windows without a display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MIRVOL_KEEP_DATA_HOME"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(f.Folder());
        // Runs this same test program again with --recovery-child; the child prints "ready" only
        // once its recovery file exists, which must happen within the 20-second wait below.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--recovery-child")});
        QVERIFY(child.waitForReadyRead(20000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
        // On Unix QProcess::kill sends SIGKILL, so the child gets no chance to save or remove its
        // recovery file.
        child.kill();
        QVERIFY(child.waitForFinished(5000));
        // The next start offers the text back.
        f.Restart();
        // Choice 0 takes the offered text back; it must return under noname.scn as modified,
        // unsaved text.
        f.platform.choices = {0};
        f.Editor().OfferRecovery();
        QCOMPARE(f.platform.questions.size(), 1);
        QVERIFY(f.platform.questions[0].contains(QStringLiteral("noname.scn")));
        QCOMPARE(Text(), QStringLiteral("#набрано, не сохранено\n"));
        QVERIFY(f.Editor().IsModified());
        // Once offered and taken, it is not offered again.
        f.Restart();
        f.Editor().OfferRecovery();
        // The count stays at the one question asked before, so the recovery text that was taken is
        // not offered again after the second restart.
        QCOMPARE(f.platform.questions.size(), 1);
    }
};

// The child of recoveryAfterAKill: types, waits for its recovery file, says
// "ready" and waits to be killed.
int RecoveryChild() {
    // Builds its own platform and windows without the fixture, puts unsaved text in the editor,
    // then polls every 100 ms for a recovery file named after its own process id.
    ScriptedPlatform platform;
    AppWindows windows(platform);
    windows.Editor().TextArea()->setPlainText(QStringLiteral("#набрано, не сохранено\n"));
    const QString file = QDir(RecoveryFile::Folder())
                             .filePath(QStringLiteral("edits-%1.txt").arg(QCoreApplication::applicationPid()));
    while (!QFileInfo::exists(file)) QTest::qWait(100);
    // Qt::endl flushes stdout so the parent's waitForReadyRead sees the line at once; the endless
    // wait keeps events running until the kill.
    QTextStream(stdout) << "ready" << Qt::endl;
    for (;;) QTest::qWait(1000);
}

// As a namespace-scope initialiser, RegisterTest runs when the program starts.
const bool registered = RegisterTest<WorkKeptTest>();

}  // namespace mirvol::testing

#include "work_kept_test.moc"
