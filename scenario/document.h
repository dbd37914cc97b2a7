// The file the editor shows, without any toolkit: its name, what kind of
// file it is and how it is written back, whether it may be written at all,
// whether the text shown differs from the file, and the one rule of what a
// command needs before it runs.
//
// The editor's window only shows a Document: every question "may I save?",
// "must I save first?", "does the game run the file or the text shown?" is
// asked here, so that the menu items, the buttons and the keys agree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirvol {

enum class DocumentKind {
    Scenario,     // a scenario: code page 866 on disk, whatever it came in
    Walkthrough,  // a walkthrough ("*.walkthrough"): UTF-8, and it stays so
};

// How the text is written to the disk.
enum class DiskEncoding { Cp866, Utf8 };

// The commands that touch the file or run its text.
enum class DocumentCommand {
    Save,              // "Сохранить"
    Check,             // "Проверить"
    Run,               // "Запустить"
    Encode,            // "Кодировать"
    Publish,           // "Опубликовать в HTML…"
    AddEntry,          // a template's "Добавить": appends to the file
    CheckWalkthrough,  // "Проверить прохождение…": plays files from the disk
};

// What a command needs before it runs.
enum class Need {
    Nothing,     // go on: the file on the disk is the text shown
    Save,        // save first (a converted file asks before it is rewritten)
    FromMemory,  // the text shown is used, not the file: it cannot be saved
    Refuse,      // not for this file; `reason` says why
};

struct Decision {
    Need need = Need::Nothing;
    std::string reason;  // UTF-8, for Refuse
};

// The kind a file name tells: "*.walkthrough" a walkthrough, anything else
// a scenario (an included file is a piece of one).
DocumentKind KindOfName(std::string_view fileName);

class Document {
public:
    // No file: "Нет открытого сценария".
    Document() = default;

    // A file shown: its name (absolute), kind, the encoding its bytes came
    // in and why it is never written back ("" when it may be).  The text
    // shown is the file's.
    void Open(std::string fileName, DocumentKind kind, DiskEncoding cameIn,
              std::string readOnlyReason = {});
    // No file any more; the text shown stays as it is.
    void Forget();

    bool HasFile() const { return !fileName_.empty(); }
    const std::string& FileName() const { return fileName_; }
    // The folder of the file: where the game's relative names are looked up.
    std::string Folder() const;
    DocumentKind Kind() const { return kind_; }
    bool IsReadOnly() const { return !readOnly_.empty(); }
    const std::string& ReadOnlyReason() const { return readOnly_; }

    // How the text is written: a scenario always in code page 866, a
    // walkthrough in UTF-8.
    DiskEncoding SaveEncoding() const;
    // A scenario that came in UTF-8: saving it converts the file, which is
    // done only on the author's word.
    bool IsConverted() const { return kind_ == DocumentKind::Scenario && cameIn_ == DiskEncoding::Utf8; }

    // Whether the text shown differs from the file: set by every edit and
    // cleared again when undo comes back to the text saved.
    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    // The text was written to the file, in SaveEncoding().
    void Saved();
    // The text was written under another name, which becomes the file.
    void SavedAs(std::string fileName);

    // The rule: what `command` needs, given the state of the file.
    Decision Before(DocumentCommand command) const;

private:
    std::string fileName_;
    DocumentKind kind_ = DocumentKind::Scenario;
    DiskEncoding cameIn_ = DiskEncoding::Cp866;
    std::string readOnly_;
    bool modified_ = false;
};

// A copy of a text not on the disk as shown (Windows-1251 lines), written
// in code page 866 to a folder of its own for as long as the copy lives: the
// game and the checker read it as they read a saved scenario.  Its include
// and continuation names are to be looked up from the scenario's own folder.
class TextCopy {
public:
    // `name` is the file name the copy gets ("zal.scn").
    TextCopy(const std::vector<std::string>& lines, const std::string& name);
    ~TextCopy();
    TextCopy(const TextCopy&) = delete;
    TextCopy& operator=(const TextCopy&) = delete;

    // Whether the copy was written.
    bool ok() const { return ok_; }
    const std::string& Path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
    bool ok_ = false;
};

}  // namespace mirvol
