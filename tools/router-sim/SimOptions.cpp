/*
 * Turns the command line into a SimOptions and answers two questions about a router from it: how
 * far its clock is off, and whether it is silent at a given moment. Parse starts from the defaults
 * in the struct and goes through the arguments once, writing values straight into the options and
 * giving up at the first bad one. What depends on several options together is checked after that
 * loop. The two query methods rely on the ranges Parse has enforced.
 */
#include "SimOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// A hundred years either way: far enough for any skew, near enough for time_t arithmetic.
constexpr int64_t kLargestClockOffset = 100LL * 366 * 24 * 3600;

// Fractions and exponents pass, so "1e3" is 1000. Parse cuts the fraction off where it stores a
// whole number: "--routers 2.7" gives 2.
bool ReadNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= 0;
}

bool ReadWholeSeconds(const char* text, int64_t& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    // strtoll returns the nearest limit of its type for a number too large to hold. That lies far
    // outside the clock range, so such text is refused here too.
    return end != text && *end == '\0' && out >= -kLargestClockOffset && out <= kLargestClockOffset;
}

}  // namespace

// The defaults in brackets are written out by hand and have to be changed together with the
// initial values in SimOptions.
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
           "  --trends             status numbers that move through a day: packet counters\n"
           "                       growing along a daily curve, WAN rates their growth, ADSL\n"
           "                       speeds with rare steps, a drifting SNR margin (same --seed,\n"
           "                       same numbers); without it they are random\n"
           "  --day-length S       seconds of run that make one day of --trends, 1 or more (300)\n"
           "  --restart-every S    each router restarts every S seconds, its counters back near\n"
           "                       0; the routers' restarts spread over S (implies --trends)\n"
           "  --silent K[-L]:AFTER:FOR\n"
           "                       routers rtrK to rtrL send nothing (no lines, status or\n"
           "                       answers) from AFTER seconds into the run for FOR seconds;\n"
           "                       the others carry their share of --rate; may be repeated\n"
           "  --clock-offset S     the routers' header times are S seconds ahead, behind if\n"
           "                       negative (0)\n"
           "  --clock-spread S     their offsets spread evenly from S behind to S ahead of\n"
           "                       --clock-offset, rtr0 the furthest behind (0)\n"
           "Every log line ends in '#<sequence number>' so a receiver can count gaps.\n";
}

// An option given twice keeps its last value, except --silent, which adds a spell each time. A
// failed read may leave a half-set field behind, which does no harm because the options are then
// dropped.
std::optional<SimOptions> SimOptions::Parse(int argc, char** argv, std::string& error) {
    SimOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        // This takes effect as soon as it is reached: a bad option before it is still reported,
        // one after it is not looked at.
        if (flag == "--help") return std::nullopt;  // with no error: only the usage
        // Moves i on to the value, so that the loop does not take it for a flag; call it once per
        // option. The next argument counts as the value even if it starts with a dash, which lets
        // "--clock-offset -30" work. After the last argument it gives null and i stays.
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
            // ReadNumber lets 0 through, so the options that cannot be 0 test for it themselves.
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
        } else if (flag == "--trends") {
            options.trends = true;
        } else if (flag == "--day-length") {
            // StatusDrift divides by the day length, so 0 must not get through.
            ok = number(options.dayLength) && options.dayLength >= 1;
        } else if (flag == "--restart-every") {
            ok = number(options.restartEvery);
            // Restarts exist only in the drifting numbers, not in the random ones. Even
            // "--restart-every 0" turns the trends on.
            options.trends = true;
        } else if (flag == "--silent") {
            const char* given = value();
            const std::optional<SilentSpell> spell =
                given ? SilentSpell::Parse(given) : std::nullopt;
            if (spell) options.silences.push_back(*spell);
            ok = spell.has_value();
        } else if (flag == "--clock-offset") {
            const char* given = value();
            ok = given && ReadWholeSeconds(given, options.clockOffset);
        } else if (flag == "--clock-spread") {
            const char* given = value();
            // A negative spread would turn the order round and put rtr0 furthest ahead.
            ok = given && ReadWholeSeconds(given, options.clockSpread) && options.clockSpread >= 0;
        } else {
            ok = false;
        }
        if (!ok) {
            // The text must not be empty, as main tells a bad option from --help by it.
            error = "bad or incomplete option: " + std::string(flag);
            return std::nullopt;
        }
    }
    // This waits until all arguments are read because --routers may follow --silent. Numbers start
    // at 0, so with 3 routers the last is rtr2 and "1-3" is refused. Testing the last router is
    // enough, since the first is never above it.
    for (const SilentSpell& spell : options.silences) {
        if (spell.lastRouter >= options.routers) {
            error = "--silent names a router past the last one";
            return std::nullopt;
        }
    }
    return options;
}

int64_t SimOptions::ClockOffsetOf(int routerIndex) const {
    // A single router has no spread to share, and the division below would be 0 by 0.
    if (routers == 1) return clockOffset;
    const double share = static_cast<double>(routerIndex) / (routers - 1);
    // Maps the share from 0..1 to -1..1. With 5 routers, offset 10 and spread 60, rtr0 gets 10 -
    // 60 = -50, rtr1 10 - 30 = -20, rtr2 10 and rtr4 70.
    return clockOffset + std::llround(clockSpread * (2 * share - 1));
}

// Spells may overlap, as one that covers the moment is enough; with none given the answer is
// false.
bool SimOptions::SilentAt(int routerIndex, double seconds) const {
    return std::any_of(silences.begin(), silences.end(), [&](const SilentSpell& spell) {
        return spell.Covers(routerIndex, seconds);
    });
}
