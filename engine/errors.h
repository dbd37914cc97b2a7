// Scenario errors: a numbered message in a box, then the work in progress
// is abandoned by a ScriptFailure that unwinds to whoever started it (the
// editor's run, or the game window's command).
#pragma once

#include <optional>
#include <stdexcept>
#include <string_view>

#include "engine/sourcemap.h"

namespace mirvol {

namespace err {
constexpr int Syntax = 0;            // "Синтаксическая ошибка"
constexpr int UnpairedQuotes = 1;    // "Непарные кавычки"
constexpr int TableFull = 5;         // "Таблица меток переполнена"
constexpr int DuplicateLabel = 6;    // "Дублирование меток"
constexpr int UndefinedLabel = 7;    // "Неопределенная метка"
constexpr int BadAction = 8;         // "Ошибка в операторе действие"
constexpr int CannotInclude = 9;     // "Не могу загрузить библиотеку"
constexpr int NestingTooDeep = 12;   // "Уровень вложенности GOSUB слишком велик"
constexpr int FileNotFound = 13;     // "Файл не найден"
// The loader's own failures: a box with the caption "Error", no script error.
constexpr int NoMemory = 100;        // "No Memory"
constexpr int CannotRead = 101;      // "Error Loading"
constexpr int NoLocations = 102;     // "Нет локаций"
}  // namespace err

constexpr int kScriptErrorCount = 19;

// Whether a code is a script error's (one of the table), not a load failure's.
constexpr bool IsScriptErrorCode(int code) { return code >= 0 && code < kScriptErrorCount; }

// The message of a code, Windows-1251; empty for a code outside the table.
std::string_view ScriptErrorText(int code);

// "Ошибка в программе", Windows-1251.
std::string_view FailureText();

class ScriptFailure : public std::runtime_error {
public:
    explicit ScriptFailure(int code);
    int code() const { return code_; }

private:
    int code_;
};

// Shows the message box (caption "ERROR"), then throws ScriptFailure.
// The error is located at the token read last (see PlaceOfToken): the box
// carries that place (MessagePlace() while it is shown) and it stays in
// LastErrorPlace() afterwards.
[[noreturn]] void ScriptError(int code);

// As ScriptError, at a place the caller knows (none: no place).
[[noreturn]] void ScriptErrorAt(int code, const std::optional<SourcePlace>& place);

// The place of the first character of the token read last: in the scenario
// text by the loader's source map, in the typed command as "команда", line
// 1.  None when the token was read from elsewhere (an action's own text).
std::optional<SourcePlace> PlaceOfToken();

// The place and the code of the last script error or load failure, until
// the next load or command; the code is -1 when there was none.
const std::optional<SourcePlace>& LastErrorPlace();
int LastErrorCode();
void ForgetErrorPlace();

}  // namespace mirvol
