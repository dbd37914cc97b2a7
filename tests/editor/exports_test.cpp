// Long exports beside the window: the picture of a large map, an encoding
// and a page are made while the window goes on taking keys; and a target
// the author may not write is replaced only when the author says so.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QImageReader>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

#include "editor/background_task.h"
#include "editor/map_panel.h"
#include "scenario/web_page.h"
#include "tests/editor/fixture.h"
#include "tests/support/hostile.h"

namespace mirvol::testing {

namespace {

// A chain of `rooms` locations, each with a way on and a way back.
QString Chain(int rooms) {
    QString text;
    for (int i = 0; i < rooms; ++i) {
        text += QStringLiteral("#к%1\n ИМЯ \"Комната номер %1\"\n").arg(i);
        if (i + 1 < rooms) text += QStringLiteral(" СЕВЕР к%1\n").arg(i + 1);
        if (i > 0) text += QStringLiteral(" ЮГ к%1\n").arg(i - 1);
    }
    return text;
}

}  // namespace

class ExportsTest : public QObject {
    Q_OBJECT

    GuiFixture f;

    QPlainTextEdit* Memo() { return f.Editor().TextArea(); }

    // Starts the export `action` onto `target`: a menu item of the editor,
    // or "MapExport", the map's button.  Answers the task it runs in.
    BackgroundTask* StartExport(const QString& action, const QString& target) {
        f.platform.answers.push_back(f.Path(target));
        if (action == QStringLiteral("MapExport")) {
            f.Editor().findChild<QPushButton*>(action)->click();
            return f.Editor().Map()->Task();
        }
        f.Editor().findChild<QAction*>(action)->trigger();
        return f.Editor().Task();
    }

private slots:
    void init() { f.Start(); }
    void cleanup() { f.Stop(); }

    // The command returns at once; keys typed while the work runs land in
    // the text where they were typed, and the file is written whole.
    void keysTypedDuringAnExportAreKept_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("begins");
        QTest::newRow("Сохранить картинку (PNG)") << QStringLiteral("MapExport") << QStringLiteral("map.png")
                                                  << QByteArray("\x89PNG");
        QTest::newRow("Кодировать") << QStringLiteral("N13") << QStringLiteral("game.scc") << QByteArray("ESC");
        QTest::newRow("Опубликовать в HTML") << QStringLiteral("Publish") << QStringLiteral("game.html")
                                             << QByteArray("<!DOCTYPE html>");
    }
    void keysTypedDuringAnExportAreKept() {
        QFETCH(QString, action);
        QFETCH(QString, target);
        QFETCH(QByteArray, begins);
        if (action == QStringLiteral("Publish") && FindWebRuntime(MIRVOL_WEB_INSTALLED_DIR).empty())
            QSKIP("this build has no web runtime");
        f.Editor().show();
        Memo()->setPlainText(Chain(120));
        f.Editor().Map()->RefreshNow();
        QCOMPARE(f.Editor().Map()->Picture().boxes.size(), std::size_t(120));
        QTextCursor end = Memo()->textCursor();
        end.movePosition(QTextCursor::End);
        Memo()->setTextCursor(end);
        Memo()->setFocus();

        BackgroundTask* task = StartExport(action, target);
        QVERIFY(task->Running());
        QVERIFY(!task->Text().isEmpty());
        TypeKeys(Memo(), QStringLiteral("тем временем"));
        QVERIFY(Memo()->toPlainText().endsWith(QStringLiteral("тем временем")));
        task->Wait();
        QVERIFY(!task->Running());
        QVERIFY2(f.platform.boxes.isEmpty(), qPrintable(f.platform.boxes.join('\n')));
        QVERIFY(Memo()->toPlainText().endsWith(QStringLiteral("тем временем")));
        QByteArray written = f.ReadFile(f.Path(target));
        QVERIFY(written.startsWith(begins));
        if (action == QStringLiteral("MapExport")) {  // a large picture: its size is read, not the whole
            QBuffer buffer(&written);
            QImageReader png(&buffer, "PNG");
            QVERIFY(png.canRead());
            QVERIFY(png.size().height() > 1000);
            QVERIFY(qint64(png.size().width()) * png.size().height() <= kPngPixels);
        }
    }

    // A second export waits for the first: its command is disabled meanwhile.
    void oneExportAtATime() {
        f.WriteFile(f.Path("noname.scn"), "#a\r\n");
        BackgroundTask* task = StartExport(QStringLiteral("N13"), QStringLiteral("one.scc"));
        QVERIFY(task->Running());
        QVERIFY(!f.Editor().findChild<QAction*>(QStringLiteral("N13"))->isEnabled());
        QVERIFY(!f.Editor().findChild<QAction*>(QStringLiteral("Publish"))->isEnabled());
        task->Wait();
        QVERIFY(f.Editor().findChild<QAction*>(QStringLiteral("N13"))->isEnabled());
        QVERIFY(QFileInfo::exists(f.Path("one.scc")));
    }

    // A target without write permission for the user is replaced only when
    // the author says «Заменить» (the terminal programs refuse it).  Run as
    // an unprivileged user: the superuser may write any file.
    void aWriteProtectedTargetIsReplacedOnlyWhenTheAuthorSaysSo_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("target");
        QTest::newRow("Сохранить как") << QStringLiteral("SaveAS") << QStringLiteral("old.scn");
        QTest::newRow("Кодировать") << QStringLiteral("N13") << QStringLiteral("old.scc");
        QTest::newRow("Опубликовать в HTML") << QStringLiteral("Publish") << QStringLiteral("old.html");
    }
    void aWriteProtectedTargetIsReplacedOnlyWhenTheAuthorSaysSo() {
        QFETCH(QString, action);
        QFETCH(QString, target);
        if (action == QStringLiteral("Publish") && FindWebRuntime(MIRVOL_WEB_INSTALLED_DIR).empty())
            QSKIP("this build has no web runtime");
        Memo()->setPlainText(QStringLiteral("#зал\n"));
        QVERIFY(f.Editor().Save());
        const QString path = f.Path(target);
        f.WriteFile(path, "old");
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        QVERIFY(::chmod(QFile::encodeName(f.Folder()).constData(), 0777) == 0);
        QVERIFY(::chmod(QFile::encodeName(f.Path("noname.scn")).constData(), 0666) == 0);
        // The child reports by its exit status which step went wrong.
        const int status = AsUnprivileged([&] {
            for (const int answer : {1, 0}) {  // «Отмена», then «Заменить»
                f.platform.questions.clear();
                f.platform.choices.push_back(answer);
                StartExport(action, target)->Wait();
                if (f.platform.questions.size() != 1 ||
                    !f.platform.questions[0].contains(QStringLiteral("защищён от записи")))
                    return 10 + answer;
                const bool replaced = f.ReadFile(path) != "old";
                if (replaced != (answer == 0)) return 20 + answer;
            }
            return f.platform.boxes.isEmpty() ? 0 : 30;
        });
        QCOMPARE(status, 0);
    }
};

const bool kRegistered = RegisterTest<ExportsTest>();

}  // namespace mirvol::testing

#include "exports_test.moc"
