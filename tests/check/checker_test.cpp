// The checker: small scenarios and exactly the diagnostics they give; the
// example game; the program's output and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "check/checker.h"
#include "engine/codepage.h"
#include "engine/cp1251.h"
#include "engine/labels.h"
#include "engine/loader.h"
#include "engine/reader.h"
#include "engine/snapshot.h"
#include "engine/state.h"
#include "scenario/unicode.h"
#include "tests/check/folder.h"
#include "tests/support/files.h"

namespace mirvol::check {
namespace {

namespace fs = std::filesystem;

using testing::ScenarioBytes;

// Formats each diagnostic in the report's order, so a test can compare the whole list at once with
// EXPECT_EQ and show any difference line by line.
std::vector<std::string> Formatted(const Report& report) {
    std::vector<std::string> out;
    for (const Diagnostic& d : report.diagnostics) out.push_back(FormatDiagnostic(d));
    return out;
}

// One scenario with what the checker must say about it. `id` labels the failure through
// SCOPED_TRACE, and `expected` holds formatted diagnostics in the exact order the checker gives
// them.
struct Case {
    const char* id;
    std::vector<std::pair<std::string, std::string>> files;  // name, UTF-8 text; s.scn is checked
    std::vector<std::string> expected;
};

// Writes each case's files in the working folder, checks s.scn and expects
// exactly the case's diagnostics.
void ExpectEach(std::span<const Case> cases) {
    // Each case writes its files and removes them again afterwards. A file such as b.scn left over
    // from one case would otherwise satisfy a later case that expects "нет файла" for the same
    // name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // ScenarioBytes turns the UTF-8 text into the bytes a scenario file holds: one byte per
        // letter, with CR LF line ends (FileForms erases byte 4 of "#зал\n" to leave a bare LF).
        // Binary mode keeps the stream from changing those line ends.
        for (const auto& [name, text] : c.files) std::ofstream(name, std::ios::binary) << ScenarioBytes(text);
        // s.scn is always the file checked; the other files of a case are reached only through its
        // includes and continuations.
        const Report report = CheckScenario("s.scn");
        EXPECT_TRUE(report.ran);
        // Comparing whole vectors checks the count, the order and the text together, so an extra
        // or missing diagnostic fails the case.
        EXPECT_EQ(Formatted(report), c.expected);
        for (const auto& file : c.files) fs::remove(file.first);
    }
}

TEST_F(CheckerTest, Diagnostics) {
    // 130 letters is over the 127-character limit, so the warning for the quoted text reports
    // "(130)".
    const std::string longText(130, 'a');
    // Each case's UTF-8 text is written through ScenarioBytes. In an expected position
    // "file:line:column", the line and column both count from 1. For example, " ВОСТОК кухн" has
    // its space at column 1, ВОСТОК at 2 to 7 and another space at 8, so the misspelled label
    // starts at column 9.
    const Case cases[] = {
        {"a sound scenario says nothing",
         {{"s.scn",
           "nohelp\n#зал\n ИМЯ \"Зал\"\n Описание\n  \"Тут светло.\"\n Конец\n СЕВЕР кухня\n"
           "#кухня\n ЮГ зал\n ПЕРЕХОД дверь зал СПРЯТАНО\n СОБЫТИЕ звон\n"
           "$нож\n ИМЯ \"ножик\"\n РАСПОЛОЖЕНИЕ кухня\n ПОДНИМАЕТСЯ\n ДЕЙСТВИЕ точить\n"
           "@звон\n СОБЫТИЕ\n НУЖНО нож ИНВЕНТАРЬ\n ДЕЙСТВИЕ нож ИСЧЕЗАЕТ\n"
           "@резать\n НУЖНО ножик ИНАЧЕ звон\n"}},
         {}},
        {"misspelled exit, and the room it leaves unreachable",
         {{"s.scn", "#зал\n ВОСТОК кухн\n#кухня\n ЗАПАД зал\n"}},
         {"s.scn:2:9: ошибка: нет локации «кухн»; может быть, «кухня»?",
          "s.scn:3:1: предупреждение: локация «#кухня» недостижима: к ней не ведёт ни выход, "
          "ни переход из «#зал»"}},
        {"item at a location that does not exist",
         {{"s.scn", "#зал\n$нож\n РАСПОЛОЖЕНИЕ кухня\n"}},
         {"s.scn:3:15: ошибка: нет локации «кухня»: предмет «$нож» не появится в игре",
          "s.scn:2:1: предупреждение: предмет «$нож» никогда не попадёт к игроку: он не лежит "
          "в достижимой локации, и ничто его не приносит"}},
        {"an event action nothing starts",
         {{"s.scn", "#зал\n@гром\n СОБЫТИЕ\n"}},
         {"s.scn:2:1: предупреждение: действие «@гром» ничто не запускает: это «событие», а "
          "его не называет ни локация, ни «иначе», ни «действие»"}},
        {"needed item and alternative naming nothing",
         {{"s.scn", "#зал\n СЕВЕР кухня НУЖНО ключ ИНАЧЕ подвал\n#кухня\n ЮГ зал\n"}},
         {"s.scn:2:20: ошибка: нет предмета с меткой «ключ»",
          "s.scn:2:31: ошибка: нет локации «подвал»",
          // the game stops at the faulty line with a script error: nobody gets through
          "s.scn:3:1: предупреждение: локация «#кухня» недостижима: к ней не ведёт ни выход, "
          "ни переход из «#зал»"}},
        {"misspelled requirement words: the way is always open, the condition weaker",
         {{"s.scn", "#зал\n СЕВЕР зал НУНО ключ\n$ключ\n РАСПОЛОЖЕНИЕ зал\n"
                    "@открыть\n НУЖНО ключ ИНВЕНТАР\n"}},
         {"s.scn:2:12: предупреждение: слово «нуно» после локации игра не читает: путь "
          "открыт всегда; может быть, «нужно»?",
          "s.scn:6:13: предупреждение: нет локации «инвентар»: условие проверит лишь, что "
          "предмет рядом; может быть, «инвентарь»?"}},
        {"needed item named by its name, not its label",
         {{"s.scn", "#зал\n СЕВЕР зал НУЖНО ключик\n$ключ\n ИМЯ ключик\n РАСПОЛОЖЕНИЕ зал\n"}},
         {"s.scn:2:18: ошибка: нет предмета с меткой «ключик»: так зовут предмет «$ключ», а "
          "здесь нужна его метка"}},
        {"action conditions naming nothing",
         {{"s.scn", "#зал\n@открыть\n НУЖНО клюк ИНАЧЕ шум\n$ключ\n РАСПОЛОЖЕНИЕ зал\n"}},
         {"s.scn:3:8: ошибка: нет предмета «клюк»; может быть, «ключ»?",
          "s.scn:3:19: ошибка: после «иначе» нужно действие, а «шум» не действие"}},
        {"unclosed quote inside a description",
         {{"s.scn", "#зал\n Описание\n  \"Тут \" \"темно\n Конец\n"}},
         {"s.scn:3:10: ошибка: непарные кавычки: текст не закрыт на своей строке"}},
        {"duplicate label, with a note at the first",
         {{"s.scn", "#зал\n$нож\n#зал\n"}},
         {"s.scn:3:2: ошибка: метка «зал» повторяется", "s.scn:1:2: примечание: здесь первая запись «#зал»"}},
        {"labels equal in their first 31 letters",
         {{"s.scn", "#" + std::string(31, 'a') + "b\n#" + std::string(31, 'a') + "c\n"}},
         {"s.scn:2:2: ошибка: метка «" + std::string(31, 'a') +
              "» повторяется (метки сравниваются по первым 31 букве)",
          "s.scn:1:2: примечание: здесь первая запись «#" + std::string(31, 'a') + "»",
          "s.scn:1:2: предупреждение: метка длиннее 31 буквы: игра знает её как «" +
              std::string(31, 'a') + "»"}},
        {"missing include",
         {{"s.scn", "^нет.scn\n#зал\n"}},
         {"s.scn:1:1: ошибка: не могу подключить файл «нет.scn» (его нет, имя длиннее 127 "
          "знаков, файл подключает сам себя или вложенность больше 16)"}},
        {"caret inside a description",
         {{"s.scn", "#зал\n Описание\n  \"см. ^ниже\"\n Конец\n"}},
         {"s.scn:3:8: ошибка: «^» внутри текста: остаток строки читается как имя "
          "подключаемого файла",
          // the include takes the rest of the line, its closing quote too
          "s.scn:3:3: ошибка: непарные кавычки: текст не закрыт на своей строке",
          "s.scn:3:8: ошибка: не могу подключить файл «ниже\"» (его нет, имя длиннее 127 "
          "знаков, файл подключает сам себя или вложенность больше 16)"}},
        {"every load error of a file, reading on past each as a compiler does",
         {{"s.scn", "#зал\n\"нет\n^нет.scn\n#зал\n$нож\n$нож\n \"a\n#кухня\n ЮГ зол\n"}},
         {"s.scn:2:1: ошибка: непарные кавычки: текст не закрыт на своей строке",
          "s.scn:3:1: ошибка: не могу подключить файл «нет.scn» (его нет, имя длиннее 127 "
          "знаков, файл подключает сам себя или вложенность больше 16)",
          "s.scn:4:2: ошибка: метка «зал» повторяется", "s.scn:1:2: примечание: здесь первая запись «#зал»",
          "s.scn:6:2: ошибка: метка «нож» повторяется", "s.scn:5:2: примечание: здесь первая запись «$нож»",
          "s.scn:7:2: ошибка: непарные кавычки: текст не закрыт на своей строке",
          "s.scn:9:5: ошибка: нет локации «зол»; может быть, «зал»?"}},
        {"missing continuation file",
         {{"s.scn", "#зал\n СЕВЕР ПРОДОЛЖЕНИЕ нет.scn\n"}},
         {"s.scn:2:20: ошибка: нет файла продолжения «нет.scn» (он ищется в рабочей папке "
          "игры и в папке сценария)"}},
        {"continuation files are checked too",
         {{"s.scn", "#зал\n СЕВЕР ПРОДОЛЖЕНИЕ b.scn\n"}, {"b.scn", "#двор\n ЮГ зол\n"}},
         {"b.scn:2:5: ошибка: нет локации «зол»"}},
        {"error inside an included file, at its own line",
         {{"s.scn", "#зал\n СЕВЕР кухня\n^b.scn\n"}, {"b.scn", "#кухня\n ЮГ зол\n"}},
         {"b.scn:2:5: ошибка: нет локации «зол»; может быть, «зал»?"}},
        {"action line naming an item by a name an earlier item also has",
         {{"s.scn", "#зал\n$ключ\n ИМЯ ключик\n РАСПОЛОЖЕНИЕ зал\n$отмычка\n ИМЯ ключик\n"
                    " РАСПОЛОЖЕНИЕ зал\n@открыть\n НУЖНО ключик ИНВЕНТАРЬ\n"}},
         {"s.scn:9:8: предупреждение: «ключик» здесь — предмет «$ключ», хотя так зовут и "
          "«$отмычка»: строки действий находят первый по порядку"}},
        {"a word that is one item's label, found first as an earlier item's name",
         {{"s.scn", "#зал\n$пленник\n ИМЯ \"купец\"\n РАСПОЛОЖЕНИЕ зал\n$купец\n РАСПОЛОЖЕНИЕ зал\n"
                    " СВОЙСТВО цена купец\n@торг\n НУЖНО купец\n ДЕЙСТВИЕ пленник ПРЕВРАЩАЕТСЯ купец\n"}},
         {"s.scn:7:16: предупреждение: «купец» здесь — предмет «$пленник» (по имени), а не "
          "«$купец»: слово ищется по меткам и именам предметов по порядку",
          "s.scn:9:8: предупреждение: «купец» здесь — предмет «$пленник» (по имени), а не "
          "«$купец»: слово ищется по меткам и именам предметов по порядку",
          "s.scn:10:32: предупреждение: «купец» здесь — предмет «$пленник» (по имени), а не "
          "«$купец»: слово ищется по меткам и именам предметов по порядку"}},
        {"names the player cannot type: capital letters, unless the item answers in small ones",
         {{"s.scn", "#зал\n ПЕРЕХОД \"Дверь\" зал\n$клинок\n ИМЯ \"Нож\"\n РАСПОЛОЖЕНИЕ зал\n"
                    "$ключ\n ИМЯ \"Ключ\"\n ИМЯ \"ключ\"\n РАСПОЛОЖЕНИЕ зал\n$нож\n ИМЯ \"Нож\"\n"
                    " РАСПОЛОЖЕНИЕ зал\n"}},
         {"s.scn:2:10: предупреждение: имя перехода «Дверь» с большой буквы: игрок его так не "
          "наберёт (набранные слова читаются маленькими буквами); напишите «дверь»",
          "s.scn:4:6: предупреждение: имя предмета «Нож» с большой буквы: игрок его так не "
          "наберёт (набранные слова читаются маленькими буквами); напишите «нож»"}},
        {"words outside quotes in a text block",
         {{"s.scn", "#зал\n Описание\n  \"Тут\" темно.\n  \"Тихо.\"\n Конец\n"}},
         {"s.scn:3:9: предупреждение: «темно.» в блоке «описание» без кавычек: игра напечатает "
          "такие слова маленькими буквами и без пробелов; возьмите текст в кавычки"}},
        {"a condition or its other way where the game does not read them",
         {{"s.scn", "#зал\n север кухня спрятано нужно ключ\n юг кухня нужно ключ спрятано иначе зал\n"
                    "#кухня\n$ключ\n расположение кухня\n"}},
         {"s.scn:2:23: предупреждение: «нужно» не сразу после локации игра не читает: путь "
          "открыт всегда",
          "s.scn:3:31: предупреждение: «иначе» не сразу после предмета игра не читает: без "
          "«ключ» путь закрыт"}},
        {"words after a continuation's file name",
         {{"s.scn", "#зал\n север продолжение b.scn нужно ключ\n юг продолжение b.scn спрятано\n"},
          {"b.scn", "#двор\n"}},
         {"s.scn:2:26: предупреждение: «нужно» после имени файла продолжения игра не читает: "
          "путь открыт всегда"}},
        {"a second place and an earlier use line are void",
         {{"s.scn", "#зал\n СЕВЕР кухня\n#кухня\n$нож\n РАСПОЛОЖЕНИЕ зал\n РАСПОЛОЖЕНИЕ кухня\n"
                    " ИСПОЛЬЗОВАТЬ зал\n ИСПОЛЬЗОВАТЬ кухня\n"}},
         {"s.scn:6:2: предупреждение: второе «расположение» игра не читает: предмет «$нож» "
          "начинает игру там, где велит строка 5",
          "s.scn:7:2: предупреждение: строку игра не читает: предмет «$нож» используется только "
          "там, где велит последняя строка «использовать» (строка 8)"}},
        {"label of a location and an item on an action line",
         {{"s.scn", "#зал\n#лампа\n СЕВЕР зал\n$лампа\n РАСПОЛОЖЕНИЕ зал\n"
                    "@зажечь\n НУЖНО лампа\n ДЕЙСТВИЕ лампа ИСЧЕЗАЕТ\n"}},
         {"s.scn:7:8: предупреждение: «лампа» — и локация, и предмет: строка читается как "
          "условие «игрок в локации «лампа»»",
          "s.scn:8:11: предупреждение: «лампа» — и локация, и предмет: строка читается как "
          "локация, и следующие строки «действие» не выполняются",
          "s.scn:2:1: предупреждение: локация «#лампа» недостижима: к ней не ведёт ни выход, "
          "ни переход из «#зал»"}},
        {"item verbs shadowed by a built-in command and by an action",
         {{"s.scn", "#зал\n$мяч\n РАСПОЛОЖЕНИЕ зал\n ДЕЙСТВИЕ поднять\n ДЕЙСТВИЕ пнуть\n@пнуть\n"}},
         {"s.scn:4:11: предупреждение: глагол «поднять» — слово языка: игра поймёт его сама, "
          "и правило предмета «$мяч» не сработает",
          "s.scn:5:11: предупреждение: глагол «пнуть» — метка действия «@пнуть»: игрок "
          "запустит действие, а не правило «$мяч»"}},
        {"keyword typo, and a description without its end",
         {{"s.scn", "#зал\n ВОСОК зал\n Описание\n  \"Тут светло.\"\n СЕВЕР зал\n"}},
         {"s.scn:2:2: предупреждение: неизвестное слово «восок»; может быть, «восток»?",
          "s.scn:3:2: предупреждение: блок «описание» не закрыт словом «конец»: строка 5 с "
          "«север» будет напечатана как его текст"}},
        {"bad effect word, and a place named after the keyword",
         {{"s.scn", "#зал\n$нож\n РАСПОЛОЖЕНИЕ зал\n ДЕЙСТВИЕ точить\n ПОЯВЛЯЕТСЯ нож ЛОКАЦИЯ\n"
                    "@бросить\n ДЕЙСТВИЕ нож ЛОКАЦЯ\n"}},
         {"s.scn:5:17: ошибка: «локация» здесь — не место игрока: предмет «$нож» уйдёт в место "
          "с именем «локация»; чтобы он оказался у игрока, не пишите место",
          "s.scn:7:15: ошибка: непонятно, что сделать с предметом: «локаця» — не «исчезает», "
          "«локация», «инвентарь», «превращается» и не локация; может быть, «локация»?",
          "s.scn:6:1: предупреждение: действие «@бросить»: «бросить» — встроенная команда, "
          "набрав её, игрок действие не запустит"}},
        {"quoted texts too long or starting with a head character",
         {{"s.scn", "#зал\n Описание\n  \"" + longText + "\"\n  \"#1\"\n Конец\n СЕВЕР зал\n"}},
         {"s.scn:3:3: предупреждение: текст длиннее 127 знаков (130): в игре он будет обрезан",
          "s.scn:4:3: предупреждение: текст «#1» начинается с «#»: на нём запись кончается, "
          "и он не печатается",
          "s.scn:4:3: предупреждение: текст «#1» обрывает запись «#зал»: дальше игра её не "
          "читает (пропадает «север» в строке 6)"}},
        {"a quoted line above silences the warnings of the next",
         {{"s.scn", "#зал\n \"не проверять\"\n ВОСОК зал\n ВОСОК зал\n"}},
         {"s.scn:4:2: предупреждение: неизвестное слово «восок»; может быть, «восток»?"}},
    };
    // The array converts to the span that ExpectEach takes, and the cases run in the order
    // written.
    ExpectEach(cases);
}

// A file with more errors than anyone reads shows the first hundred and says
// there are more.
TEST_F(CheckerTest, AtMostAHundredErrorsOfAFile) {
    std::string text = "#зал\n";
    // Each "\"x" opens a quote and never closes it, so each of these lines is one error.
    for (int i = 0; i < 150; ++i) text += "\"x\n";
    Write("s.scn", ScenarioBytes(text));
    const std::vector<std::string> all = Formatted(CheckScenario("s.scn"));
    // 101 entries: the first hundred errors, plus one note saying more were left out.
    ASSERT_EQ(all.size(), 101u);
    EXPECT_EQ(all[0], "s.scn:2:1: ошибка: непарные кавычки: текст не закрыт на своей строке");
    EXPECT_EQ(all[99], "s.scn:101:1: ошибка: непарные кавычки: текст не закрыт на своей строке");
    EXPECT_EQ(all[100], "s.scn:102:1: примечание: больше 100 ошибок в файле: остальные не показаны");
}

// A text held in memory is checked as it would be saved under its name: its
// includes come from that name's folder, its diagnostics name it, and no
// file is written anywhere.
TEST_F(CheckerTest, TextInMemory) {
    fs::create_directory("game");
    // The include sits in game/, next to the name the text is checked under, and not in the
    // working folder. Its error has to name it as game/part.scn.
    Write("game/part.scn", ScenarioBytes("#кухня\n ЮГ зол\n"));
    // The lines are Windows-1251 strings without line ends, one per scenario line; "^part.scn" is
    // plain ASCII and so needs no conversion.
    const std::vector<std::string> lines = {WinFromUtf8("#зал"), WinFromUtf8(" СЕВЕР кухня"),
                                            WinFromUtf8(" ВОСТОК погреб"), "^part.scn"};
    const Report report = CheckText(lines, "game/s.scn");
    EXPECT_TRUE(report.ran);
    // The columns follow the text as given: " ВОСТОК погреб" has погреб at column 9.
    EXPECT_EQ(Formatted(report),
              (std::vector<std::string>{
                  "game/s.scn:3:9: ошибка: нет локации «погреб»",
                  "game/part.scn:2:5: ошибка: нет локации «зол»; может быть, «зал»?"}));
    // The checked name is only used to name the text: no s.scn appears in game/.
    EXPECT_FALSE(fs::exists("game/s.scn"));
    // The folder still holds only part.scn, so the check wrote nothing there.
    EXPECT_EQ(std::distance(fs::directory_iterator("game"), {}), 1);
    EXPECT_EQ(Formatted(CheckText({WinFromUtf8("#зал"), " \"x"}, "t.scn")),
              (std::vector<std::string>{
                  "t.scn:2:2: ошибка: непарные кавычки: текст не закрыт на своей строке"}));
}

// A game in progress is set aside while the checker reads another, and goes
// on as it was.
TEST_F(CheckerTest, GameInProgressIsLeftAsItWas) {
    Write("play.scn", ScenarioBytes("#зал\n СЕВЕР кухня\n#кухня\n$нож\n РАСПОЛОЖЕНИЕ кухня\n"));
    // Two heads with the same label make sure this check gives at least one diagnostic, so the
    // check really reads the file and does not stop early.
    Write("s.scn", ScenarioBytes("#двор\n#двор\n"));
    ASSERT_TRUE(LoadScenario("play.scn"));
    // Moving item 0 into the inventory makes the game state differ from a fresh load, so the
    // snapshot would catch a reload of play.scn as well as a loss of state.
    SetPlace(0, kCarriedPlace);
    GameSnapshot before;
    TakeSnapshot(before);
    // The game's state is read by the check of another scenario; after it, the state must come
    // back unchanged.
    EXPECT_FALSE(CheckScenario("s.scn").diagnostics.empty());
    EXPECT_TRUE(InState(before));
    // Besides the snapshot, the loaded file's name and the location table must still be
    // play.scn's.
    EXPECT_EQ(g.ScenarioFile, "play.scn");
    // Looking up кухня must give slot 2, as it did before the check.
    EXPECT_EQ(FindLocation(WinFromUtf8("кухня").c_str()), 2);
    // The test expects the first byte of that slot's Name to be zero; the check must not leave its
    // own data in the game's table.
    EXPECT_EQ(g.LocationTable[2].Name[0], '\0');
    // With no game loaded at all, a check must still work, and must leave no scenario text behind
    // it.
    ResetGameState();
    EXPECT_FALSE(CheckScenario("s.scn").diagnostics.empty());
    EXPECT_FALSE(HasScenarioText());
}

// Scenarios that play correctly, each once read differently by the checker
// than by the game: the checker now says what the game does.
TEST_F(CheckerTest, ReadsAsTheGamePlays) {
    // Each case is a scenario the game plays through without trouble; the expected list is what
    // the checker says of it. An empty list means nothing.
    const Case cases[] = {
        {"a transform by the property the action asked: the word names no item",
         {{"s.scn", "#кузница\n ПЕРЕХОД молот кузница\n$подкова\n ИМЯ \"подкова\"\n"
                    " РАСПОЛОЖЕНИЕ кузница\n СВОЙСТВО железное гвоздь\n$гвоздь\n ИМЯ \"гвоздь\"\n"
                    "@перековать\n НУЖНО ПРЕДМЕТ СВОЙСТВО железное\n"
                    " ДЕЙСТВИЕ ПРЕДМЕТ ПРЕВРАЩАЕТСЯ изделие\n"}},
         {}},
        {"without a property asked, such a word is still a mistake",
         {{"s.scn", "#кузница\n$подкова\n РАСПОЛОЖЕНИЕ кузница\n"
                    "@перековать\n ДЕЙСТВИЕ подкова ПРЕВРАЩАЕТСЯ изделие\n"}},
         {"s.scn:5:32: ошибка: нет предмета «изделие» (превратить по свойству нельзя: в "
          "действии нет «свойство»)"}},
        {"an item that starts carried, its place written as a text",
         {{"s.scn", "#зал\n$фонарь\n РАСПОЛОЖЕНИЕ \"#inve\"\n"}},
         {}},
        {"an exit on the line of the location's name",
         {{"s.scn", "#зал\n ИМЯ \"Зал\" СЕВЕР кухня\n#кухня\n"}},
         {}},
        {"an exit into a location of an included file",
         {{"s.scn", "#зал\n СЕВЕР кухня\n^part.scn\n"}, {"part.scn", "#кухня\n ЮГ зал\n"}},
         {}},
        {"only the first line of a way is taken, wherever it stands",
         {{"s.scn", "#зал\n ИМЯ \"Зал\" СЕВЕР кухня\n СЕВЕР сад\n#кухня\n#сад\n"}},
         {"s.scn:5:1: предупреждение: локация «#сад» недостижима: к ней не ведёт ни выход, "
          "ни переход из «#зал»"}},
        {"an item's rule moves the player by its first passage line only",
         {{"s.scn", "#зал\n#кухня\n#сад\n$лампа\n РАСПОЛОЖЕНИЕ зал\n ДЕЙСТВИЕ тереть\n"
                    " ПЕРЕХОД кухня\n ПЕРЕХОД сад\n"}},
         {"s.scn:3:1: предупреждение: локация «#сад» недостижима: к ней не ведёт ни выход, "
          "ни переход из «#зал»"}},
        {"an include shared by two parts: its warning names the part",
         {{"s.scn", "#зал\n СЕВЕР ПРОДОЛЖЕНИЕ \"two.scn\"\n^common.scn\n@звон2\n ДЕЙСТВИЕ звон\n"},
          {"two.scn", "#двор\n^common.scn\n"},
          {"common.scn", "@звон\n СОБЫТИЕ\n"}},
         {"common.scn:1:1: предупреждение: действие «@звон» ничто не запускает: это «событие», "
          "а его не называет ни локация, ни «иначе», ни «действие» (в сценарии «two.scn»)"}},
    };
    ExpectEach(cases);
}

// Files that are not code page 866 with CR LF line ends.
TEST_F(CheckerTest, FileForms) {
    // Raw file bytes, written unchanged, unlike Case's UTF-8 texts that go through ScenarioBytes.
    struct Bytes {
        const char* id;
        std::string bytes;
        std::vector<std::string> expected;
    };
    // A string literal here is in UTF-8 as the source is, so the first two cases write real UTF-8
    // bytes. The LF case erases byte 4 of "#зал\r\n…" (the CR after the four letters), which
    // leaves a lone LF at column 5.
    const Bytes cases[] = {
        {"UTF-8", "#зал\r\n ИМЯ \"Большой зал\"\r\n",
         {"s.scn:1:2: ошибка: файл в кодировке UTF-8, а сценарий пишется в кодировке 866"}},
        {"UTF-8 with a single letter", "#я\r\n",
         {"s.scn:1:2: ошибка: файл в кодировке UTF-8, а сценарий пишется в кодировке 866"}},
        {"LF line ends", ScenarioBytes("#зал\n СЕВЕР зал\n").erase(4, 1),
         {"s.scn:1:5: ошибка: строка кончается одним LF, без CR: игра прочтёт лишь первую "
          "строку каждой записи; сохраните файл с концами строк CR LF"}},
        {"Windows-1251", WinFromUtf8("#зал\r\n ИМЯ \"Уютный зал у моря\"\r\n"),
         {"s.scn:1:2: предупреждение: файл похож на текст в кодировке 1251, а сценарий "
          "пишется в кодировке 866"}},
    };
    for (const Bytes& c : cases) {
        SCOPED_TRACE(c.id);
        Write("s.scn", c.bytes);
        const std::vector<std::string> all = Formatted(CheckScenario("s.scn"));
        // Only the leading diagnostics, as many as expected, are compared; further ones that the
        // same bytes give are not checked. std::min keeps the slice in range when fewer came, and
        // the comparison then fails on the shorter list.
        EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + std::min(all.size(), c.expected.size())),
                  c.expected);
    }
}

