// The command lines of the programs, read the same way by all of them.
//
// An argument that begins with '-' (but is not "-" alone) is an option until
// "--", which ends the options: everything after it is a name, so a file
// whose name begins with '-' can be given.  "--help" (or "-h") and
// "--version" are known to every program.  An option that takes a value is
// written "--name VALUE" or "--name=VALUE".  An option the program does not
// know is an error; it never becomes a file name.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirvol {

// The version every program reports for "--version": "mirvol 3.0.0".
std::string_view VersionLine();

// An option a program takes besides "--help" and "--version".
struct OptionSpec {
    std::string_view name;  // "--map"
    bool takesValue = false;
};

enum class CommandLineError {
    None,
    UnknownOption,  // `errorArgument` is the option as written
    MissingValue,   // `errorArgument` is the option that needs it
    UnwantedValue,  // "--flag=VALUE" for an option that takes none
};

struct CommandLine {
    bool help = false;
    bool version = false;
    // The program's own options in the order given: name and value ("" for
    // an option without one).
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> names;  // the arguments that are not options
    CommandLineError error = CommandLineError::None;
    std::string errorArgument;

    // Whether the option was given; its last value in `value` when asked.
    bool Has(std::string_view name, std::string* value = nullptr) const;
};

// Reads argv[1..argc-1] against the options `known`.  Reading stops at the
// first error.
CommandLine ReadCommandLine(int argc, const char* const* argv, std::span<const OptionSpec> known);

// The error as a line for standard error (UTF-8), with the program's name:
// "mirvol-play: неизвестный ключ --foo".
std::string CommandLineErrorText(std::string_view program, const CommandLine& line);

// What every program does first: for a line in error, that error and the
// usage on `err`, answering 2; for "--help" the usage, for "--version" the
// version line, on `out`, answering 0; nothing for a line to work on.
std::optional<int> AnswerCommandLine(std::string_view program, const CommandLine& line,
                                     std::string_view usage, std::ostream& out, std::ostream& err);

}  // namespace mirvol
