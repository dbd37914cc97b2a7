#include "engine/errors.h"

#include <iterator>
#include <string>

#include "engine/cp1251.h"
#include "engine/output.h"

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
static_assert(std::size(kMessages) == kScriptErrorCount,
              "one message per script error code");

}  // namespace

std::string_view ScriptErrorText(int code) {
    if (code < 0 || code >= kScriptErrorCount) return {};
    return kMessages[code];
}

std::string_view FailureText() { return "Ошибка в программе"_cp; }

ScriptFailure::ScriptFailure(int code)
    : std::runtime_error(std::string(FailureText())), code_(code) {}

void ScriptError(int code) {
    ShowMessage(ScriptErrorText(code), "ERROR");
    throw ScriptFailure(code);
}

}  // namespace mirvol
