// The editor's commands on the scenario: run, check, encode, publish, the
// templates, the walkthrough check and going to a place.  Each asks the
// Document what it needs first (Prepare), so that they all agree.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "controller/controller.h"
#include "editor/code_editor.h"
#include "editor/background_task.h"
#include "editor/diagnostics_panel.h"
#include "editor/editor_window.h"
#include "editor/explore_runner.h"
#include "editor/help.h"
#include "engine/errors.h"
#include "play/first_block.h"
#include "play/walkthrough.h"
#include "scenario/encoder.h"
#include "scenario/file_write.h"
#include "scenario/game_files.h"
#include "scenario/unicode.h"
#include "scenario/web_page.h"

namespace mirvol {

// Completes loading before asking the document, so the decision sees the whole text. Refuse shows
// the reason and yields nullopt; Save saves first and reports Nothing on success or nullopt on
// failure; Nothing and FromMemory pass through. FromMemory means the command must use the text as
// shown rather than the file, and callers treat nullopt as cancelled.
std::optional<Need> EditorWindow::Prepare(DocumentCommand command) {
    CompleteLoad();
    const Decision decision = doc_.Before(command);
    switch (decision.need) {
        case Need::Refuse:
            Box(QString::fromStdString(decision.reason), QStringLiteral("Warning"));
            return std::nullopt;
        case Need::Save:
            if (!SaveNow()) return std::nullopt;
            return Need::Nothing;
        case Need::Nothing:
        case Need::FromMemory:
            break;
    }
    return decision.need;
}

// Writes the window's lines to a temporary copy carrying the document's name. When writing fails
// it reports this and returns null, and callers stop there.
std::unique_ptr<TextCopy> EditorWindow::CopyOfText() {
    auto copy = std::make_unique<TextCopy>(WinLines(), doc_.FileName());
    if (copy->ok()) return copy;
    Box(QStringLiteral("Не удалось записать копию текста во временную папку."), QStringLiteral("Error"));
    return nullptr;
}

// Maps a file named in an error back to an editor path. The temporary copy's path becomes the
// document's own name, and a relative name is joined to the document's folder. All are normalised
// lexically, without touching the disk: "a/../b.txt" in folder "/g" becomes "/g/b.txt".
std::string EditorWindow::PlaceFile(const std::string& file, const TextCopy* copy) const {
    if (copy && file == copy->Path()) return doc_.FileName();
    const std::filesystem::path path(file);
    if (path.is_absolute() || doc_.Folder().empty()) return path.lexically_normal().string();
    return (std::filesystem::path(doc_.Folder()) / path).lexically_normal().string();
}

void EditorWindow::Run() { StartRun(); }

// Returns true only when the game started. runCopy_ is reset first, so a copy from an earlier run
// is dropped. It is kept as a member after a run from memory, so the copy outlives this call and
// error places can be mapped through it.
bool EditorWindow::StartRun() {
    const std::optional<Need> need = Prepare(DocumentCommand::Run);
    if (!need) return false;
    GameController* game = Game();
    if (!game) return false;
    std::string file = doc_.FileName();
    runCopy_.reset();
    if (*need == Need::FromMemory) {
        runCopy_ = CopyOfText();
        if (!runCopy_) return false;
        file = runCopy_->Path();
        status_->setText(ShownFileName(doc_.FileName()) +
                         QStringLiteral(" — запущен текст, как он показан (файл не изменён)"));
    }
    // A copy runs as the scenario it is a copy of: games are saved and
    // recorded under the scenario's own name.
    if (game->RunAfresh(file, doc_.Folder(), runCopy_ ? doc_.FileName() : std::string())) {
        // A successful run empties the panel; PlayTo saves and restores the panel for this reason.
        if (diagnostics_) diagnostics_->Clear();
        return true;
    }
    // The error place is mapped through the copy, so an error in the shown text points at the
    // document rather than the temporary file.
    if (const std::optional<SourcePlace>& place = LastErrorPlace())
        ShowLoadFailure(*place, FromWin(ScriptErrorText(LastErrorCode())), runCopy_.get());
    return false;
}

// Snapshots the rows, summary, plays and win before the run. Order matters on restore:
// ShowDiagnostics forgets plays and win, so SetPlays and SetWin must come after it.
void EditorWindow::PlayTo(const std::vector<std::string>& commands) {
    // The rows and the win stay: the game's run would empty the panel.
    const std::vector<check::Diagnostic> rows = Diagnostics()->Shown();
    const QString summary = Diagnostics()->Summary();
    std::vector<std::optional<DiagnosticsPanel::Commands>> plays;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        plays.push_back(Diagnostics()->PlayOf(row));
    std::optional<DiagnosticsPanel::Commands> win = Diagnostics()->Win();
    if (!StartRun()) return;
    Diagnostics()->ShowDiagnostics(rows, summary);
    Diagnostics()->SetPlays(std::move(plays));
    Diagnostics()->SetWin(std::move(win));
    // Types the commands in order and stops at the first one that RunGame reports as failed.
    for (const std::string& command : commands)
        if (!Game()->RunGame(WinFromUtf8(command))) break;
}

// Shows the error as the only row, but moves the cursor there only when the place lies in the
// document being edited.
void EditorWindow::ShowLoadFailure(const SourcePlace& place, const QString& text, const TextCopy* copy) {
    const std::string where = PlaceFile(place.file, copy);
    Diagnostics()->ShowRunError({where, place.line, place.column, check::Severity::Error, text.toStdString()});
    if (where == doc_.FileName()) GoToPlace(where, place.line, place.column);
}

// The report fills the panel with the counted summary.
void EditorWindow::Check() {
    const std::optional<Need> need = Prepare(DocumentCommand::Check);
    if (!need) return;
    // A text that cannot be saved as it is shown is checked from memory,
    // under its own name: no copy is written.
    const check::Report report = *need == Need::FromMemory
                                     ? check::CheckText(WinLines(), doc_.FileName(), doc_.Folder())
                                     : check::CheckScenario(doc_.FileName(), doc_.Folder());
    Diagnostics()->ShowDiagnostics(report.diagnostics);
}

void EditorWindow::Explore() { ExploreGame(false); }

void EditorWindow::ExploreDropping() { ExploreGame(true); }

// Uses the Check rules for what the text needs. From memory, the copy is assigned and tested in
// one step, and a failed copy stops here. The exploration is given the copy's path when there is
// one, otherwise the document's file.
void EditorWindow::ExploreGame(bool drops) {
    const std::optional<Need> need = Prepare(DocumentCommand::Check);
    if (!need) return;
    exploreCopy_.reset();
    if (*need == Need::FromMemory && !(exploreCopy_ = CopyOfText())) return;
    explore_->Start(exploreCopy_ ? exploreCopy_->Path() : doc_.FileName(), drops);
}

// Only a refusal or a failed save matters here. The walkthrough file is chosen afterwards, and a
// cancelled choice does nothing.
void EditorWindow::CheckWalkthrough() {
    if (!Prepare(DocumentCommand::CheckWalkthrough)) return;
    const std::optional<QString> chosen =
        platform_.OpenFileName(QStringLiteral("*.walkthrough"), QStringLiteral("walkthrough"), true);
    if (!chosen) return;
    // Played here, with a game in the game window set aside and put back
    // after; its ":run" lines name files from the walkthrough's folder.
    const QFileInfo file(*chosen);
    std::ostringstream out;
    const WalkthroughCounts counts = CheckWalkthroughsBesideGame({FileName(file.absoluteFilePath())}, out);
    ShowWalkthroughResult(file, out.str(), counts);
}

// Keeps only the output lines that parse as diagnostics; the others are dropped. Their file names
// are relative to the walkthrough's folder, so each is made absolute from there: "room.txt" beside
// "/w/a.walkthrough" becomes "/w/room.txt". The own summary replaces the counted one.
void EditorWindow::ShowWalkthroughResult(const QFileInfo& file, const std::string& output,
                                         const WalkthroughCounts& counts) {
    std::vector<check::Diagnostic> failures;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (std::optional<check::Diagnostic> d = check::ParseDiagnostic(line)) {
            d->file = QDir(file.absolutePath()).absoluteFilePath(QString::fromStdString(d->file)).toStdString();
            failures.push_back(*d);
        }
    }
    const QString summary = QStringLiteral("Прохождение %1: проверок выполнено %2, нарушено %3.")
                                .arg(file.fileName())
                                .arg(counts.passed)
                                .arg(counts.failed);
    Diagnostics()->ShowDiagnostics(failures, summary);
}

