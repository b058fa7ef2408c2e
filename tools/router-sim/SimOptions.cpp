#include "SimOptions.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

bool ReadNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= 0;
}

}  // namespace

const char* SimOptions::Usage() {
    return "usage: router-sim [options]\n"
           "  --target HOST        syslog destination address (127.0.0.1)\n"
           "  --port N             syslog destination port (514)\n"
           "  --routers N          number of routers, 1 to 255 (1)\n"
           "  --first-address A    address of the first router (127.0.0.2)\n"
           "  --rate R             log lines per second, all routers (100)\n"
           "  --duration S         seconds to run (10)\n"
           "  --count N            lines to send, then stop (no limit)\n"
           "  --burst              send as fast as possible\n"
           "  --seed N             seed of the line generator (1)\n"
           "  --status-interval S  seconds between status reports, 0 for none (5)\n"
           "  --line-size N        bytes per log line, 0 for a mix of 80/200/500 (0)\n"
           "  --answer             answer discovery and check requests on UDP 56415\n"
           "  --no-send            send no syslog (with --answer: only answer)\n"
           "  --quiet              print no summary\n"
           "Every log line ends in '#<sequence number>' so a receiver can count gaps.\n";
}

std::optional<SimOptions> SimOptions::Parse(int argc, char** argv, std::string& error) {
    SimOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--help") return std::nullopt;  // with no error: only the usage
        const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const auto number = [&](double& out) {
            const char* text = value();
            return text && ReadNumber(text, out);
        };
        const auto text = [&](std::string& out) {
            const char* given = value();
            if (given) out = given;
            return given != nullptr;
        };
        double n = 0;
        bool ok = true;
        if (flag == "--target") {
            ok = text(options.target);
        } else if (flag == "--first-address") {
            ok = text(options.firstAddress);
        } else if (flag == "--port") {
            ok = number(n) && n >= 1 && n <= 65535;
            options.port = static_cast<int>(n);
        } else if (flag == "--routers") {
            ok = number(n) && n >= 1 && n <= 255;
            options.routers = static_cast<int>(n);
        } else if (flag == "--rate") {
            ok = number(options.rate) && options.rate > 0;
        } else if (flag == "--duration") {
            ok = number(options.duration);
        } else if (flag == "--count") {
            ok = number(n);
            options.count = static_cast<uint64_t>(n);
        } else if (flag == "--seed") {
            ok = number(n);
            options.seed = static_cast<uint32_t>(n);
        } else if (flag == "--status-interval") {
            ok = number(options.statusInterval);
        } else if (flag == "--line-size") {
            ok = number(n) && n <= 1400;
            options.lineSize = static_cast<int>(n);
        } else if (flag == "--burst") {
            options.burst = true;
        } else if (flag == "--answer") {
            options.answer = true;
        } else if (flag == "--no-send") {
            options.send = false;
        } else if (flag == "--quiet") {
            options.quiet = true;
        } else {
            ok = false;
        }
        if (!ok) {
            error = "bad or incomplete option: " + std::string(flag);
            return std::nullopt;
        }
    }
    return options;
}
