/*
 * Defines KeywordTable, which pairs each spelling of a scenario keyword with its one-byte code.
 * The words are Windows-1251 byte strings made by the `_cp` literal, apart from the Latin
 * spellings. The table ends with a marker row holding an empty word and kw::TableEnd, which
 * ShowVocabulary stops at. A static_assert checks that the table's length matches kKeywordCount.
 */
#include "engine/keywords.h"

#include <iterator>

#include "engine/cp1251.h"

namespace mirvol {

// The trailing numbers mark every fifth row index. Because the vocabulary listing prints rows from
// kFirstVocabularyRow (26, "снизу") in table order, inserting or moving a row above it shifts what
// is listed. Several spellings share one code, for example "подключить" and "nodrop" both give
// kw::NoDrop.
const Keyword KeywordTable[] = {
    {"описание"_cp, kw::Description},      // 0
    {"комментарий"_cp, kw::Comment},
    {"иметь"_cp, kw::Have},
    {"имя"_cp, kw::Name},
    {"конецсценария"_cp, kw::EndOfScenario},
    {"конец"_cp, kw::End},                 // 5
    {"вещь"_cp, kw::Thing},
    {"расположение"_cp, kw::Placement},
    {"использовать"_cp, kw::UseAt},
    {"поднимается"_cp, kw::Takeable},
    {"превращение"_cp, kw::Transform},     // 10
    {"превращается"_cp, kw::Transform},
    {"исчезает"_cp, kw::Vanishes},
    {"спрятано"_cp, kw::Hidden},
    {"нужно"_cp, kw::Needed},
    {"переход"_cp, kw::Passage},           // 15
    {"действие"_cp, kw::Action},
    {"предмет"_cp, kw::Object},
    {"локация"_cp, kw::Here},
    {"иначе"_cp, kw::Otherwise},
    {"появляется"_cp, kw::Appears},        // 20
    {"свойство"_cp, kw::Property},
    {"продолжение"_cp, kw::Continuation},
    {"событие"_cp, kw::Event},
    {"ненужно"_cp, kw::NotNeeded},
    {"сверху"_cp, kw::Up},                 // 25
    {"снизу"_cp, kw::Down},
    {"подключить"_cp, kw::NoDrop},
    {"nodrop", kw::NoDrop},
    {"nohelp", kw::NoHelp},
    {"вверх"_cp, kw::Up},                  // 30
    {"вниз"_cp, kw::Down},
    {"выход"_cp, kw::Exit},
    {"exit", kw::Exit},
    {"смотреть"_cp, kw::Look},
    {"см"_cp, kw::Look},                   // 35
    {"се"_cp, kw::North},
    {"во"_cp, kw::East},
    {"за"_cp, kw::West},
    {"инвентарь"_cp, kw::Inventory},
    {"сумка"_cp, kw::Inventory},           // 40
    {"поднять"_cp, kw::Take},
    {"взять"_cp, kw::Take},
    {"бросить"_cp, kw::Drop},
    {"изучить"_cp, kw::Description},
    {"осмотреть"_cp, kw::Description},     // 45
    {"север"_cp, kw::North},
    {"запад"_cp, kw::West},
    {"юг"_cp, kw::South},
    {"восток"_cp, kw::East},
    {"помощь"_cp, kw::Help},               // 50
    {"", kw::TableEnd},
};
// 51 keyword rows plus the end marker make 52; a row added without raising kKeywordCount fails to
// compile.
static_assert(std::size(KeywordTable) == kKeywordCount + 1,
              "the keyword table and its row count must stay in step");

}  // namespace mirvol
