// The programs' command lines: options until "--", values, and the errors
// that stop a program before it takes an option for a file.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "scenario/command_line.h"

namespace mirvol {
namespace {

// Options these tests accept: "--check" takes no value, and "--map" must have one (the second
// field is true). Any other argument that starts with a dash is reported as unknown, except help
// and version. A lone "-" is a name.
constexpr std::array<OptionSpec, 2> kKnown = {{{"--check"}, {"--map", true}}};

// Builds argv the way main would receive it, with a program name in slot zero and the test's
// arguments after it. The pointers point into args, which lives for the whole ReadCommandLine
// call.
CommandLine Read(std::vector<std::string> args) {
    std::vector<const char*> argv = {"program"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    return ReadCommandLine(static_cast<int>(argv.size()), argv.data(), kKnown);
}

// Reading stops at the first error. With "--bogus a.scn" no names are taken, while with "a.scn -x"
// the name before the bad option is already in names. "--map=" gives an empty value rather than
// MissingValue, and "--" ends the options, so a second "--" is a name.
TEST(CommandLineTest, OptionsNamesAndErrors) {
    using Options = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        std::vector<std::string> args;
        Options options;
        std::vector<std::string> names;
        // Error and errorArgument default to no error, so the cases that succeed list only their
        // arguments, options and names.
        CommandLineError error = CommandLineError::None;
        std::string errorArgument = "";
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{"a.scn", "--check", "b.scn"}, {{"--check", ""}}, {"a.scn", "b.scn"}},
        {{"--map", "m.svg", "a.scn"}, {{"--map", "m.svg"}}, {"a.scn"}},
        {{"--map=m.svg"}, {{"--map", "m.svg"}}, {}},
        {{"--map="}, {{"--map", ""}}, {}},
        {{"-", "--", "--check", "-x"}, {}, {"-", "--check", "-x"}},
        {{"--", "--"}, {}, {"--"}},
        {{"--bogus", "a.scn"}, {}, {}, CommandLineError::UnknownOption, "--bogus"},
        {{"a.scn", "-x"}, {}, {"a.scn"}, CommandLineError::UnknownOption, "-x"},
        {{"--bogus=1"}, {}, {}, CommandLineError::UnknownOption, "--bogus"},
        {{"--map"}, {}, {}, CommandLineError::MissingValue, "--map"},
        {{"--check=yes"}, {}, {}, CommandLineError::UnwantedValue, "--check"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + ' ';
        // The arguments joined by blanks are shown with any failure, so the failing row can be
        // identified.
        SCOPED_TRACE(shown);
        const CommandLine line = Read(c.args);
        EXPECT_EQ(line.options, c.options);
        EXPECT_EQ(line.names, c.names);
        EXPECT_EQ(line.error, c.error);
        EXPECT_EQ(line.errorArgument, c.errorArgument);
        // No row here asks for help or version, so both flags must stay false whether or not an
        // error was found.
        EXPECT_FALSE(line.help || line.version);
    }
}

// Help, given as "--help" or "-h", and version are recognised before "--" wherever they stand,
// even after a file name or a known option.
TEST(CommandLineTest, HelpAndVersionAreKnownEverywhere) {
    EXPECT_TRUE(Read({"--help"}).help);
    EXPECT_TRUE(Read({"a.scn", "-h"}).help);
    EXPECT_TRUE(Read({"--check", "--version"}).version);
    // After "--" they are names like any other.
    const CommandLine named = Read({"--", "--help", "--version"});
    EXPECT_FALSE(named.help || named.version);
    EXPECT_EQ(named.names, (std::vector<std::string>{"--help", "--version"}));
    EXPECT_EQ(VersionLine(), "mirvol 3.0.0");
}

// The text is the given program name, a colon, and a message chosen by the error kind. For
// "--check=1" it names only "--check", without its value.
TEST(CommandLineTest, ErrorTextNamesTheProgramAndTheOption) {
    EXPECT_EQ(CommandLineErrorText("mirvol-play", Read({"--bogus"})),
              "mirvol-play: неизвестный ключ --bogus");
    EXPECT_EQ(CommandLineErrorText("mirvol-check", Read({"--map"})),
              "mirvol-check: нет значения у ключа --map");
    EXPECT_EQ(CommandLineErrorText("mirvol", Read({"--check=1"})),
              "mirvol: ключ без значения: --check");
}

// What a program answers before its work, and where.
TEST(CommandLineTest, AnswersErrorsHelpAndVersion) {
    // A status of nullopt means the program should go on to its work, and a value is the exit
    // status to return.
    struct Case {
        std::vector<std::string> args;
        std::optional<int> status;
        std::string out;
        std::string err;
    };
    // An error wins over help in either order: status 2, with the message and then the usage on
    // err and nothing on out. Help alone prints the usage to out and gives 0.
    const Case cases[] = {
        {{"--bogus", "--help"}, 2, "", "prog: неизвестный ключ --bogus\nusage: prog\n"},
        {{"--help", "--bogus"}, 2, "", "prog: неизвестный ключ --bogus\nusage: prog\n"},
        {{"a.scn", "--help"}, 0, "usage: prog\n", ""},
        {{"--version"}, 0, "mirvol 3.0.0\n", ""},
        {{"--map", "m.svg", "a.scn"}, std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(AnswerCommandLine("prog", Read(c.args), "usage: prog\n", out, err), c.status);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err);
    }
}

// A repeated option keeps its last value, whichever form each one used. Called without a pointer,
// Has only asks whether the option appeared.
TEST(CommandLineTest, LastValueOfARepeatedOption) {
    std::string value;
    EXPECT_TRUE(Read({"--map", "a.svg", "--map=b.svg"}).Has("--map", &value));
    EXPECT_EQ(value, "b.svg");
    EXPECT_FALSE(Read({"a.scn"}).Has("--map"));
}

}  // namespace
}  // namespace mirvol
