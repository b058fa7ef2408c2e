/*
 * Turns the arguments into one action and the complete text that goes with it. Each argument is
 * matched against the known options, and help or version is chosen only once the whole list has
 * passed. Nothing is printed here: the caller gets the text in the returned object.
 */
#include "core/app/CommandLine.h"

#include <optional>
#include <string_view>

#include "core/app/AppInfo.h"

namespace {

// Printed before any language file or setting is read, so in English, the language of the
// option names themselves.
std::string HelpText() {
    const std::string name(AppInfo::ExecutableName());
    return "Usage: " + name +
           " [--help | --version]\n"
           "A desktop monitor for the syslog messages of routers on the local network.\n"
           "Without arguments it opens its window (or shows the one already running).\n"
           "\n"
           "  -h, --help     print this help and exit\n"
           "      --version  print the version and exit\n";
}

std::string VersionText() {
    return std::string(AppInfo::ExecutableName()) + " " + std::string(AppInfo::Version()) + "\n";
}

std::string RefusalText(std::string_view argument) {
    const std::string name(AppInfo::ExecutableName());
    return name + ": unknown argument '" + std::string(argument) + "'\nTry '" + name +
           " --help' for the arguments it takes.\n";
}

std::optional<CommandLine::Action> KnownOption(std::string_view argument) {
    if (argument == "--help" || argument == "-h") return CommandLine::Action::PrintHelp;
    if (argument == "--version") return CommandLine::Action::PrintVersion;
    return std::nullopt;
}

}  // namespace

CommandLine CommandLine::Parse(std::span<const char* const> arguments) {
    // Still empty after the loop only when there were no arguments, which is what starts the
    // monitor.
    std::optional<Action> first;
    for (const char* argument : arguments) {
        const std::optional<Action> known = KnownOption(argument);
        // Returns even when a known option came before: `--help x` is refused with x named, while
        // `--version --help` passes and prints the version.
        if (!known) return CommandLine(Action::Refuse, RefusalText(argument));
        if (!first) first = known;
    }
    if (!first) return CommandLine(Action::RunMonitor, "");
    if (*first == Action::PrintHelp) return CommandLine(Action::PrintHelp, HelpText());
    return CommandLine(Action::PrintVersion, VersionText());
}
