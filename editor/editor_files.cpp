// The editor's file commands: new, open, save, close, the recent files and
// the recovery of unsaved edits.  What may be done with a file is the
// Document's to say; this shows it.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <unistd.h>

#include <array>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "controller/controller.h"
#include "editor/after_first_frame.h"
#include "editor/code_editor.h"
#include "editor/diagnostics_panel.h"
#include "editor/editor_window.h"
#include "editor/highlighter.h"
#include "editor/map_panel.h"
#include "editor/outline_panel.h"
#include "editor/recovery.h"
#include "editor/text_limit_note.h"
#include "engine/codepage.h"
#include "platform/settings.h"
#include "scenario/outline.h"
#include "scenario/scenario_file.h"

namespace mirvol {

namespace {

const QString kNoScenario = QStringLiteral("Нет открытого сценария");
const QString kNewScenarioName = QStringLiteral("noname.scn");
const QString kAppName = QStringLiteral("Мирвол");

// An absolute form of a name: what the editor keeps and hands on.
std::string Absolute(const std::string& fileName) {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(fileName, ec);
    return ec ? fileName : path.lexically_normal().string();
}

// Opens the file for appending (created when missing, never truncated) and
// closes it again; false when it cannot be opened.
bool TouchForAppend(const std::string& fileName) {
    std::error_code ec;
    if (std::filesystem::is_directory(fileName, ec)) return false;
    return AppendToFile(fileName, {});
}

QString Character(char32_t c) { return QString::fromUcs4(&c, 1); }

// Why a file is not shown as text, for the box that names it.
QString RefusalText(ReadStatus status) {
    switch (status) {
        case ReadStatus::NotRegular:
            return QStringLiteral("это не обычный файл (папка, устройство или канал)");
        case ReadStatus::TooLarge:
            return QStringLiteral("он больше %1 МБ, сценарий не бывает так велик")
                .arg(kMaxScenarioBytes / (1024 * 1024));
        case ReadStatus::Missing:
            return QStringLiteral("его нет");
        case ReadStatus::Failed:
        case ReadStatus::Read:
            break;
    }
    return QStringLiteral("его не удалось прочитать");
}

// Why a file read as `check` says is never written back ("" when it may be).
QString ReadOnlyReasonOf(const std::string& fileName, const FileCheck& check, DocumentKind kind) {
    // A walkthrough is UTF-8 and written back so: any character fits.
    if (check.kind == FileKind::Unmappable && kind == DocumentKind::Scenario)
        return QStringLiteral("%1 в строке %2, позиции %3 нельзя записать обратно без потерь")
            .arg(check.unicode ? QStringLiteral("знак «%1»").arg(Character(check.character))
                               : QStringLiteral("знак с кодом %1").arg(check.character))
            .arg(check.at.line)
            .arg(check.at.column);
    if (::access(fileName.c_str(), W_OK) != 0) return QStringLiteral("нет права на запись");
    return {};
}

// The text area's lines, one per paragraph as typed.  A last paragraph that
// is empty is where the cursor stands after the last line end, not a line:
// an empty area has no lines, and "a" or "a" with a line end is one line.
std::vector<QString> TextLines(const QPlainTextEdit& memo) {
    std::vector<QString> lines;
    const QTextDocument* document = memo.document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        if (block.next().isValid() || !block.text().isEmpty()) lines.push_back(block.text());
    return lines;
}

// What a text put into the text area reads back as, unchanged: no
// character the document stores or gives back as another (a carriage
// return, a no-break space, the line and paragraph separators, the frame
// marks).
bool ReadsBackSame(const QString& text) {
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'\r':
            case 0x00A0:
            case 0x2028:
            case 0x2029:
            case 0xFDD0:
            case 0xFDD1:
                return false;
            default:
                break;
        }
    }
    return true;
}

