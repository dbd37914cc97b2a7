/*
 * Builds a synthetic scenario for the benchmarks from a ScenarioShape. It writes numbered
 * locations, items and actions, and each entry is a run of CR LF lines in Windows-1251. Exits,
 * conditions and places refer to other entries by index, taken modulo the counts. ScenarioText
 * joins the entries and pads location descriptions with a filler line in turn, then puts any
 * remainder in front as a preamble so the text reaches textChars exactly. WriteScenario converts
 * the result to code page 866 and saves it in the temporary folder.
 */
#include "bench/scenarios.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "engine/codepage.h"
#include "engine/cp1251.h"

namespace mirvol::bench {

namespace {

// Decimal index that forms labels such as l3 or i12.
std::string N(int i) { return std::to_string(i); }

// Appends the pieces of one line (Windows-1251) and its line end.
template <typename... Pieces>
void Line(std::string& out, const Pieces&... pieces) {
    ((out += pieces), ...);
    // Every line ends in CR LF, the line end that scenario files use.
    out += "\r\n";
}

// Location i leads north to i+1, south to i-1 and east (hidden) to i+2, all modulo the location
// count: with 5 locations, l4 goes north to l0 and l0 goes south to l4. Its passage goes to i+3
// only with item i modulo the item count, and otherwise back to l itself.
std::string Location(const ScenarioShape& s, int i) {
    std::string e;
    Line(e, "#l", N(i));
    Line(e, " имя \"Комната "_cp, N(i), "\"");
    Line(e, " описание"_cp);
    Line(e, "  \"Просторная комната номер "_cp, N(i), ", каменные стены.\""_cp);
    Line(e, " конец"_cp);
    Line(e, " север l"_cp, N((i + 1) % s.locations));
    // Adding s.locations before subtracting keeps the remainder non-negative for i = 0.
    Line(e, " юг l"_cp, N((i + s.locations - 1) % s.locations));
    Line(e, " восток l"_cp, N((i + 2) % s.locations), " спрятано"_cp);
    Line(e, " переход дверь"_cp, N(i), " l", N((i + 3) % s.locations),
                " нужно i"_cp, N(i % s.items), " иначе l"_cp, N(i));
    return e;
}

std::string Item(const ScenarioShape& s, int i) {
    std::string e;
    Line(e, "$i", N(i));
    Line(e, " имя \"вещь"_cp, N(i), "\"");
    Line(e, " имя \"штука"_cp, N(i), "\"");
    Line(e, " описание"_cp);
    Line(e, "  \"Обычная вещь номер "_cp, N(i), ", ничего особенного.\""_cp);
    Line(e, " конец"_cp);
    Line(e, " поднимается"_cp);
    Line(e, " свойство тяжелый"_cp);
    Line(e, " действие крутить"_cp, N(i));
    Line(e, " комментарий"_cp);
    Line(e, "  \"Крутится.\""_cp);
    Line(e, " конец"_cp);
    // By default item i lies in one of l1 up to the last location, never l0: with 5 locations,
    // item 6 lands in l(1 + 6 % 4) = l3.
    std::string place = "l";
    place += N(1 + i % (s.locations - 1));
    // The first itemsHere items go to l0, the next itemsCarried are carried, and only the rest
    // keep the spread place.
    if (i < s.itemsHere)
        place = "l0";
    else if (i < s.itemsHere + s.itemsCarried)
        place = "\"#inve\"";  // a quoted '#' ends the entry: the place line comes last
    Line(e, " расположение "_cp, place);
    return e;
}

// Action i asks for item i modulo the item count in the inventory and for the player not to be in
// location i+1, then applies an effect to that item and location.
std::string Action(const ScenarioShape& s, int i) {
    std::string e;
    Line(e, "@a", N(i));
    Line(e, " описание"_cp);
    Line(e, "  \"Вы пробуете \" предмет \".\""_cp);
    Line(e, " конец"_cp);
    Line(e, " нужно i"_cp, N(i % s.items), " инвентарь"_cp);
    Line(e, " ненужно l"_cp, N((i + 1) % s.locations));
    Line(e, " комментарий"_cp);
    Line(e, "  \"Получилось.\""_cp);
    Line(e, " конец"_cp);
    Line(e, " действие i"_cp, N(i % s.items), " l", N(i % s.locations));
    return e;
}

}  // namespace

// Locations are pushed first, so the first s.locations entries are exactly the locations that the
// padding below goes into.
std::string ScenarioText(const ScenarioShape& s) {
    std::vector<std::string> entries;
    for (int i = 0; i < s.locations; ++i) entries.push_back(Location(s, i));
    for (int i = 0; i < s.items; ++i) entries.push_back(Item(s, i));
    for (int i = 0; i < s.actions; ++i) entries.push_back(Action(s, i));

    std::size_t size = 0;
    for (const std::string& e : entries) size += e.size();
    // Each location's description grows by one line in turn, until the text
    // is as long as asked.
    const std::string filler(
        "  \"Вдоль стен тянутся полки, на полках пыль и паутина.\"\r\n"_cp);
    // One filler string per location; the loop adds the filler to each in turn while a whole
    // filler still fits. Example: entries total 1000 characters, filler 60, textChars 1200; three
    // fillers give 1180, a fourth would give 1240, so it stops with 20 left.
    std::vector<std::string> extra(static_cast<std::size_t>(s.locations));
    const auto wanted = static_cast<std::size_t>(s.textChars);
    for (std::size_t i = 0; s.textChars > 0 && size + filler.size() <= wanted;
         i = (i + 1) % extra.size()) {
        extra[i] += filler;
        size += filler.size();
    }
    // The Preamble takes up what is left.
    std::string text;
    // The remainder goes to a preamble before the first entry. For rest = 20 that is 18 'x' plus
    // CR LF. A remainder of 1 or 2 has no room for text and a line end, so it becomes spaces.
    if (s.textChars > 0 && size < static_cast<std::size_t>(s.textChars)) {
        const std::size_t rest = static_cast<std::size_t>(s.textChars) - size;
        if (rest >= 3)
            text.append(rest - 2, 'x').append("\r\n");
        else
            text.append(rest, ' ');
    }
    // The first " конец" line of each location entry closes its description, so the filler is
    // inserted inside that description.
    const std::string descriptionEnd(" конец\r\n"_cp);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string e = entries[i];
        // The index test restricts the insertion to the location entries.
        if (i < extra.size()) e.insert(e.find(descriptionEnd), extra[i]);
        text += e;
    }
    // Without padding room the entries alone can exceed textChars; this throws instead of
    // returning a text longer than asked.
    if (s.textChars > 0 && text.size() > wanted)
        throw std::length_error("the entries alone are longer than the text asked for");
    return text;
}

// The stream is opened in binary so the CR LF ends are written as they stand. Trunc replaces any
// earlier file of that name, and the temporary stream is closed at the end of the statement.
std::string WriteScenario(const ScenarioShape& shape, const std::string& name) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << WinToDos(ScenarioText(shape));
    return path;
}

}  // namespace mirvol::bench