// Returns true when the scenario fails to load, after showing why: with a place, as a panel row
// like a run's error; without one, in a message box.
bool EditorWindow::RefuseUnloadable(const std::string& scenario) {
    const std::optional<LoadFailure> refused = LoadFailureOf(scenario);
    if (!refused) return false;
    if (refused->place)  // where, as a run says it
        ShowLoadFailure(*refused->place, FromWin(refused->text), nullptr);
    else
        Box(FromWin(refused->text), FromWin(refused->caption));
    return true;
}

// Order: choose the target, ask about a write-protected target, then check that the scenario
// loads. Any step cancelled or refused stops before work starts. Encoding runs in the background
// task on copies of the names and the protection answer, and ShowEncoded reports on completion.
void EditorWindow::Encode() {
    if (!Prepare(DocumentCommand::Encode)) return;
    const std::optional<QString> chosen =
        platform_.SaveFileName(QStringLiteral("*.scc"), QStringLiteral("scc"));
    if (!chosen) return;
    const std::string target = PlaceFile(FileName(*chosen), nullptr);
    const std::optional<bool> writeProtected = AskReplaceProtected(target);
    if (!writeProtected || RefuseUnloadable(doc_.FileName())) return;
    // The game loads: the packing itself touches no game state and runs
    // beside the window.
    const std::string source = doc_.FileName();
    task_->Start<EncodeResult>(
        QStringLiteral("Кодируется %1…").arg(QFileInfo(*chosen).fileName()),
        [source, target, protectedTarget = *writeProtected] {
            return EncodeCheckedScenario(source, target, protectedTarget);
        },
        [this](EncodeResult result) { ShowEncoded(result); });
}

