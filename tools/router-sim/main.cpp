// A stand-in for the routers nobody here owns: sends their syslog and answers the
// monitor's discovery and check requests.
#include <csignal>
#include <cstdio>
#include <thread>

#include "RouterSimulator.h"
#include "SimOptions.h"

namespace {

// A signal handler receives nothing but the signal number, so it has to find the simulator through
// a global.
RouterSimulator* running = nullptr;

void StopOnSignal(int) {
    if (running) running->Stop();
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<SimOptions> options = SimOptions::Parse(argc, argv, error);
    // Asking for help is a success, on stdout with exit code 0. A bad option gives 2 and a failed
    // Open 1, both on stderr.
    if (!options && error.empty()) {
        std::fputs(SimOptions::Usage(), stdout);
        return 0;
    }
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), SimOptions::Usage());
        return 2;
    }
    RouterSimulator simulator(*options);
    if (!simulator.Open(error)) {
        std::fprintf(stderr, "router-sim: %s\n", error.c_str());
        return 1;
    }
    // Set before the handlers are installed, and after Open has succeeded.
    running = &simulator;
    std::signal(SIGINT, StopOnSignal);
    std::signal(SIGTERM, StopOnSignal);

    std::thread answering;
    // Answering gets its own thread so that SendSyslog can run on this one meanwhile.
    if (options->answer) answering = std::thread([&] { simulator.Answer(); });
    if (options->send) {
        simulator.SendSyslog();
        // With --answer the simulator is not stopped once the lines are sent: the join below waits
        // until Answer returns, and a signal can call Stop.
        if (!options->answer) simulator.Stop();
    }
    if (answering.joinable()) answering.join();
    if (!options->quiet) {
        std::printf("sent %llu log lines and %llu status reports from %d routers\n",
                    static_cast<unsigned long long>(simulator.LinesSent()),
                    static_cast<unsigned long long>(simulator.StatusSent()), options->routers);
    }
    return 0;
}
