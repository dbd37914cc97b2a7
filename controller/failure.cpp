#include "controller/failure.h"

#include <string>

#include "engine/cp1251.h"
#include "engine/errors.h"
#include "engine/output.h"

namespace mirvol {

std::string_view AppTitleUtf8() { return "Мирвол"; }
std::string_view AppTitle() { return "Мирвол"_cp; }

std::string FailureMessage(std::exception_ptr error) {
    // A script error carries the program's own text; what a library throws
    // (a stream's, the file system's, the allocator's) is no text for a
    // player, who gets the program's.
    std::string text(FailureText());
    try {
        std::rethrow_exception(error);
    } catch (const ScriptFailure& e) {
        text = e.what();
    } catch (...) {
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