// A failure, or files packed from outside the folder, needs a box. Otherwise the message's lines
// join with commas into the status line.
void EditorWindow::ShowEncoded(const EncodeResult& result) {
    if (!result.ok || !result.outside.empty())  // the files packed, with those outside
        Box(FromWin(result.message), FromWin(result.caption));
    else  // a quiet success: what went into the file, in the status line
        status_->setText(FromWin(result.message).replace(QLatin1Char('\n'), QStringLiteral(", ")));
}

// Same order as Encode: target, protection answer, load check, then work in the background.
void EditorWindow::Publish() {
    if (!Prepare(DocumentCommand::Publish)) return;
    const std::optional<QString> chosen =
        platform_.SaveFileName(QStringLiteral("*.html"), QStringLiteral("html"));
    if (!chosen) return;
    const std::string target = PlaceFile(FileName(*chosen), nullptr);
    const std::optional<bool> writeProtected = AskReplaceProtected(target);
    if (!writeProtected || RefuseUnloadable(doc_.FileName())) return;
    // The start is played here, on the game's thread, before the page is
    // written on another: the page draws it before its runtime is ready.
    PublishBeside(target, WebExportOptions{.writeProtected = *writeProtected,
                                           .loadChecked = true,
                                           .firstBlock = PublishedFirstBlock(doc_.FileName())});
}

// Exports in the background. When the page stops only because files outside the folder would go
// in, it asks; on consent it starts again with allowOutside set, so the second pass never asks.
// Otherwise a load failure is shown at its place and any other failure in a box. Each missing
// continuation warns even when the page was written.
void EditorWindow::PublishBeside(const std::string& target, const WebExportOptions& options) {
    const std::string game = doc_.FileName();
    task_->Start<WebExport>(
        QStringLiteral("Публикуется %1…").arg(QFileInfo(ShownFileName(target)).fileName()),
        [game, target, options] {
            return ExportWebPage(game, FindWebRuntime(MIRVOL_WEB_INSTALLED_DIR), target, options);
        },
        [this, target, options](WebExport page) {
            if (!page.written && !page.place && !page.outside.empty() && !options.allowOutside) {
                // asked before they go in
                if (!AllowOutside(page.outside)) return;
                WebExportOptions allowed = options;
                allowed.allowOutside = true;
                PublishBeside(target, allowed);
                return;
            }
            if (!page.written && page.place)  // the game does not load: where, as a run says it
                ShowLoadFailure(*page.place, FromWin(page.error), nullptr);
            else if (!page.written)
                Box(FromWin(page.error), QStringLiteral("Error"));
            for (const std::string& name : page.missing)
                Box(FromWin(kWebNoContinuationText) + QStringLiteral(": ") + FromWin(name),
                    QStringLiteral("Warning"));
        });
}

