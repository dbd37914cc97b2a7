// A long scenario opened: its first lines are in the text area before the
// window is first drawn, the rest right after; whatever reads or changes
// the text meanwhile gets the whole of it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "editor/after_first_frame.h"
#include "editor/code_editor.h"
#include "editor/recovery.h"
#include "editor/text_limit_note.h"
#include "tests/editor/fixture.h"

namespace mirvol::testing {

namespace {

// 1,500 short entries, some 46,000 characters: long enough to be shown in
// two steps.
QString LongText() {
    QString text;
    for (int i = 0; i < 500; ++i)
        text += QStringLiteral("#комната_%1\n ИМЯ \"Комната номер %1\"\n Конец\n").arg(i);
    return text;
}

QByteArray Cp866(const QString& text) { return GuiFixture::Scenario(text.toUtf8().constData()); }

}  // namespace

class LongTextTest : public QObject {
    Q_OBJECT

    GuiFixture f;

    // The text area itself: the window's accessors complete the text first.
    CodeEditor* Area() { return f.Editor().findChild<CodeEditor*>(QStringLiteral("Memo1")); }
    bool Waiting() { return Area()->document()->characterCount() - 1 < LongText().size(); }
    QString OpenLong(const QString& name = QStringLiteral("long.scn")) {
        const QString path = f.Path(name);
        GuiFixture::WriteFile(path, Cp866(LongText()));
        f.Editor().OpenFile(path);
        return path;
    }

private slots:
    void init() { f.Start(); }
    void cleanup() { f.Stop(); }

    // Drawn first with its start and the whole text's margin, then whole:
    // not an edit, nothing to undo, the cursor at the start, the title and
    // the saved state as they were, no unsaved edits kept aside.
    void theRestComesAfterTheFirstFrameAsNoEdit() {
        OpenLong();
        QVERIFY(Waiting());
        QVERIFY(Area()->document()->blockCount() > 200);
        QCOMPARE(Area()->document()->firstBlock().text(), QStringLiteral("#комната_0"));
        const int margin = Area()->MarginWidth();
        const QString title = f.Editor().windowTitle();
        f.Editor().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.Editor()));
        QTRY_VERIFY(!Waiting());
        QCOMPARE(Area()->toPlainText(), LongText());
        QCOMPARE(Area()->document()->blockCount(), 1501);
        QCOMPARE(Area()->MarginWidth(), margin);
        QCOMPARE(f.Editor().windowTitle(), title);
        QVERIFY(!f.Editor().IsModified());
        QVERIFY(!f.Editor().isWindowModified());
        QVERIFY(!Area()->document()->isUndoAvailable());
        QCOMPARE(Area()->textCursor().position(), 0);
        QTest::qWait(700);  // past the recovery file's delay
        QVERIFY(!QFile::exists(QDir(RecoveryFile::Folder())
                                   .filePath(QStringLiteral("edits-%1.txt").arg(QCoreApplication::applicationPid()))));
        // Undo right after opening does nothing.
        QTest::keyClick(Area(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Area()->toPlainText(), LongText());
        QVERIFY(!f.Editor().IsModified());
    }

    // A window never shown is not left holding a part either.
    void aHiddenWindowGetsTheRestToo() {
        OpenLong();
        QVERIFY(Waiting());
        QTest::qWait(AfterFirstFrame::kFallbackMs + 200);
        QVERIFY(!Waiting());
        QVERIFY(!f.Editor().IsModified());
    }

    // Whatever comes while the rest waits finds the whole text.
    void whatComesMeanwhileSeesTheWholeText_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("a key typed") << QStringLiteral("key");
        QTest::newRow("undo") << QStringLiteral("undo");
        QTest::newRow("save as") << QStringLiteral("save as");
        QTest::newRow("another file") << QStringLiteral("another file");
        QTest::newRow("the same file again") << QStringLiteral("again");
        QTest::newRow("a line far down") << QStringLiteral("go to line");
        QTest::newRow("the outline") << QStringLiteral("outline");
    }
    void whatComesMeanwhileSeesTheWholeText() {
        QFETCH(QString, what);
        const QString path = OpenLong();
        QVERIFY(Waiting());
        QString expected = LongText();
        if (what == QLatin1String("key")) {
            QTest::keyClick(Area(), Qt::Key_X);
            QCOMPARE(Area()->toPlainText(), u'x' + expected);
            QVERIFY(f.Editor().IsModified());
            // The key is the one step to undo, back to the whole text.
            QTest::keyClick(Area(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(Area()->toPlainText(), expected);
            QVERIFY(!f.Editor().IsModified());
            QTest::keyClick(Area(), Qt::Key_X);
            expected.prepend(u'x');
        } else if (what == QLatin1String("undo")) {
            QTest::keyClick(Area(), Qt::Key_Z, Qt::ControlModifier);
        } else if (what == QLatin1String("save as")) {
            const QString copy = f.Path(QStringLiteral("copy.scn"));
            f.platform.answers.push_back(copy);
            f.Editor().SaveAs();
            QCOMPARE(GuiFixture::ReadFile(copy), Cp866(LongText()));
        } else if (what == QLatin1String("another file")) {
            GuiFixture::WriteFile(f.Path(QStringLiteral("short.scn")), Cp866(QStringLiteral("#зал\n")));
            f.Editor().OpenFile(f.Path(QStringLiteral("short.scn")));
            expected = QStringLiteral("#зал\n");
        } else if (what == QLatin1String("again")) {
            f.Editor().OpenFile(path);
            f.Editor().CompleteLoad();
        } else if (what == QLatin1String("go to line")) {
            f.Editor().GoToLine(1400);
            QCOMPARE(Area()->textCursor().blockNumber(), 1399);
        } else if (what == QLatin1String("outline")) {
            f.Editor().Outline();
            QVERIFY(!Waiting());
        }
        QCOMPARE(Area()->toPlainText(), expected);
        // Nothing more comes later.
        f.Editor().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.Editor()));
        QTest::qWait(AfterFirstFrame::kFallbackMs + 100);
        QCOMPARE(Area()->toPlainText(), expected);
        QCOMPARE(f.Editor().IsModified(), what == QLatin1String("key"));
        if (what != QLatin1String("key")) QVERIFY(!Area()->document()->isUndoAvailable());
    }

    // The note of a text longer than the game reads is there from the first
    // frame, and its mark on the line where the text is cut once that line
    // has come.
    void theLengthNoteSpeaksForTheWholeText() {
        QString text;
        for (int i = 0; i < 5000; ++i) text += QStringLiteral("#комната_номер_%1\n").arg(i, 5, 10, QLatin1Char('0'));
        QVERIFY(text.size() + text.count(u'\n') > 99999);
        GuiFixture::WriteFile(f.Path(QStringLiteral("over.scn")), Cp866(text));
        f.Editor().OpenFile(f.Path(QStringLiteral("over.scn")));
        auto* note = f.Editor().findChild<TextLimitNote*>(QStringLiteral("TextLimit"));
        QVERIFY(Area()->document()->characterCount() - 1 < text.size());
        QVERIFY(note->Cut().has_value());
        const int line = note->Cut()->line;
        QVERIFY(line > Area()->document()->blockCount());
        QTest::qWait(AfterFirstFrame::kFallbackMs + 100);
        QCOMPARE(Area()->toPlainText(), text);
        QCOMPARE(note->Cut()->line, line);
        QVERIFY(Area()->LineMarks().contains(line));
    }
};

const bool registeredLongText = RegisterTest<LongTextTest>();

}  // namespace mirvol::testing

#include "long_text_test.moc"
