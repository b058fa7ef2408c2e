#pragma once

#include <span>
#include <string>

// What the program's arguments ask for. --help and --version are answered before any window
// or settings exist; everything else is refused, Qt's own platform arguments included (the
// environment, QT_QPA_PLATFORM and the like, chooses those).
class CommandLine {
  public:
    enum class Action { RunMonitor, PrintHelp, PrintVersion, Refuse };

    // `arguments` without the program's own name. The first of --help and --version decides;
    // a single unknown argument refuses them all.
    static CommandLine Parse(std::span<const char* const> arguments);

    Action What() const { return action_; }

    // The text to print: the help or the version for stdout, the refusal for stderr; empty
    // when the monitor runs.
    const std::string& Message() const { return message_; }

    // 0, or 2 when an argument was refused.
    int ExitCode() const { return action_ == Action::Refuse ? 2 : 0; }

    // Whether Message() belongs on stderr.
    bool IsError() const { return action_ == Action::Refuse; }

  private:
    CommandLine(Action action, std::string message)
        : action_(action), message_(std::move(message)) {}

    Action action_;
    std::string message_;
};