// True only when the first button is chosen.
bool EditorWindow::AllowOutside(const std::vector<std::string>& files) {
    QStringList names;
    for (const std::string& name : files) names << QString::fromStdString(name);  // as on disk
    return platform_.Ask(QStringLiteral("В страницу попадут файлы вне папки игры:\n%1\n\n"
                                        "Их увидит каждый, кто откроет страницу. Публиковать?")
                             .arg(names.join(QLatin1Char('\n'))),
                         QStringLiteral("Опубликовать в HTML"),
                         {QStringLiteral("Публиковать"), QStringLiteral("Отмена")}) == 0;
}

// Three results: false when CheckReplace finds the target not write-protected; true when it is
// protected and the user chose to replace; nullopt when declined, which callers take as cancelled.
std::optional<bool> EditorWindow::AskReplaceProtected(const std::string& target) {
    if (CheckReplace(target, {}) != WriteRefusal::NotWritable) return false;
    const int answer = platform_.Ask(
        QStringLiteral("Файл %1 защищён от записи.\nЗаменить его?").arg(ShownFileName(target)),
        QStringLiteral("Мирвол"), {QStringLiteral("&Заменить"), QStringLiteral("&Отмена")});
    if (answer != 0) return std::nullopt;
    return true;
}

// Without a file the reason is shown, yet the template still opens. With a file that needs saving
// it is saved, and a failed save does not stop the template.
void EditorWindow::ShowTemplate(const std::function<QWidget*()>& make) {
    // The template shows in any case: it can open a scenario of its own, and
    // says itself why an entry cannot be added.
    const Decision decision = doc_.Before(DocumentCommand::AddEntry);
    if (!doc_.HasFile())
        Box(QString::fromStdString(decision.reason), QStringLiteral("Warning"));
    else if (decision.need == Need::Save)
        SaveNow();
    if (!make) return;
    QWidget* window = make();
    window->show();
    window->raise();
    window->activateWindow();
}

// For a place in another file, a modified document is saved first and a refused save stops here.
// Then the other file is opened; if it did not become the document, nothing moves. Line and column
// are 1-based, and the column is clamped to the block's end. Column 50 on a 10-character line
// moves 10 places (block length 11 counts the separator), putting the cursor at its end. A line
// out of the text gives an invalid block.
void EditorWindow::GoToPlace(const std::string& fileName, int line, int column) {
    CompleteLoad();
    const std::string path = PlaceFile(fileName, nullptr);
    if (path != doc_.FileName()) {
        if (doc_.IsModified() && !Save()) return;
        OpenChosen(ShownFileName(path));
        if (path != doc_.FileName()) return;
        ShowLineMarks();
    }
    QTextBlock block = memo_->document()->findBlockByNumber(line - 1);
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                        std::min(column - 1, block.length() - 1));
    memo_->setTextCursor(cursor);
    memo_->ensureCursorVisible();
    memo_->setFocus();
}

void EditorWindow::About() {
    Box(QStringLiteral("Мирвол v3.0\n\n"
                       "Редактор и проигрыватель текстовых приключений на русском языке: "
                       "сценарий из локаций, вещей и действий, его обзор и карта мира, "
                       "игра в окне и в терминале.\n\n"
                       "Лицензия: еще не опубликована; до тех пор все права "
                       "принадлежат разработчикам Мирвола."),
        QStringLiteral("About"));
}

void EditorWindow::GoToLine(int line) {
    CompleteLoad();
    memo_->GoToLine(line);
}

// Allowed range is 1 to the block count, starting at the cursor's line. A cancelled dialog moves
// nothing, but focus returns to the text either way.
void EditorWindow::AskGoToLine() {
    CompleteLoad();
    bool ok = false;
    const int line = QInputDialog::getInt(this, QStringLiteral("Перейти к строке"),
                                          QStringLiteral("Строка (1–%1):").arg(memo_->blockCount()),
                                          memo_->CurrentLine(), 1, memo_->blockCount(), 1, &ok);
    if (ok) GoToLine(line);
    memo_->setFocus();
}

void EditorWindow::ShowHelp() { ShowLanguageHelp(this); }

}  // namespace mirvol
