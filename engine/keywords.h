// The scenario language's keywords and their one-byte codes.
//
// Several spellings share a code and mean the same.  The row order is part
// of the language: the vocabulary listing prints rows kFirstVocabularyRow..
// to the end in this order.
#pragma once

#include <cstdint>
#include <string_view>

namespace mirvol {

// Keyword codes.  8, 13 and 21 are unused.
namespace kw {
constexpr std::uint8_t Description = 1;   // описание, изучить, осмотреть
constexpr std::uint8_t North = 2;         // север, се
constexpr std::uint8_t South = 3;         // юг
constexpr std::uint8_t East = 4;          // восток, во
constexpr std::uint8_t West = 5;          // запад, за
constexpr std::uint8_t Up = 6;            // вверх, сверху
constexpr std::uint8_t Down = 7;          // вниз, снизу
constexpr std::uint8_t Here = 9;          // локация
constexpr std::uint8_t EndOfScenario = 10;// конецсценария (same code as end of text)
constexpr std::uint8_t End = 11;          // конец
constexpr std::uint8_t Thing = 12;        // вещь (reserved)
constexpr std::uint8_t UseAt = 14;        // использовать
constexpr std::uint8_t Takeable = 15;     // поднимается
constexpr std::uint8_t Transform = 16;    // превращение, превращается
constexpr std::uint8_t Event = 17;        // событие
constexpr std::uint8_t NotNeeded = 18;    // ненужно
constexpr std::uint8_t Vanishes = 19;     // исчезает
constexpr std::uint8_t Action = 20;       // действие
constexpr std::uint8_t Needed = 22;       // нужно
constexpr std::uint8_t Object = 23;       // предмет
constexpr std::uint8_t Placement = 24;    // расположение
constexpr std::uint8_t Otherwise = 25;    // иначе
constexpr std::uint8_t Exit = 26;         // выход, exit
constexpr std::uint8_t Look = 27;         // смотреть, см
constexpr std::uint8_t Inventory = 28;    // инвентарь, сумка
constexpr std::uint8_t Take = 29;         // поднять, взять
constexpr std::uint8_t Drop = 30;         // бросить
constexpr std::uint8_t Passage = 31;      // переход
constexpr std::uint8_t Help = 32;         // помощь
constexpr std::uint8_t Name = 33;         // имя
constexpr std::uint8_t Comment = 34;      // комментарий
constexpr std::uint8_t Have = 35;         // иметь
constexpr std::uint8_t Appears = 36;      // появляется
constexpr std::uint8_t Property = 37;     // свойство
constexpr std::uint8_t Continuation = 38; // продолжение
constexpr std::uint8_t Hidden = 39;       // спрятано
constexpr std::uint8_t NoHelp = 201;      // nohelp
constexpr std::uint8_t NoDrop = 202;      // nodrop, подключить
constexpr std::uint8_t TableEnd = 255;    // the end marker row; never returned
}  // namespace kw

struct Keyword {
    std::string_view word;  // Windows-1251, small letters
    std::uint8_t code;
};

constexpr int kKeywordCount = 51;            // rows before the end marker
constexpr int kFirstVocabularyRow = 26;      // "снизу"

// kKeywordCount rows followed by the end marker {"", kw::TableEnd}.
extern const Keyword KeywordTable[kKeywordCount + 1];

}  // namespace mirvol
