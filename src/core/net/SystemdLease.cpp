#include "core/net/SystemdLease.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

#include "core/net/AsctimeText.h"
#include "core/net/Ipv4Address.h"
#include "core/net/TextFields.h"

namespace {

using std::chrono::seconds;

// Names are compared exactly and case counts: "m" is 60 seconds, "M" a month of 2629800, a twelfth
// of the 365.25-day year.
struct TimeUnit {
    std::string_view name;
    int64_t seconds;
};

// The units a lifetime is written with; a bare number is seconds.
constexpr std::array<TimeUnit, 12> kUnits = {{
    {"", 1},
    {"s", 1},
    {"sec", 1},
    {"m", 60},
    {"min", 60},
    {"h", 3600},
    {"hr", 3600},
    {"d", 86400},
    {"w", 604800},
    {"M", 2629800},
    {"month", 2629800},
    {"y", 31557600},
}};

// Far beyond any lease; keeps the sum of a damaged file from overflowing.
constexpr int64_t kMaxSpan = int64_t{1} << 40;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::optional<int64_t> UnitSeconds(std::string_view name) {
    for (const TimeUnit& unit : kUnits) {
        if (unit.name == name) {
            return unit.seconds;
        }
    }
    return std::nullopt;
}

// "86400", "1d", "23h 59min 59s". "infinity" and anything else give nothing.
std::optional<seconds> ParseTimeSpan(std::string_view text) {
    // Each round skips one space or reads digits with the unit directly behind them. "1d 2h" adds
    // 86400 and 7200 to 93600; "1 d" fails, because the "d" then has no digits.
    int64_t total = 0;
    size_t pos = 0;
    bool any = false;
    while (pos < text.size()) {
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        const size_t digitsStart = pos;
        while (pos < text.size() && IsDigit(text[pos])) {
            ++pos;
        }
        const size_t unitStart = pos;
        while (pos < text.size() && IsLetter(text[pos])) {
            ++pos;
        }
        int64_t count = 0;
        const auto unit = UnitSeconds(text.substr(unitStart, pos - unitStart));
        // A round without digits fails, which rejects "infinity" and also keeps the loop from
        // standing still on a character such as "-". The limit is divided by the unit instead of
        // multiplying the count, so the test itself cannot overflow.
        if (digitsStart == unitStart || !unit ||
            std::from_chars(text.data() + digitsStart, text.data() + unitStart, count).ec !=
                std::errc{} ||
            count > kMaxSpan / *unit) {
            return std::nullopt;
        }
        total += count * *unit;
        // Tested in every round: both summands are at most 2^40, so the sum fits before it is
        // compared.
        if (total > kMaxSpan) {
            return std::nullopt;
        }
        any = true;
    }
    // Tells a lifetime of "0", which is a span of zero seconds, from a blank text, which is none.
    return any ? std::optional<seconds>(total) : std::nullopt;
}

// The first line with the key wins. Only the first "=" splits the line, so a value may contain
// more of them.
std::optional<std::string_view> ValueOf(std::string_view text, std::string_view key) {
    for (const std::string_view line : SplitLines(text)) {
        const size_t equals = line.find('=');
        if (equals != std::string_view::npos && Trim(line.substr(0, equals)) == key) {
            return Trim(line.substr(equals + 1));
        }
    }
    return std::nullopt;
}

std::optional<std::string> AddressOf(std::string_view text, std::string_view key) {
    const auto value = ValueOf(text, key);
    if (!value || !ParseIpv4(*value)) {
        return std::nullopt;
    }
    return std::string(*value);
}

}  // namespace

std::optional<DhcpLease> ParseSystemdLease(std::string_view text,
                                           std::chrono::sys_seconds savedAt) {
    auto address = AddressOf(text, "ADDRESS");
    auto server = AddressOf(text, "SERVER_ADDRESS");
    const auto lifetimeText = ValueOf(text, "LIFETIME");
    const auto lifetime = lifetimeText ? ParseTimeSpan(*lifetimeText) : std::nullopt;
    // The order matters: the lifetime is dereferenced only after it is known to exist. Both the
    // start and the end must be showable.
    if (!address || !server || !lifetime || !IsShowableTime(savedAt) ||
        !IsShowableTime(savedAt + *lifetime)) {
        return std::nullopt;
    }
    return DhcpLease{std::move(*address), std::move(*server), savedAt, savedAt + *lifetime};
}