// A scenario file's text (code page 866) as the text area shows it: its
// lines as ScenarioLines reads them, each followed by a line end, each
// byte going straight to its character.
QString ShownScenarioText(std::string_view bytes) {
    // Each byte's character, from the same two conversions a line takes
    // (code page 866 to Windows-1251, then to Unicode), made once.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> made{};
        std::string all(255, '\0');
        for (std::size_t b = 1; b < 256; ++b) all[b - 1] = static_cast<char>(b);
        const QString shown = FromWin(DosToWin(all));
        if (shown.size() != 255) return made;  // all zero: not one character a byte
        for (std::size_t b = 1; b < 256; ++b) made[b] = shown[static_cast<qsizetype>(b - 1)].unicode();
        return made;
    }();
    if (table[static_cast<unsigned char>('a')] == 0) {
        std::string joined;
        for (const std::string& line : ScenarioLines(bytes)) joined += line + '\n';
        return FromWin(joined);
    }
    // Each line followed by a line end: at most one character more than
    // the bytes.
    QString text(static_cast<qsizetype>(bytes.size()) + 1, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    char16_t* const begin = out;
    ForEachLine(bytes, [&out](std::string_view line) {
        for (const char b : line) *out++ = table[static_cast<unsigned char>(b)];
        *out++ = u'\n';
    });
    text.truncate(out - begin);
    return text;
}

// Where the first part of a long text ends: after the line end that
// closes its first kFirstScreenLines lines, enough for any first screen;
// 0 when the text is short enough to go in at once.
constexpr int kFirstScreenLines = 256;
constexpr qsizetype kPartedChars = 20000;

qsizetype FirstScreenEnd(const QString& text) {
    if (text.size() < kPartedChars) return 0;
    qsizetype at = -1;
    for (int line = 0; line < kFirstScreenLines; ++line) {
        at = text.indexOf(u'\n', at + 1);
        if (at < 0) return 0;
    }
    // The rest worth the wait: most of the text.
    return text.size() - (at + 1) >= kPartedChars / 2 ? at + 1 : 0;
}

}  // namespace

std::vector<std::string> EditorWindow::WinLines() const {
    CompleteLoad();
    std::vector<std::string> lines;
    for (const QString& line : TextLines(*memo_)) lines.push_back(ToWin(line));
    return lines;
}

void EditorWindow::NewScenario() {
    // Not at start-up, when nothing can be unsaved yet.
    if (!MaybeSave()) return;
    SetText(QString());
    // Beside the scenario shown last; at start, in the folder the program
    // was started from.
    const std::string fileName =
        doc_.HasFile() ? (std::filesystem::path(doc_.Folder()) / FileName(kNewScenarioName)).string()
                       : Absolute(FileName(kNewScenarioName));
    // A non-empty "noname.scn" is somebody's work: it is set aside first.
    const SetAside kept = SetAsideIfNotEmpty(fileName, std::time(nullptr));
    if (kept.needed && !kept.done) {
        // It cannot be set aside, so it is opened rather than emptied.
        OpenChosen(ShownFileName(fileName));
        status_->setText(kNewScenarioName +
                         QStringLiteral(" — прежний текст не удалось отложить, он открыт"));
        return;
    }
    SetCurrent(fileName, kNewScenarioName);
    if (kept.done)
        status_->setText(kNewScenarioName + QStringLiteral(" — прежний текст сохранён в %1")
                                                .arg(ShownFileName(kept.backup)));
    // The file is empty or missing by now: it is made where missing and
    // left as it is otherwise.  An empty file has nothing to lose, so it
    // needs no replacing write and no wait for the disk.
    if (!TouchForAppend(fileName))
        Box(QStringLiteral("Не удалось создать файл %1").arg(ShownFileName(fileName)),
            QStringLiteral("Error"));
    memo_->show();
}

void EditorWindow::OpenScenario() {
    if (!MaybeSave()) return;
    if (const std::optional<QString> chosen = platform_.OpenFileName(
            QStringLiteral("Сценарии (*.scn *.scc);;Прохождения (*.walkthrough);;Все файлы (*)"),
            QStringLiteral("scn"), false)) {
        OpenChosen(*chosen);
        return;
    }
    // The author chose not to keep the edits: the file shows as it is.
    memo_->show();
    LoadProg();
}

void EditorWindow::OpenFile(const QString& path) {
    if (MaybeSave()) OpenChosen(path);
}

