/*
 * Keeps the state of the file the editor shows and decides what each command needs before it runs.
 * Open sets every field and clears the modified mark; Saved and SavedAs update that state after a
 * write, SavedAs reopening under the new name. Before reads the name, kind, read-only reason,
 * incoming encoding and modified mark together, in a fixed order of tests. TextCopy writes lines
 * into a new temporary folder and removes that folder with its contents when it is destroyed.
 */
#include "scenario/document.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "scenario/scenario_file.h"

namespace mirvol {

namespace fs = std::filesystem;

namespace {

// The two texts for no file: the file commands' and the game's.
const char kNotOpen[] = "Scenario not open";
const char kNoFile[] = "Нет открытого сценария";

Decision Refuse(std::string reason) { return {Need::Refuse, std::move(reason)}; }

}  // namespace

DocumentKind KindOfName(std::string_view fileName) {
    // Only the last extension counts, compared case-sensitively: "a.walkthrough" is a walkthrough,
    // while "a.WALKTHROUGH" and "a.walkthrough.bak" are scenarios.
    return fs::path(fileName).extension() == ".walkthrough" ? DocumentKind::Walkthrough
                                                            : DocumentKind::Scenario;
}

void Document::Open(std::string fileName, DocumentKind kind, DiskEncoding cameIn,
                    std::string readOnlyReason) {
    fileName_ = std::move(fileName);
    kind_ = kind;
    cameIn_ = cameIn;
    readOnly_ = std::move(readOnlyReason);
    modified_ = false;
}

// The modified mark is left as it was; kind and encoding go back to the defaults of an empty
// Document.
void Document::Forget() {
    fileName_.clear();
    kind_ = DocumentKind::Scenario;
    cameIn_ = DiskEncoding::Cp866;
    readOnly_.clear();
}

std::string Document::Folder() const { return fs::path(fileName_).parent_path().string(); }

DiskEncoding Document::SaveEncoding() const {
    return kind_ == DocumentKind::Walkthrough ? DiskEncoding::Utf8 : DiskEncoding::Cp866;
}

void Document::Saved() {
    // The file now holds the text in SaveEncoding(), so a scenario that came in UTF-8 stops being
    // converted.
    cameIn_ = SaveEncoding();
    modified_ = false;
}

void Document::SavedAs(std::string fileName) {
    // The kind comes from the new name, but the incoming encoding is the one the text was just
    // written in, taken from the old kind; Open also clears the read-only reason and the modified
    // mark.
    const DocumentKind kind = KindOfName(fileName);
    Open(std::move(fileName), kind, SaveEncoding());
}

Decision Document::Before(DocumentCommand command) const {
    // Decided before the no-file test, so this command is never refused; with no file, no change
    // or a read-only file it needs nothing.
    if (command == DocumentCommand::CheckWalkthrough)
        return {HasFile() && modified_ && !IsReadOnly() ? Need::Save : Need::Nothing, {}};
    if (!HasFile()) {
        const bool onFile = command == DocumentCommand::Save || command == DocumentCommand::Encode ||
                            command == DocumentCommand::AddEntry;
        return Refuse(onFile ? kNotOpen : kNoFile);
    }
    if (command == DocumentCommand::Save) {
        if (IsReadOnly())
            return Refuse("Файл открыт только для чтения: " + readOnly_ +
                          ".\nСохраните текст под другим именем («Сохранить как ...»).");
        return {Need::Save, {}};  // asked for: written even when unchanged
    }
    if (kind_ == DocumentKind::Walkthrough)
        return Refuse("Это файл прохождения, а не сценарий: его проверяет "
                      "«Проверить прохождение…» (Shift+F7).");
    if (command == DocumentCommand::Check || command == DocumentCommand::Run) {
        // The file cannot or should not be rewritten here, so the text in memory is used instead.
        if (IsReadOnly() || IsConverted()) return {Need::FromMemory, {}};
        return {modified_ ? Need::Save : Need::Nothing, {}};
    }
    // Encode, Publish and AddEntry work on the file itself.
    if (IsReadOnly())
        return Refuse("Файл открыт только для чтения: " + readOnly_ +
                      ".\nСохраните текст под другим именем («Сохранить как ...»).");
    // A converted scenario must be saved even when unchanged, because these commands read the file
    // itself.
    return {modified_ || IsConverted() ? Need::Save : Need::Nothing, {}};
}

TextCopy::TextCopy(const std::vector<std::string>& lines, const std::string& name) {
    std::error_code ec;
    folder_ = (fs::temp_directory_path(ec) / "mirvol-text-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place; on failure folder_ is cleared so the
    // destructor removes nothing, and ok_ stays false.
    if (ec || !::mkdtemp(folder_.data())) {
        folder_.clear();
        return;
    }
    // Only the last component of `name` is kept, so the copy always lands in its own folder.
    path_ = (fs::path(folder_) / fs::path(name).filename()).string();
    ok_ = WriteScenarioLines(path_, lines);
}

TextCopy::~TextCopy() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left behind.
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

}  // namespace mirvol
