/*
 * Turns a script error code into its Windows-1251 message, shows it in a box captioned "ERROR" and
 * throws a ScriptFailure carrying the code. Before showing the box, ScriptErrorAt stores the place
 * and the code in the shared state `g`. They stay there for LastErrorPlace and LastErrorCode until
 * ForgetErrorPlace sets the code back to -1. PlaceOfToken finds where the last token began: in the
 * loaded scenario text, or else in the typed command line.
 */
#include "engine/errors.h"

#include <cstring>
#include <iterator>
#include <string>

#include "engine/cp1251.h"
#include "engine/output.h"
#include "engine/state.h"

namespace mirvol {

namespace {

constexpr std::string_view kMessages[] = {
    "Синтаксическая ошибка"_cp,
    "Непарные кавычки"_cp,
    "Это не выражениеt"_cp,
    "Предполагается символ равенства"_cp,
    "Не переменная"_cp,
    "Таблица меток переполнена"_cp,
    "Дублирование меток"_cp,
    "Неопределенная метка"_cp,
    "Ошибка в операторе действие"_cp,
    "Не могу загрузить библиотеку"_cp,
    "Уровень вложенности цикла FOR слишком велик"_cp,
    "NEXT не соответствует FOR"_cp,
    "Уровень вложенности GOSUB слишком велик"_cp,
    "Файл не найден"_cp,
    "Слишком много переменных"_cp,
    "Переменная не определена"_cp,
    "Функция заданна неверно"_cp,
    "Нехватает разделителя"_cp,
    "Неизвестный предмет"_cp,
};
// The message table is indexed by code, so its length must equal kScriptErrorCount; a message
// added without raising the count does not compile.
static_assert(std::size(kMessages) == kScriptErrorCount,
              "one message per script error code");

}  // namespace

std::string_view ScriptErrorText(int code) {
    // Codes outside the table, such as the loader's 100..102, give an empty message rather than
    // reading past the table.
    if (code < 0 || code >= kScriptErrorCount) return {};
    return kMessages[code];
}

std::string_view FailureText() { return "Ошибка в программе"_cp; }

ScriptFailure::ScriptFailure(int code)
    : std::runtime_error(std::string(FailureText())), code_(code) {}

void ScriptError(int code) { ScriptErrorAt(code, PlaceOfToken()); }

void ScriptErrorAt(int code, const std::optional<SourcePlace>& place) {
    // The place is stored in `g` first, so the pointer handed to the box points at storage that
    // outlives the box and the throw.
    g.LastErrorPlace = place;
    g.LastErrorCode = code;
    ShowMessageAt(ScriptErrorText(code), "ERROR", g.LastErrorPlace ? &*g.LastErrorPlace : nullptr);
    throw ScriptFailure(code);
}

std::optional<SourcePlace> PlaceOfToken() {
    const char* p = g.TokenStart;
    if (!p) return std::nullopt;
    const char* text = g.ScenarioText.get();
    // The `<=` accepts a token starting at the terminating zero, that is, at the very end of the
    // text. The scenario text is tried before the command line.
    if (text && p >= text && p <= text + std::strlen(text))
        return PlaceInText(g.Sources, text, static_cast<int>(p - text));
    const char* line = g.CommandLine;
    if (line && p >= line && p <= line + std::strlen(line))
        return SourcePlace{kCommandFile, 1, static_cast<int>(p - line) + 1, {}};
    return std::nullopt;
}

const std::optional<SourcePlace>& LastErrorPlace() { return g.LastErrorPlace; }
int LastErrorCode() { return g.LastErrorCode; }

void ForgetErrorPlace() {
    g.LastErrorPlace.reset();
    g.LastErrorCode = -1;
}

}  // namespace mirvol