void EditorWindow::OpenChosen(const QString& chosen) {
    const std::string fileName = Absolute(FileName(chosen));
    std::error_code ec;
    const bool exists = std::filesystem::exists(fileName, ec);
    if (!exists && !TouchForAppend(fileName)) {
        Box(QStringLiteral("File not found"), QStringLiteral("Warning"));
        SetCurrent(fileName, ShownFileName(fileName));
        memo_->show();
        return;
    }
    // Shown only when it is text; otherwise nothing changes.
    const std::optional<FileCheck> check = LoadFile(fileName);
    if (!check) return;
    OpenDocument(fileName, *check);
    AddRecent(fileName);
    memo_->show();
}

void EditorWindow::OpenDocument(const std::string& fileName, const FileCheck& check) {
    const DocumentKind kind = KindOfName(fileName);
    const bool unicode = check.kind == FileKind::Utf8 || check.unicode;
    const QString reason = ReadOnlyReasonOf(fileName, check, kind);
    SetCurrent(fileName, ShownFileName(fileName));
    doc_.Open(fileName, kind, unicode ? DiskEncoding::Utf8 : DiskEncoding::Cp866, reason.toStdString());
    UpdateTitle();
    const QString shown = ShownFileName(fileName);
    if (doc_.IsConverted() && !doc_.IsReadOnly())
        Box(QStringLiteral("Файл %1 записан в кодировке UTF-8 и показан в переводе.\n"
                           "В кодировке 866 он будет сохранён только с вашего согласия, "
                           "прежний файл останется рядом как %2.")
                .arg(shown, shown + QStringLiteral(".utf8~")),
            kAppName);
    if (doc_.IsReadOnly()) ShowReadOnly(fileName);
}

void EditorWindow::ShowReadOnly(const std::string& fileName) {
    const QString shown = ShownFileName(fileName);
    status_->setText(shown + QStringLiteral(" — только чтение: ") + ReadOnlyReason());
    Box(QStringLiteral("Файл %1 открыт только для чтения: %2.\n"
                       "Его можно запустить и проверить таким, как он показан; "
                       "изменения сохраняйте под другим именем.")
            .arg(shown, ReadOnlyReason()),
        QStringLiteral("Warning"));
}

std::optional<FileCheck> EditorWindow::LoadFile(const std::string& fileName) {
    const QString shown = ShownFileName(fileName);
    std::string bytes;
    const ReadStatus status = ReadFileBytes(fileName, bytes);
    if (status != ReadStatus::Read) {
        Box(QStringLiteral("Не открыть файл %1: %2.").arg(shown, RefusalText(status)),
            QStringLiteral("Error"));
        return std::nullopt;
    }
    const FileCheck check = CheckScenarioBytes(bytes);
    if (check.kind == FileKind::Encoded) {
        const int answer = platform_.Ask(
            QStringLiteral("Файл %1 — закодированный сценарий, его нельзя открыть как текст.\n"
                           "Запустить игру?")
                .arg(shown),
            kAppName, {QStringLiteral("&Запустить"), QStringLiteral("&Отмена")});
        if (GameController* game = answer == 0 ? Game() : nullptr)
            game->RunAfresh(fileName, std::filesystem::path(fileName).parent_path().string());
        return std::nullopt;
    }
    if (check.kind == FileKind::Binary) {
        Box(QStringLiteral("Файл %1 не похож на сценарий: в строке %2, позиции %3 стоит "
                           "управляющий байт %4.\nФайл не открыт.")
                .arg(shown)
                .arg(check.at.line)
                .arg(check.at.column)
                .arg(static_cast<unsigned>(check.character)),
            QStringLiteral("Error"));
        return std::nullopt;
    }
    ShowText(bytes, check);
    return check;
}

void EditorWindow::ShowText(const std::string& bytes, const FileCheck& check) {
    // Every line is followed by a line end, so the text area's last paragraph
    // is the empty one after it, where typing goes on (see TextLines).
    if (check.kind == FileKind::Utf8 || check.unicode) {
        std::string joined;
        joined.reserve(bytes.size() + 1);
        for (const std::string& line : SplitLines(bytes)) {
            joined += line;
            joined += '\n';
        }
        SetText(QString::fromStdString(joined));
        return;
    }
    SetText(ShownScenarioText(bytes));
}

