/*
 * Appends a room ('#'), an item ('$') or an action ('@') entry to the end of a scenario file. Each
 * Add function hands AppendEntry its head byte, label and a lambda; AppendEntry tests the name and
 * label, ends the file's last line, writes the head byte and label, then runs the lambda, which
 * writes the fields in a fixed order through EntryWriter. MemoLines splits a memo's text into the
 * lines those fields take, and MessageFor turns an AddResult into the text and caption shown.
 */
#include "scenario/entries.h"

#include <cstdio>
#include <functional>
#include <initializer_list>

#include "engine/cp1251.h"
#include "engine/files.h"
#include "scenario/scenario_file.h"

namespace mirvol {

namespace {

using Lines = std::vector<std::string>;

// Writes the lines of one entry, each piece through AppendText.
class EntryWriter {
public:
    // Holds a reference: the appender must outlive the writer, as both do in AppendEntry's one
    // scope.
    explicit EntryWriter(ScenarioAppender& file) : file_(file) {}

    // One line made of the pieces.
    void Line(std::initializer_list<std::string_view> pieces) {
        std::string line;
        for (std::string_view piece : pieces) line += piece;
        file_.AppendText(line, true);
    }

    // `prefix`, two blanks, the text in double quotes, one blank.
    void Quoted(std::string_view prefix, std::string_view text) {
        // With prefix " X" and text "door" the line is ` X  "door" `; an empty prefix gives a
        // quoted line starting with two blanks.
        Line({prefix, "  \"", text, "\" "});
    }

    // A text block: the keyword line, one quoted line per memo line, the
    // closing line; nothing for an empty memo.
    void Block(std::string_view keyword, const Lines& lines) {
        // An empty memo writes no keyword and no closing line; a memo of one empty line still
        // writes all three lines, the middle one an empty quoted text.
        if (lines.empty()) return;
        Line({keyword});
        for (const std::string& line : lines) Quoted("", line);
        Line({" Конец"_cp});
    }

    // One line per memo line: the keyword text, then the memo line.
    void Each(std::string_view keyword, const Lines& lines) {
        for (const std::string& line : lines) Line({keyword, line});
    }

