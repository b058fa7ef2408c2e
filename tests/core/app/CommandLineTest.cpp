/*
 * Checks how arguments become an action, an exit code and a message. A table of argument lists
 * runs through one parameterised test, and three single tests look at the wording of the version,
 * the help and the refusal.
 */
#include "core/app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/AppInfo.h"

namespace {

using Action = CommandLine::Action;

// The arguments come without the program's own name, just as main leaves out argv[0].
CommandLine ParseArguments(const std::vector<const char*>& arguments) {
    return CommandLine::Parse(arguments);
}

struct ArgumentsCase {
    const char* name;
    std::vector<const char*> arguments;
    Action action;
};

class CommandLineActions : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLineActions, ChoosesTheFirstKnownOptionAndRefusesAnyUnknownOne) {
    const CommandLine line = ParseArguments(GetParam().arguments);
    EXPECT_EQ(line.What(), GetParam().action);
    // Only a refusal ends with 2; help and version count as success.
    EXPECT_EQ(line.ExitCode(), GetParam().action == Action::Refuse ? 2 : 0);
    EXPECT_EQ(line.IsError(), GetParam().action == Action::Refuse);
    // A message is expected in every case but the one where the monitor runs, as main prints it
    // and leaves.
    EXPECT_EQ(line.Message().empty(), GetParam().action == Action::RunMonitor);
}

// Between two known options the first wins, but an unknown one anywhere refuses the whole line:
// --help followed by --verbose is refused, not answered with the help. The names become part of
// the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, CommandLineActions,
    testing::Values(ArgumentsCase{"None", {}, Action::RunMonitor},
                    ArgumentsCase{"Help", {"--help"}, Action::PrintHelp},
                    ArgumentsCase{"ShortHelp", {"-h"}, Action::PrintHelp},
                    ArgumentsCase{"Version", {"--version"}, Action::PrintVersion},
                    ArgumentsCase{"VersionThenHelp", {"--version", "--help"}, Action::PrintVersion},
                    ArgumentsCase{"HelpThenVersion", {"-h", "--version"}, Action::PrintHelp},
                    // Qt's own arguments are not taken: the environment chooses the platform.
                    ArgumentsCase{"QtPlatform", {"-platform", "offscreen"}, Action::Refuse},
                    ArgumentsCase{"UnknownAfterHelp", {"--help", "--verbose"}, Action::Refuse},
                    ArgumentsCase{"NearMiss", {"--versions"}, Action::Refuse},
                    ArgumentsCase{"Empty", {""}, Action::Refuse},
                    ArgumentsCase{"LoneDash", {"-"}, Action::Refuse}),
    [](const testing::TestParamInfo<ArgumentsCase>& info) { return info.param.name; });

TEST(CommandLine, VersionIsTheBuildsVersionOnOneLine) {
    EXPECT_EQ(ParseArguments({"--version"}).Message(),
              "quolmar-syslog " + std::string(AppInfo::Version()) + "\n");
    // Without this, an empty version would pass the comparison above.
    EXPECT_FALSE(AppInfo::Version().empty());
}

TEST(CommandLine, HelpNamesEveryOption) {
    const std::string help = ParseArguments({"--help"}).Message();
    for (const char* option : {"--help", "-h", "--version"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

TEST(CommandLine, RefusalNamesTheFirstUnknownArgument) {
    // The known option in front must not hide the unknown one, and the message stops at the first
    // of the two unknown ones.
    const std::string message = ParseArguments({"--help", "--bogus", "--other"}).Message();
    EXPECT_NE(message.find("'--bogus'"), std::string::npos) << message;
    EXPECT_EQ(message.find("--other"), std::string::npos) << message;
}

}  // namespace