void EditorWindow::SetText(const QString& text) {
    // The rest of a text still waiting: a text as long or longer may be
    // that text again or grown, which needs it whole; a shorter one
    // replaces it.
    bool partShown = false;
    if (!rest_.isNull()) {
        partShown = text.size() < memo_->document()->characterCount() - 1 + rest_.size();
        if (partShown)
            DropRest();
        else
            FinishLoad();
    }
    loading_ = true;
    // When the file only grew (a template appended an entry), the new lines
    // are added as one step that undo takes back, and the view stays put.
    const QString shown = memo_->toPlainText();
    if (!partShown && !shown.isEmpty() && text.size() > shown.size() && text.startsWith(shown)) {
        QTextCursor end(memo_->document());
        end.movePosition(QTextCursor::End);
        appendedAt_ = end.position();
        end.insertText(text.mid(shown.size()));
    } else if (const qsizetype first = FirstScreenEnd(text); first > 0 && ReadsBackSame(text)) {
        // A long text: its first lines now, the rest once the window has
        // drawn them.  The margin, the note of the text's length and the
        // saved text are the whole text's from the start.
        memo_->SetLinesToCome(static_cast<int>(text.count(u'\n')) + 1);
        limit_->Hold(text);
        memo_->setPlainText(text.left(first));
        memo_->SetLineMarks({});
        rest_ = text.mid(first);
        if (!restAfterFrame_) {
            restAfterFrame_ = new AfterFirstFrame(memo_->viewport(), [this] { FinishLoad(); }, this);
            // The colouring reads the text as it is, and colours the rest
            // when it comes.
            restAfterFrame_->Allow(highlighter_);
            // The text area's own posted calls: its scroll bars and layout.
            restAfterFrame_->Allow(memo_);
            // The window's own: the recent files written, the edits a
            // crash left offered back; whatever of it reads the text
            // completes it first (CompleteLoad), and what replaces it drops
            // the rest.
            restAfterFrame_->Allow(this);
        }
        restAfterFrame_->Arm();
    } else {
        // Another text: the marks of the old one go.
        memo_->setPlainText(text);
        memo_->SetLineMarks({});
    }
    loading_ = false;
    if (!ReadsBackSame(text)) {
        SetModified(false);
        return;
    }
    // What was put in is what the area holds: it is not read out again.
    cleanText_ = text;
    doc_.SetModified(false);
    setWindowModified(false);
    recovery_->Drop();
}

void EditorWindow::CompleteLoad() const {
    // The text shown stays what it is: the rest only completes it.
    if (!rest_.isNull()) const_cast<EditorWindow*>(this)->FinishLoad();
}

void EditorWindow::FinishLoad() {
    if (rest_.isNull()) return;
    const QString rest = std::exchange(rest_, QString());
    restAfterFrame_->Disarm();
    loading_ = true;
    // Added below the first screen, not an edit: no undo step, no change of
    // the cursor, the view or the saved state; coloured in slices.
    QTextDocument* document = memo_->document();
    highlighter_->SliceNextInsertion();
    document->setUndoRedoEnabled(false);
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    end.insertText(rest);
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    loading_ = false;
    memo_->SetLinesToCome(0);
    limit_->Release();
}

void EditorWindow::DropRest() {
    rest_ = QString();
    if (restAfterFrame_) restAfterFrame_->Disarm();
    memo_->SetLinesToCome(0);
    limit_->Release();
}

void EditorWindow::LoadProg() {
    if (!doc_.HasFile()) return;
    // The text area keeps what it shows, unsaved edits included, when the
    // file cannot be shown.
    if (LoadFile(doc_.FileName())) UpdateTitle();
}

void EditorWindow::ShowAppended() {
    // The new lines are added below the text; the view stays where it was.
    LoadProg();
}