// A text longer than the game reads is said where the cut falls, in the
// scenario or in an include; a text that fits says nothing of it.
TEST_F(CheckerTest, TextCutIsAnError) {
    // 23 characters: "#зал" (4) plus CR LF (2) is 6, and "  \"Тут светло.\"" (15) plus CR LF is
    // 17.
    const std::string room = ScenarioBytes("#зал\n  \"Тут светло.\"\n");  // 23 characters
    // 2 spaces, 2 quotes and 94 dots make 98, and CR LF brings the line to 100.
    const std::string line = ScenarioBytes("  \"" + std::string(94, '.') + "\"\n");  // 100
    std::string filler;
    for (int i = 0; i < 1100; ++i) filler += line;  // 110,000 characters, lines 3 to 1102
    const std::string cutMain =
        "s.scn:1002:77: ошибка: сценарий длиннее 99999 знаков, а игра читает не больше: "
        "с этого места не прочитано 10024 знаков";
    // `files` holds raw bytes for Write; `expected` is empty when no cut may be reported.
    const struct {
        const char* id;
        std::vector<std::pair<std::string, std::string>> files;  // name, bytes
        std::string expected;  // the cut's line, or none
    } cases[] = {
        {"in the scenario", {{"s.scn", room + filler}}, cutMain},
        {"in an include", {{"s.scn", room + ScenarioBytes("^inc.scn\n")}, {"inc.scn", filler}},
         "inc.scn:1000:77: ошибка: сценарий длиннее 99999 знаков, а игра читает не больше: "
         "с этого места не прочитано 10025 знаков"},
        {"within the limit", {{"s.scn", room + filler.substr(0, 99900)}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        for (const auto& [name, bytes] : c.files) Write(name, bytes);
        const std::vector<std::string> all = Formatted(CheckScenario("s.scn"));
        // Only the first diagnostic that mentions the limit is taken; any other diagnostics the
        // files give are ignored here.
        const auto cut = std::find_if(all.begin(), all.end(), [](const std::string& d) {
            return d.find("длиннее 99999") != std::string::npos;
        });
        // An empty string stands for "no cut reported", which is what the "within the limit" case
        // expects.
        EXPECT_EQ(cut == all.end() ? std::string() : *cut, c.expected);
    }
}

// The example game has no error and no warning.
TEST_F(CheckerTest, ExampleGameIsClean) {
    // The examples folder becomes the working folder, so that lighthouse.scn finds its includes by
    // the relative names it uses.
    fs::current_path(MIRVOL_EXAMPLES);
    const Report report = CheckScenario("lighthouse.scn");
    EXPECT_TRUE(report.ran);
    // Notes are allowed; any warning or error fails the test and prints that diagnostic.
    for (const Diagnostic& d : report.diagnostics)
        EXPECT_EQ(d.severity, Severity::Note) << FormatDiagnostic(d);
    // Without locations the loop below would pass while checking nothing, so an empty graph stops
    // the test here.
    ASSERT_FALSE(report.graph.locations.empty());
    for (const auto& location : report.graph.locations) EXPECT_TRUE(location.reachable) << location.label;
}

// The program: diagnostics on standard output, and its exit status.
// Lines as the checker and the walkthrough check print them read back into
// the same diagnostics; other lines give none.
TEST(DiagnosticLineTest, ReadsBackWhatIsPrinted) {
    // One diagnostic of each severity. The second has colons in both its path and its message, so
    // reading a line back must not split on those colons.
    const Diagnostic kinds[] = {
        {"game.scn", 12, 9, Severity::Error, "нет локации «кухн»"},
        {"/tmp/a:b/inc.scn", 1, 1, Severity::Warning, "текст: с двоеточием"},
        {"game.walkthrough", 4, 1, Severity::Note, "примечание"}};
    // Formatting and then parsing must give back an equal diagnostic: file, line, column, severity
    // and text.
    for (const Diagnostic& d : kinds) EXPECT_EQ(ParseDiagnostic(FormatDiagnostic(d)), d);
    // Each of these fails for its own reason: a summary line, an empty line, no line and column, a
    // line that is not a number, and a severity word that is not one of the three.
    for (const char* other : {"1 checks passed, 1 failed", "", "game.scn: ошибка: нет строки",
                              "game.scn:x:1: ошибка: буква", "game.scn:3:1: замечание: иное"})
        EXPECT_EQ(ParseDiagnostic(other), std::nullopt) << other;
}

// The exit status is 0 when there is no error, 1 when any file checked has an error, and 2 when
// the files cannot be read or the arguments are not understood.
TEST_F(CheckerTest, ProgramExitStatus) {
    struct Run {
        const char* id;
        std::string args;
        int status;
        std::string output;
    };
    Write("good.scn", ScenarioBytes("#зал\n"));
    Write("bad.scn", ScenarioBytes("#зал\n СЕВЕР кухн\n"));
    // A name starting with "-" reads as an option, unless it comes after "--".
    Write("-bad.scn", ScenarioBytes("#зал\n СЕВЕР кухн\n"));
    const Run runs[] = {
        {"no error", "good.scn", 0, ""},
        {"an error", "good.scn bad.scn", 1, "bad.scn:2:8: ошибка: нет локации «кухн»\n"},
        {"a file that cannot be read", "none.scn", 2, "none.scn: ошибка: не открыть файл\n"},
        {"no file", "", 2, ""},
        {"an unknown option is no file name", "--bogus good.scn", 2, ""},
        {"a key without its value", "--map", 2, ""},
        {"a name after \"--\"", "-- -bad.scn", 1, "-bad.scn:2:8: ошибка: нет локации «кухн»\n"},
        {"the version", "--version", 0, "mirvol 3.0.0\n"},
        {"the usage on standard output", "--help | head -n 1", 0,
         "usage: mirvol-check [--map КАРТА.svg] ФАЙЛ...\n"},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.id);
        // The program path is quoted for the shell, and standard error goes to /dev/null, so
        // `output` is standard output only. Because the string runs in a shell, a run can pipe its
        // output, as in the "--help | head -n 1" case.
        const std::string command = "'" MIRVOL_CHECK "' " + r.args + " 2>/dev/null";
        // -1 is not among the expected statuses, so a status RunProgram never writes fails the
        // check.
        int status = -1;
        EXPECT_EQ(testing::RunProgram(command, &status), r.output);
        EXPECT_EQ(status, r.status);
    }
}

}  // namespace
}  // namespace mirvol::check