    // The keyword text and the field's text, when the field is filled.
    void IfFilled(std::string_view keyword, const std::string& text) {
        if (!text.empty()) Line({keyword, text});
    }

private:
    ScenarioAppender& file_;
};

// The file's last byte; nothing when it is empty or cannot be read.
std::optional<char> LastByte(const std::string& path) {
    const File file = OpenRegularFile(path);
    // Seeking one byte back from the end fails on an empty file, so an empty file gives nothing,
    // as an unopenable one does.
    if (!file || std::fseek(file.get(), -1, SEEK_END) != 0) return std::nullopt;
    const int c = std::getc(file.get());
    if (c == EOF) return std::nullopt;
    return static_cast<char>(c);
}

// The part the three entries share: the tests, the file, the head line.
AddResult AppendEntry(const std::string& scenario, char head, const std::string& label,
                      const std::function<void(EntryWriter&)>& body) {
    // These tests come before the file is opened, so a refused entry leaves the file untouched.
    if (scenario.empty()) return AddResult::NoScenario;
    if (label.empty()) return AddResult::EmptyLabel;
    // Read before the appender opens the file, so this is the last byte as it was before anything
    // is appended.
    const std::optional<char> last = LastByte(scenario);
    ScenarioAppender file(scenario);
    if (!file.ok()) return AddResult::WriteFailed;
    // A trailing CR gets only its LF, any other last byte a full line end; an empty file, an
    // unreadable one or one ending in LF gets nothing, so the head byte always begins a line.
    if (last == '\r')
        file.WriteRaw('\n');
    else if (last && *last != '\n')
        file.AppendText("", true);
    // Written raw with no line end, so the head byte and the label share one line: '#' and "zal"
    // give "#zal".
    file.WriteRaw(head);
    EntryWriter entry(file);
    entry.Line({label});
    body(entry);
    // A write error that only shows when the file is closed still gives WriteFailed.
    return file.Close() ? AddResult::Added : AddResult::WriteFailed;
}

}  // namespace

std::vector<std::string> MemoLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        // "a\r\nb\n" gives "a" and "b": the final LF adds no empty line, because the loop stops on
        // empty text. "a\n\nb" gives "a", "" and "b"; empty text gives no lines; a CR with no LF
        // after it stays: "a\r" gives "a\r".
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::optional<AddMessage> MessageFor(AddResult result) {
    switch (result) {
        case AddResult::Added:
            return std::nullopt;
        case AddResult::NoScenario:
            return AddMessage{"Scenario not open", "Warning"};
        case AddResult::EmptyLabel:
            return AddMessage{"Метка пустая"_cp, "Warning"};
        case AddResult::WriteFailed:
            return AddMessage{"Не открыть файл"_cp, "Error"};
    }
    // Reached only for a value that is none of the enumerators.
    return std::nullopt;
}

AddResult AddRoom(const std::string& scenario, const RoomFields& f) {
    return AppendEntry(scenario, '#', f.label, [&f](EntryWriter& entry) {
        entry.Block(" Описание"_cp, f.description);
        for (const std::string& alias : f.aliases) entry.Quoted(" ИМЯ"_cp, alias);
        entry.Each(" ПЕРЕХОД "_cp, f.passages);
        entry.IfFilled(" СЕВЕР "_cp, f.north);
        entry.IfFilled(" ЮГ "_cp, f.south);
        entry.IfFilled(" ЗАПАД "_cp, f.west);
        entry.IfFilled(" ВОСТОК "_cp, f.east);
        entry.IfFilled(" ВВЕРХ "_cp, f.up);
        entry.IfFilled(" ВНИЗ "_cp, f.down);
        entry.IfFilled(" СОБЫТИЕ "_cp, f.event);
    });
}

AddResult AddItem(const std::string& scenario, const ItemFields& f) {
    return AppendEntry(scenario, '$', f.label, [&f](EntryWriter& entry) {
        entry.Block(" Описание"_cp, f.description);
        for (const std::string& alias : f.aliases) entry.Quoted(" ИМЯ"_cp, alias);
        entry.Each(" СВОЙСТВО "_cp, f.properties);
        for (const std::string& item : f.appearances) entry.Quoted(" ПОЯВЛЯЕТСЯ"_cp, item);
        entry.IfFilled(" РАСПОЛОЖЕНИЕ "_cp, f.location);
        if (!f.action.empty()) {
            // The needed part is added to the action's own line, and only when the action is
            // filled; a needed text without an action writes nothing.
            if (f.needed.empty())
                entry.Line({" ДЕЙСТВИЕ "_cp, f.action});
            else
                entry.Line({" ДЕЙСТВИЕ "_cp, f.action, " НУЖНО "_cp, f.needed});
        }
        entry.Block(" Комментарий"_cp, f.comment);
        if (!f.transformation.empty()) entry.Quoted(" ПРЕВРАЩАЕТСЯ "_cp, f.transformation);
        // Each set flag writes a line of its keyword alone, in this fixed order.
        if (f.canBePickedUp) entry.Line({" ПОДНИМАЕТСЯ"_cp});
        if (f.disappears) entry.Line({" ИСЧЕЗАЕТ"_cp});
        if (f.hidden) entry.Line({" СПРЯТАНО"_cp});
    });
}

AddResult AddAction(const std::string& scenario, const ActionFields& f) {
    return AppendEntry(scenario, '@', f.label, [&f](EntryWriter& entry) {
        entry.Block(" Описание"_cp, f.description);
        // For an action the event is a flag, so its keyword line carries no text after it.
        if (f.event) entry.Line({" СОБЫТИЕ "_cp});
        entry.Each(" НУЖНО "_cp, f.needed);
        entry.Each(" неНУЖНО "_cp, f.notNeeded);
        entry.Each(" ДЕЙСТВИЕ "_cp, f.actions);
        entry.Block(" Комментарий"_cp, f.comment);
    });
}

}  // namespace mirvol