void EditorWindow::RevealAppended() {
    if (appendedAt_ < 0) return;
    QTextCursor cursor(memo_->document());
    cursor.setPosition(std::min(appendedAt_, memo_->document()->characterCount() - 1));
    memo_->setTextCursor(cursor);
    memo_->ensureCursorVisible();
    raise();
    activateWindow();
    memo_->setFocus();
}

std::optional<int> EditorWindow::LineOfEntry(char head, const std::string& label) const {
    OutlineEntry wanted{};
    bool ended = false;
    if (!OutlineEntryOf(std::string(1, head) + label, 0, wanted, ended) || wanted.label.empty())
        return std::nullopt;
    for (const OutlineEntry& e : ExtractOutline(WinLines()))
        if (e.kind == wanted.kind && e.label == wanted.label) return e.line + 1;
    return std::nullopt;
}

bool EditorWindow::SaveTo(const std::string& fileName, DiskEncoding encoding) {
    CompleteLoad();
    const QString shown = ShownFileName(fileName);
    const QByteArray utf8 = memo_->toPlainText().toUtf8();
    WriteResult result = WriteResult::Failed;
    if (encoding == DiskEncoding::Utf8) {
        QByteArray bytes;
        for (const QString& line : TextLines(*memo_)) bytes += line.toUtf8() + '\n';
        result = WriteFileReplacing(fileName, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
                     ? WriteResult::Replaced
                     : WriteResult::Failed;
    } else if (const auto bad = FirstUnmappable(
                   std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())))) {
        Box(QStringLiteral("Знак «%1» в строке %2, позиции %3 нельзя записать в сценарий "
                           "(кодировка 866).\nФайл %4 не сохранён.")
                .arg(Character(bad->second))
                .arg(bad->first.line)
                .arg(bad->first.column)
                .arg(shown),
            QStringLiteral("Error"));
        return false;
    } else {
        result = WriteScenarioFile(fileName, WinLines());
    }
    if (result == WriteResult::Failed) {
        Box(QStringLiteral("Не удалось сохранить файл %1\nФайл на диске остался прежним.")
                .arg(shown),
            QStringLiteral("Error"));
        return false;
    }
    SetModified(false);
    if (result == WriteResult::InPlace)
        status_->setText(shown + QStringLiteral(" — сохранён поверх прежнего: в папке нельзя "
                                                "создать временный файл"));
    return true;
}

bool EditorWindow::Save() {
    const Decision decision = doc_.Before(DocumentCommand::Save);
    if (decision.need == Need::Refuse) {
        Box(QString::fromStdString(decision.reason), QStringLiteral("Warning"));
        return false;
    }
    return decision.need == Need::Nothing || SaveNow();
}

bool EditorWindow::SaveNow() {
    const std::string& fileName = doc_.FileName();
    if (doc_.IsConverted()) {
        const std::string backup = fileName + ".utf8~";
        const int answer = platform_.Ask(
            QStringLiteral("Файл %1 записан в кодировке UTF-8. Сохранить его в кодировке 866?\n"
                           "Прежний файл останется рядом как %2.")
                .arg(ShownFileName(fileName), ShownFileName(backup)),
            kAppName, {QStringLiteral("&Сохранить в 866"), QStringLiteral("&Отмена")});
        if (answer != 0) return false;
        std::error_code ec;
        std::filesystem::copy_file(fileName, backup, std::filesystem::copy_options::skip_existing, ec);
        if (ec) {
            Box(QStringLiteral("Не удалось сохранить копию %1\nФайл на диске остался прежним.")
                    .arg(ShownFileName(backup)),
                QStringLiteral("Error"));
            return false;
        }
    }
    if (!SaveTo(fileName, doc_.SaveEncoding())) return false;
    doc_.Saved();
    return true;
}

