// mirvol-check FILE...: checks scenarios before they are played and prints
// one diagnostic per line, "PATH:LINE:COLUMN: ошибка: TEXT".  Exit status 0
// when there is no error, 1 when there is, 2 when it cannot run.
#include <cstring>
#include <iostream>
#include <string>

#include "check/checker.h"

int main(int argc, char** argv) {
    using namespace mirvol::check;
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::cerr << "usage: mirvol-check FILE...\n"
                     "Проверяет сценарии и выводит ошибки, предупреждения и примечания\n"
                     "в виде ФАЙЛ:СТРОКА:СТОЛБЕЦ: вид: текст.\n";
        return 2;
    }
    bool errors = false;
    bool ran = true;
    for (int i = 1; i < argc; ++i) {
        const Report report = CheckScenario(argv[i]);
        for (const Diagnostic& d : report.diagnostics) std::cout << FormatDiagnostic(d) << '\n';
        errors = errors || report.HasErrors();
        ran = ran && report.ran;
    }
    std::cout.flush();
    if (!ran) return 2;
    return errors ? 1 : 0;
}
