// The editor's authoring aids: colouring, find and replace, go to line, the
// outline, recent files, the file argument, undo across a template's add,
// the keyboard focus and the boxes' captions.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSyntaxHighlighter>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTreeWidget>

#include "editor/code_editor.h"
#include "editor/find_bar.h"
#include "editor/highlighter.h"
#include "editor/help.h"
#include "editor/outline_panel.h"
#include "platform/settings.h"
#include "tests/editor/fixture.h"

namespace mirvol::testing {

// A Qt Test suite for the editor's authoring aids: syntax colouring, the find bar, go to line, the
// outline panel, recent files, opening a file given as an argument, undo of a template's add,
// keyboard focus, shortcuts, the code area's font and margin, the help text and message box
// captions. Qt Test calls init, and so f.Start(), before every test function and every data row,
// and cleanup, and so f.Stop(), after it. Tests reach the editor through f, press menu items by
// object name with f.Trigger, and read results back through the editor's accessors. Each _data
// slot declares columns and rows that its namesake reads with QFETCH in the same order.
class AuthoringTest : public QObject {
    Q_OBJECT

    GuiFixture f;

    // Fetched through f.Editor() on every call rather than cached, so no widget pointer is kept
    // across a Restart in the middle of a test.
    QPlainTextEdit* Memo() { return f.Editor().TextArea(); }


    // The selection's text and its first line (1-based).
    QString Selected() { return Memo()->textCursor().selectedText(); }
    // findBlock maps the selection's lower end to its block, and blockNumber is 0-based, hence the
    // +1; a match in the second line gives 2, whichever way the search went.
    int SelectedLine() { return Memo()->document()->findBlock(Memo()->textCursor().selectionStart()).blockNumber() + 1; }

private slots:
    // Runs once per data row as well as once per function, so no row sees the text or windows left
    // by the one before.
    void init() { f.Start(); }
    void cleanup() { f.Stop(); }

    // Each kind of piece gets its own format in the text area.
    void colouringOfEachKind_data() {
        QTest::addColumn<QString>("text");    // the text area
        QTest::addColumn<int>("line");        // 0-based
        QTest::addColumn<QString>("piece");   // first occurrence on that line
        QTest::addColumn<int>("kind");        // SyntaxKind
        // The column comments give the layout: the piece's first occurrence on the given 0-based
        // line must lie wholly inside one format range of the expected kind.
        QTest::newRow("head") << QStringLiteral("#пещера") << 0 << QStringLiteral("#") << int(SyntaxKind::Head);
        QTest::newRow("label") << QStringLiteral("$ Нож") << 0 << QStringLiteral("Нож") << int(SyntaxKind::Label);
        // Mixed case still counts as a keyword, so keyword colouring ignores case.
        QTest::newRow("keyword") << QStringLiteral(" неНУЖНО ключ") << 0 << QStringLiteral("неНУЖНО") << int(SyntaxKind::Keyword);
        QTest::newRow("quoted") << QStringLiteral(" ИМЯ \"Зал\"") << 0 << QStringLiteral("\"Зал\"") << int(SyntaxKind::Quoted);
        // Digits after "@" are a label, while the same digits in an ordinary line (the next row)
        // are a number.
        QTest::newRow("numeric label") << QStringLiteral("@ 42") << 0 << QStringLiteral("42") << int(SyntaxKind::Label);
        QTest::newRow("number in a line") << QStringLiteral(" север 42") << 0 << QStringLiteral("42") << int(SyntaxKind::Number);
        QTest::newRow("include") << QStringLiteral("^ общее.scn") << 0 << QStringLiteral("^ общее.scn") << int(SyntaxKind::Include);
        QTest::newRow("unclosed quote") << QStringLiteral(" \"нет конца") << 0 << QStringLiteral("\"нет конца") << int(SyntaxKind::UnclosedQuote);
        // Once the prefix line is removed, this text's own end of scenario remains, so the line
        // after it must stay in the Unread colour.
        QTest::newRow("after the end") << QStringLiteral("конецсценария\n#после") << 1 << QStringLiteral("#после") << int(SyntaxKind::Unread);
        // Here nothing ends the scenario once the prefix line is gone, so the head that was Unread
        // must turn back into a Head.
        QTest::newRow("end undone by an edit above") << QStringLiteral("x\n#после") << 1 << QStringLiteral("#") << int(SyntaxKind::Head);
    }
    void colouringOfEachKind() {
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(QString, piece);
        QFETCH(int, kind);
        auto* highlighter = Memo()->document()->findChild<Highlighter*>();
        QVERIFY(highlighter);
        // The end of the scenario typed and then taken away recolours below.
        Memo()->setPlainText(QStringLiteral("конецсценария\n") + text);
        QTextCursor first(Memo()->document()->firstBlock());
        // BlockUnderCursor on the first block, then extending to the start of the next, takes the
        // line together with its line break; the QCOMPARE below proves nothing else went.
        first.select(QTextCursor::BlockUnderCursor);
        first.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        first.removeSelectedText();
        QCOMPARE(Memo()->toPlainText(), text);
        const QTextBlock block = Memo()->document()->findBlockByNumber(line);
        const int at = static_cast<int>(block.text().indexOf(piece));
        QVERIFY(at >= 0);
        const QTextCharFormat wanted = highlighter->Format(static_cast<SyntaxKind>(kind));
        bool covered = false;
        // Every range that wholly covers the piece must match in foreground, italics and
        // background; other format properties are not compared.
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (range.start <= at && at + piece.size() <= range.start + range.length) {
                QCOMPARE(range.format.foreground(), wanted.foreground());
                QCOMPARE(range.format.fontItalic(), wanted.fontItalic());
                QCOMPARE(range.format.background(), wanted.background());
                covered = true;
            }
        QVERIFY2(covered, qPrintable(piece));
    }