void EditorWindow::SaveAs() {
    const bool walkthrough = doc_.Kind() == DocumentKind::Walkthrough;
    const std::optional<QString> chosen = platform_.SaveFileName(
        walkthrough ? QStringLiteral("*.walkthrough") : QStringLiteral("*.scn"),
        walkthrough ? QStringLiteral("walkthrough") : QStringLiteral("scn"));
    if (!chosen) return;
    const std::string fileName = Absolute(FileName(*chosen));
    if (!AskReplaceProtected(fileName)) return;
    // The chosen name becomes current only once the text is in it.
    if (!SaveTo(fileName, KindOfName(fileName) == DocumentKind::Walkthrough ? DiskEncoding::Utf8
                                                                            : DiskEncoding::Cp866))
        return;
    SetCurrent(fileName, ShownFileName(fileName));
    doc_.SavedAs(fileName);
    UpdateTitle();
    AddRecent(fileName);
}

bool EditorWindow::SaveBeforeAppend() { return Prepare(DocumentCommand::AddEntry).has_value(); }

void EditorWindow::CloseScenario() {
    if (!MaybeSave()) return;
    ForgetScenario();
    SetText(QString());
    memo_->hide();
}

void EditorWindow::ForgetScenario() {
    if (!doc_.HasFile()) return;
    doc_.Forget();
    status_->setText(kNoScenario);
    UpdateTitle();
}

bool EditorWindow::MaybeSave() {
    if (!doc_.HasFile() || !doc_.IsModified()) return true;
    switch (AskToSave(platform_, QFileInfo(ShownFileName(doc_.FileName())).fileName())) {
        case SaveChoice::Save:
            if (doc_.IsReadOnly()) {
                SaveAs();
                return !doc_.IsModified();
            }
            return Save();
        case SaveChoice::Discard:
            return true;
        case SaveChoice::Cancel:
            break;
    }
    return false;
}

void EditorWindow::SetCurrent(const std::string& fileName, const QString& shown) {
    const bool modified = doc_.IsModified();  // the text shown is the same
    doc_.Open(fileName, KindOfName(fileName), DiskEncoding::Cp866);
    doc_.SetModified(modified);
    status_->setText(shown);
    outline_->SetScenarioFile(fileName);
    outline_->SetFilter(QString());  // a new outline shows all its entries
    map_->SetGameFolder(doc_.Folder());
    if (diagnostics_) diagnostics_->SetFolder(doc_.Folder());
    UpdateTitle();
    // A change of file is a moment worth keeping.
    if (doc_.IsModified()) KeepRecovery();
}

void EditorWindow::UpdateTitle() {
    QString title = kAppName;
    if (doc_.HasFile()) {
        QString name = QFileInfo(ShownFileName(doc_.FileName())).fileName() + QStringLiteral("[*]");
        if (doc_.IsReadOnly()) name += QStringLiteral(" (только чтение)");
        title = name + QStringLiteral(" — ") + kAppName;
    }
    setWindowTitle(title);
    setWindowModified(doc_.IsModified());
}

void EditorWindow::SetModified(bool modified) {
    if (!modified) cleanText_ = memo_->toPlainText();
    doc_.SetModified(modified);
    setWindowModified(modified);
    if (!modified) recovery_->Drop();
}

QStringList EditorWindow::RecentFiles() const {
    if (recentToWrite_) return *recentToWrite_;
    return Settings().value(QStringLiteral("recentFiles")).toStringList();
}

void EditorWindow::AddRecent(const std::string& fileName) {
    const QString path = ShownFileName(fileName);
    QStringList files = RecentFiles();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kMaxRecent) files.removeLast();
    // Written once the window is drawn: the settings file is not what the
    // author waits for.
    if (!recentToWrite_) QTimer::singleShot(0, this, &EditorWindow::WriteRecent);
    recentToWrite_ = std::move(files);
}

void EditorWindow::WriteRecent() {
    if (!recentToWrite_) return;
    Settings().setValue(QStringLiteral("recentFiles"), *recentToWrite_);
    recentToWrite_.reset();
}

void EditorWindow::FillRecentMenu() {
    recentMenu_->clear();
    const QStringList files = RecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        QAction* action = recentMenu_->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        action->setToolTip(path);
        action->setStatusTip(path);
        connect(action, &QAction::triggered, this,
                [this, path] { RunCommand(platform_, [this, path] { OpenFile(path); }); });
    }
    if (files.isEmpty()) recentMenu_->addAction(QStringLiteral("(пусто)"))->setEnabled(false);
}

}  // namespace mirvol
