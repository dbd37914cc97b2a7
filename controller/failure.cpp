#include "controller/failure.h"

#include <stdexcept>

#include "engine/cp1251.h"
#include "engine/errors.h"
#include "engine/output.h"

namespace mirvol {

std::string_view AppTitleUtf8() { return "Мирвол"; }
std::string_view AppTitle() { return "Мирвол"_cp; }

std::string FailureMessage(std::exception_ptr error) {
    std::string text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = FailureText();
    }
    return text + ".";
}

bool RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (...) {
        ShowFailure(FailureMessage(std::current_exception()), AppTitle());
        return false;
    }
}

}  // namespace mirvol