    void largeTextColouredFirstWhereItBegins() {
        auto* highlighter = Memo()->document()->findChild<Highlighter*>();
        QVERIFY(highlighter);
        // 1,000 heads of some 30 characters; the scenario ends after the 900th.
        QString text;
        for (int i = 0; i < 1000; ++i) {
            if (i == 900) text += QStringLiteral("конецсценария\n");
            text += QStringLiteral("#комната_номер_%1_длинная\n").arg(i);
        }
        // Ensures the text is long enough for the highlighter's deferred path, which the checks
        // below depend on.
        QVERIFY(text.size() >= Highlighter::kLargeChange);
        const auto foreground = [&](int line) {
            const QList<QTextLayout::FormatRange> ranges =
                Memo()->document()->findBlockByNumber(line).layout()->formats();
            // A line with no format ranges yields a default QBrush, the value an uncoloured line
            // is compared against.
            return ranges.isEmpty() ? QBrush() : ranges.first().format.foreground();
        };
        const QBrush head = highlighter->Format(SyntaxKind::Head).foreground();
        const QBrush unread = highlighter->Format(SyntaxKind::Unread).foreground();
        QSignalSpy done(highlighter, &Highlighter::Done);
        Memo()->setPlainText(text);
        // Right after setPlainText the beginning is already coloured, while further down nothing
        // is yet and work is still pending.
        QCOMPARE(foreground(0), head);
        QVERIFY(highlighter->Pending());
        QCOMPARE(foreground(950), QBrush());
        // The colours that come later change nothing of the text.
        QSignalSpy changed(Memo()->document(), &QTextDocument::contentsChanged);
        // Waits up to five seconds for the highlighter to report it has finished.
        QVERIFY(done.wait(5000));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(Memo()->toPlainText(), text);
        QVERIFY(!highlighter->Pending());
        QCOMPARE(foreground(500), head);
        QCOMPARE(foreground(950), unread);
    }

