#include <QApplication>

#include <cstdio>

#include "core/app/CommandLine.h"
#include "core/app/RuntimeFolder.h"
#include "gui/app/CMonitorApp.h"

int main(int argc, char* argv[]) {
    // Answered before Qt starts, so that --help and --version open no window, need no display
    // and leave the settings alone.
    const CommandLine commandLine = CommandLine::Parse({argv + 1, argv + argc});
    if (commandLine.What() != CommandLine::Action::RunMonitor) {
        std::fputs(commandLine.Message().c_str(), commandLine.IsError() ? stderr : stdout);
        return commandLine.ExitCode();
    }
    SettleRuntimeFolder();
    QApplication application(argc, argv);
    QApplication::setApplicationName("quolmar-syslog");
    CMonitorApp monitor;
    return monitor.Run();
}
