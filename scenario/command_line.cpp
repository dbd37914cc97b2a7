/*
 * Parses the arguments against a table of known options and turns the result into the program's
 * first answer. ReadCommandLine collects names and options and stops at the first bad option,
 * recording the error and the option's name. AnswerCommandLine then either writes the error and
 * usage (status 2), writes usage or the version line (status 0), or answers nothing so the caller
 * goes on.
 */
#include "scenario/command_line.h"

#include <algorithm>

namespace mirvol {

// MIRVOL_VERSION must expand to a string literal, since it is joined to "mirvol " at compile time.
std::string_view VersionLine() { return "mirvol " MIRVOL_VERSION; }

bool CommandLine::Has(std::string_view name, std::string* value) const {
    bool found = false;
    // The loop does not stop at a match, so a repeated option answers the value given last.
    for (const auto& [option, given] : options) {
        if (option != name) continue;
        found = true;
        if (value) *value = given;
    }
    return found;
}

CommandLine ReadCommandLine(int argc, const char* const* argv, std::span<const OptionSpec> known) {
    CommandLine line;
    const auto fail = [&](CommandLineError error, std::string_view argument) {
        line.error = error;
        line.errorArgument = argument;
        return line;
    };
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // A lone "-", any argument not starting with '-', and every argument after "--" are taken
        // as names.
        if (!options || argument.size() < 2 || argument[0] != '-') {
            line.names.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            options = false;
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        // Help and version are checked before the table, on the whole argument, so "--help=x" is
        // not help.
        if (argument == "--help" || argument == "-h") {
            line.help = true;
            continue;
        }
        if (argument == "--version") {
            line.version = true;
            continue;
        }
        const auto knownOption = std::find_if(known.begin(), known.end(),
                                       [&](const OptionSpec& s) { return s.name == name; });
        // Only names starting with "--" are accepted, even when a short name appears in the table.
        if (knownOption == known.end() || name.substr(0, 2) != "--")
            return fail(CommandLineError::UnknownOption, name);
        if (!knownOption->takesValue) {
            if (equals != std::string_view::npos) return fail(CommandLineError::UnwantedValue, name);
            line.options.emplace_back(name, "");
        } else if (equals != std::string_view::npos) {
            // A value comes from "--name=value" or from the next argument, which is taken even
            // when it starts with '-'; the index skips it.
            line.options.emplace_back(name, argument.substr(equals + 1));
        } else if (i + 1 < argc) {
            line.options.emplace_back(name, argv[++i]);
        } else {
            return fail(CommandLineError::MissingValue, name);
        }
    }
    return line;
}

std::string CommandLineErrorText(std::string_view program, const CommandLine& line) {
    std::string text(program);
    switch (line.error) {
    case CommandLineError::None:
        return text;
    case CommandLineError::UnknownOption:
        text += ": неизвестный ключ ";
        break;
    case CommandLineError::MissingValue:
        text += ": нет значения у ключа ";
        break;
    case CommandLineError::UnwantedValue:
        text += ": ключ без значения: ";
        break;
    }
    return text + line.errorArgument;
}

std::optional<int> AnswerCommandLine(std::string_view program, const CommandLine& line,
                                     std::string_view usage, std::ostream& out, std::ostream& err) {
    // An error wins over help, and help wins over version.
    if (line.error != CommandLineError::None) {
        err << CommandLineErrorText(program, line) << '\n' << usage;
        err.flush();
        return 2;
    }
    if (line.help) out << usage;
    else if (line.version) out << VersionLine() << '\n';
    else return std::nullopt;
    out.flush();
    return 0;
}

}  // namespace mirvol