    void findAndReplace_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("matchCase");
        // Each entry is the 1-based line of the next match; all but the last come from F3 and the
        // last from Shift+F3, so a list of n entries means n-1 forward finds and one backward
        // find.
        QTest::addColumn<QList<int>>("lines");  // lines of F3, F3, ..., then Shift+F3
        QTest::addColumn<QString>("replacedAll");
        const QString text = QStringLiteral("#зал\n СЕВЕР залы\n юг Зал\n за зал\n");
        QTest::newRow("any case, part of a word")
            << text << QStringLiteral("зал") << false << false << QList<int>{1, 2, 3, 4, 1, 4}
            << QStringLiteral("#X\n СЕВЕР Xы\n юг X\n за X\n");
        QTest::newRow("whole word")
            << text << QStringLiteral("зал") << true << false << QList<int>{1, 3, 4, 1, 4}
            << QStringLiteral("#X\n СЕВЕР залы\n юг X\n за X\n");
        QTest::newRow("case")
            << text << QStringLiteral("Зал") << false << true << QList<int>{3, 3, 3}
            << QStringLiteral("#зал\n СЕВЕР залы\n юг X\n за зал\n");
        QTest::newRow("not found") << text << QStringLiteral("лес") << false << false << QList<int>{}
                                   << text;
    }
    void findAndReplace() {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(bool, wholeWord);
        QFETCH(bool, matchCase);
        QFETCH(QList<int>, lines);
        QFETCH(QString, replacedAll);
        Memo()->setPlainText(text);
        FindBar* bar = f.Editor().Finder();
        f.Trigger("FindItem");
        QVERIFY(!bar->isHidden());
        bar->SetFindText(find);
        bar->SetWholeWord(wholeWord);
        bar->SetMatchCase(matchCase);
        // With no match the cursor must be left without a selection and the bar must say so.
        if (lines.isEmpty()) {
            f.Trigger("FindNextItem");
            QVERIFY(!Memo()->textCursor().hasSelection());
            QCOMPARE(bar->Message(), QStringLiteral("Не найдено"));
        }
        for (int i = 0; i + 1 < lines.size(); ++i) {
            f.Trigger("FindNextItem");
            // Compared lowercase because any-case rows select spellings different from the search
            // text.
            QCOMPARE(Selected().toLower(), find.toLower());
            QCOMPARE(SelectedLine(), lines[i]);
        }
        if (!lines.isEmpty()) {
            f.Trigger("FindPreviousItem");
            QCOMPARE(SelectedLine(), lines.last());
        }
        bar->SetReplaceText(QStringLiteral("X"));
        bar->ReplaceAll();
        QCOMPARE(Memo()->toPlainText(), replacedAll);
        // All the replacements are one step for undo.
        Memo()->undo();
        QCOMPARE(Memo()->toPlainText(), text);
    }

    void replaceOneThenTheNext() {
        Memo()->setPlainText(QStringLiteral("a b a b a"));
        FindBar* bar = f.Editor().Finder();
        bar->Open(true);
        bar->SetFindText(QStringLiteral("a"));
        bar->SetReplaceText(QStringLiteral("aa"));
        // Replace replaces the current match and selects the next one, so Find must come first to
        // give it a match.
        QVERIFY(bar->Find());       // the first "a"
        QVERIFY(bar->Replace());    // replaced, the second selected
        QCOMPARE(Memo()->toPlainText(), QStringLiteral("aa b a b a"));
        // After "a" at 0 becomes "aa", index 5 is the second original "a": the search goes on
        // after the inserted text instead of finding "a" again inside it.
        QCOMPARE(Memo()->textCursor().selectionStart(), 5);
        QVERIFY(bar->Replace());
        QCOMPARE(Memo()->toPlainText(), QStringLiteral("aa b aa b a"));
    }

    void goToLineClampsToTheText_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("line");
        QTest::newRow("inside") << 3 << 3;
        // "1\n2\n3\n4\n" ends with a line break and so has five lines, the last one empty; 99 is
        // clamped to 5 and 0 to 1.
        QTest::newRow("below the end") << 99 << 5;
        QTest::newRow("above the start") << 0 << 1;
    }
    void goToLineClampsToTheText() {
        QFETCH(int, asked);
        QFETCH(int, line);
        Memo()->setPlainText(QStringLiteral("1\n2\n3\n4\n"));
        f.Editor().GoToLine(asked);
        QCOMPARE(f.Editor().Code()->CurrentLine(), line);
    }

    void outlineListsFiltersAndJumps() {
        // A new window's empty text makes no tree at all (no model, header
        // or rows for the first frame), not even when typing pauses over an
        // empty text; the first text makes it.
        QVERIFY(!f.Editor().Outline()->findChild<QTreeWidget*>());
        Memo()->setPlainText(QString());
        // Waits up to ten times the outline's refresh delay for the refresh that follows the
        // typing pause.
        QVERIFY(QSignalSpy(f.Editor().Outline(), &OutlinePanel::Refreshed).wait(OutlinePanel::kDelayMs * 10));
        QVERIFY(!f.Editor().Outline()->findChild<QTreeWidget*>());
        QVERIFY(f.Editor().Outline()->ShownRows().isEmpty());
        f.WriteFile(f.Path("common.scn"), f.Scenario("$лампа\n@Свет\n"));
        Memo()->setPlainText(QStringLiteral(
            "nohelp\n#Пещера\n СЕВЕР зал\n#зал\n$ \"Старый нож\"\n@открыть\n^common.scn\n"));
        OutlinePanel* outline = f.Editor().Outline();
        // Kept current after a pause in typing.
        QSignalSpy refreshed(outline, &OutlinePanel::Refreshed);
        QVERIFY(refreshed.wait(OutlinePanel::kDelayMs * 10));
        // Rows read "group name:line": names written after "#" or "@" are shown in lower case, a
        // quoted item name keeps its case, and entries from the included file show the file name
        // instead of a line number.
        QCOMPARE(outline->ShownRows(),
                 QStringList({QStringLiteral("Локации пещера:2"), QStringLiteral("Локации зал:4"),
                              QStringLiteral("Вещи Старый нож:5"), QStringLiteral("Вещи лампа (common.scn)"),
                              QStringLiteral("Действия открыть:6"), QStringLiteral("Действия свет (common.scn)"),
                              QStringLiteral("Подключения common.scn:7")}));
        // The filter's clear button comes with the first typed filter.
        auto* filter = outline->findChild<QLineEdit*>(QStringLiteral("OutlineFilter"));
        QVERIFY(!filter->isClearButtonEnabled());
        // "ЗА" matches "зал" regardless of case and nothing else, and JumpToFirst moves the cursor
        // to that entry's line.
        outline->SetFilter(QStringLiteral("ЗА"));
        QVERIFY(filter->isClearButtonEnabled());
        QCOMPARE(outline->ShownRows(), QStringList{QStringLiteral("Локации зал:4")});
        QVERIFY(outline->JumpToFirst());
        QCOMPARE(f.Editor().Code()->CurrentLine(), 4);
        outline->SetFilter(QStringLiteral("нет такой"));
        QVERIFY(!outline->JumpToFirst());
        // Ctrl+L shows the outline and puts the keyboard in its filter.
        f.Editor().show();
        auto* dock = f.Editor().findChild<QDockWidget*>(QStringLiteral("OutlineDock"));
        // Hidden first so that the action has to show it again.
        dock->hide();
        f.Trigger("GoToEntryItem");
        QVERIFY(dock->isVisible());
    }

    // Until the tree is made, a frame of its look stands in its place, in
    // the Tab ring and under its name: the keyboard (or a click) reaching
    // it makes the tree and hands it the focus, and Tab goes on as before.
    void outlineTreeIsMadeWhereTheKeyboardReachesIt() {
        f.Editor().show();
        // Waits for the window to become active, since focus moves and key clicks below rely on an
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(&f.Editor()));
        OutlinePanel* outline = f.Editor().Outline();
        QVERIFY(!outline->findChild<QTreeWidget*>());
        auto* filter = outline->findChild<QLineEdit*>(QStringLiteral("OutlineFilter"));
        filter->setFocus();
        QTest::keyClick(filter, Qt::Key_Tab);
        auto* tree = outline->findChild<QTreeWidget*>();
        QVERIFY(tree);
        QCOMPARE(QApplication::focusWidget(), tree);
        QCOMPARE(tree->accessibleName(), QStringLiteral("Записи сценария"));
        QVERIFY(tree->isVisible());
        QCOMPARE(outline->layout()->indexOf(tree), 1);  // under the filter, where the stand-in was
        QTest::keyClick(tree, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("Карта мира"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), tree);
        QTest::keyClick(tree, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), filter);
        // Its entries come with the text, in the tree made.
        Memo()->setPlainText(QStringLiteral("#зал\n"));
        // Refreshed directly rather than after the typing pause, and the rows must go into the
        // tree already made, not a new one.
        outline->Refresh();
        QCOMPARE(outline->ShownRows(), QStringList{QStringLiteral("Локации зал:1")});
        QCOMPARE(outline->findChild<QTreeWidget*>(), tree);
    }

    void recentFilesNewestFirst() {
        // Opening a.scn a second time moves it to the front without keeping a duplicate, so the
        // list starts a, b.
        for (const char* name : {"a.scn", "b.scn", "a.scn"}) {
            f.WriteFile(f.Path(QString::fromLatin1(name)), "");
            f.Editor().OpenFile(f.Path(QString::fromLatin1(name)));
        }
        QCOMPARE(f.Editor().RecentFiles().mid(0, 2), QStringList({f.Path("a.scn"), f.Path("b.scn")}));
        // Written to the settings once the events after the opening are handled.
        QTRY_COMPARE(Settings().value(QStringLiteral("recentFiles")).toStringList().mid(0, 2),
                     QStringList({f.Path("a.scn"), f.Path("b.scn")}));
        // Remembered across runs, and capped.
        for (int i = 0; i < EditorWindow::kMaxRecent + 2; ++i) {
            const QString name = f.Path(QStringLiteral("n%1.scn").arg(i));
            f.WriteFile(name, "");
            f.Editor().OpenFile(name);
        }
        f.Restart();
        QCOMPARE(f.Editor().RecentFiles().size(), EditorWindow::kMaxRecent);
        QCOMPARE(f.Editor().RecentFiles().first(), f.Path(QStringLiteral("n%1.scn").arg(EditorWindow::kMaxRecent + 1)));
    }

    void fileArgument_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("scenario") << QStringLiteral("мир.scn") << f.Scenario("#старт\n ИМЯ \"Старт\"\n");
        // An empty byte array marks the row whose file is not written beforehand.
        QTest::newRow("missing scenario is created") << QStringLiteral("новый.scn") << QByteArray();
    }
    void fileArgument() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        if (!bytes.isEmpty()) f.WriteFile(f.Path(name), bytes);
        QWidget& shown = f.Windows().OpenArgument(f.Path(name));
        QCOMPARE(&shown, static_cast<QWidget*>(&f.Editor()));
        QCOMPARE(f.Editor().StatusText(), f.Path(name));
        // The file reads back as the bytes written, and for the missing scenario as empty, which
        // shows it was created empty.
        QCOMPARE(f.ReadFile(f.Path(name)), bytes);
        QCOMPARE(f.Editor().RecentFiles().first(), f.Path(name));
    }

    void encodedArgumentPlays() {
        f.WriteFile(f.Path("мир.scn"), f.Scenario("#старт\n ИМЯ \"Старт\"\n"));
        f.Editor().OpenFile(f.Path("мир.scn"));
        // Queued answer for the platform prompt that asks Encode where to save; it names the
        // encoded .scc file.
        f.platform.answers.push_back(f.Path("мир.scc"));
        f.Editor().Encode();
        // Encoding that raised no message box is taken to have succeeded.
        QVERIFY(f.platform.boxes.isEmpty());
        f.Restart();
        // After a restart, a .scc argument must open the game window rather than the editor.
        QWidget& shown = f.Windows().OpenArgument(f.Path("мир.scc"));
        QCOMPARE(&shown, static_cast<QWidget*>(&f.Game()));
        QVERIFY(f.Game().isVisible());
        // Closing the game shows the editor, so the program never runs on
        // without a window.
        f.Game().hide();
        QVERIFY(f.Editor().isVisible());
    }

    void templateAddIsOneUndoStepAndKeepsTheView() {
        QString text;
        for (int i = 0; i < 200; ++i) text += QStringLiteral("#место%1\n").arg(i);
        f.Editor().show();
        Memo()->setPlainText(text);
        f.Editor().Save();
        // Scrolled to the middle so that any jump of the view during the add shows up as a changed
        // value.
        Memo()->verticalScrollBar()->setValue(Memo()->verticalScrollBar()->maximum() / 2);
        const int scrolled = Memo()->verticalScrollBar()->value();
        RoomWindow& room = f.Windows().Room();
        room.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("новое"));
        room.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        // The new location is appended after the existing text and the scroll position stays where
        // it was.
        QVERIFY(Memo()->toPlainText().startsWith(text));
        QVERIFY(Memo()->toPlainText().contains(QStringLiteral("#новое")));
        QCOMPARE(Memo()->verticalScrollBar()->value(), scrolled);
        // One undo removes the whole addition and one redo brings it back, so the add is a single
        // undo step.
        Memo()->undo();
        QCOMPARE(Memo()->toPlainText(), text);
        Memo()->redo();
        QVERIFY(Memo()->toPlainText().contains(QStringLiteral("#новое")));
    }

    void buttonsLeaveTheKeyboardWithTheText() {
        for (QPushButton* button : f.Editor().findChildren<QPushButton*>())
            QVERIFY2(!(button->focusPolicy() & Qt::ClickFocus), qPrintable(button->text()));
    }

    void shortcutsOfTheConventions_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Создать") << QStringLiteral("N11") << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("Сохранить как") << QStringLiteral("SaveAS") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
        QTest::newRow("Выход") << QStringLiteral("N7") << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("Найти") << QStringLiteral("FindItem") << QKeySequence(Qt::CTRL | Qt::Key_F);
        QTest::newRow("Заменить") << QStringLiteral("ReplaceItem") << QKeySequence(Qt::CTRL | Qt::Key_H);
        QTest::newRow("Перейти к строке") << QStringLiteral("GoToLineItem") << QKeySequence(Qt::CTRL | Qt::Key_G);
        QTest::newRow("Перейти к записи") << QStringLiteral("GoToEntryItem") << QKeySequence(Qt::CTRL | Qt::Key_L);
        QTest::newRow("Справка") << QStringLiteral("HelpItem") << QKeySequence(Qt::Key_F1);
        QTest::newRow("Крупнее") << QStringLiteral("ZoomInItem") << QKeySequence(Qt::CTRL | Qt::Key_Plus);
    }
    void shortcutsOfTheConventions() {
        QFETCH(QString, item);
        QFETCH(QKeySequence, keys);
        auto* action = f.Editor().findChild<QAction*>(item);
        QVERIFY(action);
        // contains(), so an action may carry more shortcuts than the one the convention requires.
        QVERIFY(action->shortcuts().contains(keys));
    }

    void runIsInAMenuWithItsKeys() {
        auto* item = f.Editor().findChild<QAction*>(QStringLiteral("RunItem"));
        QVERIFY(item);
        // The item text carries both shortcuts after a tab, the form a menu shows on the right.
        QCOMPARE(item->text(), QStringLiteral("&Запустить\tF9, Ctrl+R"));
        f.WriteFile(f.Path("noname.scn"), "");
        Memo()->setPlainText(QStringLiteral("#старт\n"));
        item->trigger();
        QVERIFY(f.Game().isVisible());
    }

    void textAreaDrawsInAMonospaceFaceOfElevenPoints() {
        const QFont font = f.Editor().Code()->font();
        // The size asked for is 11 points, and QFontInfo on the face actually chosen confirms both
        // fixed pitch and 11 points.
        QCOMPARE(font.pointSize(), 11);
        const QFontInfo face(font);
        QVERIFY(face.fixedPitch());
        QCOMPARE(face.pointSize(), 11);
        // Its digits, which the margin's numbers are measured by, are as
        // wide as its letters.
        const QFontMetrics metrics(font);
        // Compares the advance of '9' with that of a Cyrillic capital letter (U+0416).
        QCOMPARE(metrics.horizontalAdvance(QLatin1Char('9')), metrics.horizontalAdvance(QChar(0x0416)));
    }

    void zoomChangesTheFontAndComesBack() {
        CodeEditor* code = f.Editor().Code();
        const qreal size = code->font().pointSizeF();
        f.Trigger("ZoomInItem");
        f.Trigger("ZoomInItem");
        QVERIFY(code->font().pointSizeF() > size);
        f.Trigger("ZoomResetItem");
        // Two zoom-ins grow the font, and a single reset returns exactly to the starting size.
        QCOMPARE(code->font().pointSizeF(), size);
    }

    void marginMarksAndNumbers() {
        CodeEditor* code = f.Editor().Code();
        code->setPlainText(QString(QStringLiteral("x\n")).repeated(1200));
        // 1200 lines need four-digit numbers, so the margin has to be wider than the text "1200".
        QVERIFY(code->MarginWidth() > code->fontMetrics().horizontalAdvance(QStringLiteral("1200")));
        code->SetLineMarks({{2, {QStringLiteral("ошибка")}}});
        QCOMPARE(code->LineMarks().value(2).text, QStringLiteral("ошибка"));
        // The mark stays with its line as lines come and go above it.
        QTextCursor top(code->document());
        top.insertText(QStringLiteral("новая\nи ещё\n"));
        // Inserting two lines above moves the mark from 2 to 4.
        QCOMPARE(code->LineMarks().keys(), QList<int>{4});
        top.movePosition(QTextCursor::Start);
        // Selects from the start to three lines down, so the three lines above the mark are
        // removed and the mark moves from 4 to 1.
        top.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 3);
        top.removeSelectedText();
        QCOMPARE(code->LineMarks().keys(), QList<int>{1});
        code->SetLineMarks({});
        QVERIFY(code->LineMarks().isEmpty());
    }

    // The current line's mark: set when the area is first shown (a text
    // put in before that is not laid out for it), then following the cursor.
    void currentLineMarkedFromTheShow() {
        // A standalone CodeEditor, never shown before, so the first show can be observed.
        CodeEditor code;
        code.setPlainText(QStringLiteral("один\nдва\nтри\n"));
        const auto markedLine = [&code]() -> int {
            const QList<QTextEdit::ExtraSelection> marks = code.extraSelections();
            // Exactly one full-width extra selection counts as the mark; anything else returns -1
            // and fails the comparison.
            if (marks.size() != 1 || !marks[0].format.boolProperty(QTextFormat::FullWidthSelection)) return -1;
            return marks[0].cursor.blockNumber();
        };
        QVERIFY(code.extraSelections().isEmpty());
        code.show();
        QCOMPARE(markedLine(), 0);
        code.GoToLine(3);
        QCOMPARE(markedLine(), 2);
        // Moved while hidden, the mark is where the cursor stands once shown.
        code.hide();
        // Moved while hidden, the mark must follow the cursor to block 1 once shown again.
        code.GoToLine(2);
        code.show();
        QCOMPARE(markedLine(), 1);
    }

    void helpHasEveryKeywordSpelling() {
        const QString help = LanguageHelpText();
        // Mixes Cyrillic and Latin spellings; each must occur in the help text.
        for (const char* word : {"описание", "изучить", "осмотреть", "се", "exit", "nodrop", "подключить",
                                 "nohelp", "конецсценария", "продолжение", "спрятано", "сумка"})
            QVERIFY2(help.contains(QString::fromUtf8(word)), word);
    }

    void messageBoxCaptionHasRoom_data() {
        QTest::addColumn<QString>("caption");
        QTest::newRow("Warning") << QStringLiteral("Warning");
        QTest::newRow("Error") << QStringLiteral("Error");
        QTest::newRow("long") << QStringLiteral("Мирвол 3.0 for WINDOWS — очень длинный заголовок");
    }
    void messageBoxCaptionHasRoom() {
        QFETCH(QString, caption);
        QMessageBox box(QMessageBox::NoIcon, caption, QStringLiteral("OK"), QMessageBox::Ok);
        KeepCaptionWhole(box);
        box.adjustSize();
        // The box must be at least 100 pixels wider than the caption's text after KeepCaptionWhole
        // and adjustSize.
        QVERIFY(box.width() >= box.fontMetrics().horizontalAdvance(caption) + 100);
    }
};

// Initialised at namespace scope, so RegisterTest runs at program start-up without any test naming
// this class.
const bool kRegistered = RegisterTest<AuthoringTest>();

}  // namespace mirvol::testing

#include "authoring_test.moc"
