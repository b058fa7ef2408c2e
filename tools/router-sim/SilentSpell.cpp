/*
 * Reads a silent spell from its text and tests whether a router and a moment fall inside it. Parse
 * cuts the text at its first two colons and hands the pieces to ReadRouters and ReadSeconds, which
 * fail unless a number uses up its whole piece. A spell that Parse returns has its routers in
 * order and a length above zero.
 */
#include "SilentSpell.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace {

constexpr int kLastRouterNumber = 254;

bool ReadWhole(std::string_view text, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

bool ReadSeconds(std::string_view text, double& out) {
    const std::string copy(text);  // strtod needs the end of the number marked
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    // Given no text, strtod leaves end at the start, which is also the end of an empty copy, hence
    // the separate test.
    return !copy.empty() && end == copy.c_str() + copy.size() && out >= 0;
}

bool ReadRouters(std::string_view text, SilentSpell& spell) {
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        if (!ReadWhole(text, spell.firstRouter)) return false;
        spell.lastRouter = spell.firstRouter;
    } else if (!ReadWhole(text.substr(0, dash), spell.firstRouter) ||
               !ReadWhole(text.substr(dash + 1), spell.lastRouter)) {
        return false;
    }
    return spell.firstRouter >= 0 && spell.firstRouter <= spell.lastRouter &&
           spell.lastRouter <= kLastRouterNumber;
}

}  // namespace

bool SilentSpell::Covers(int routerIndex, double seconds) const {
    // The end is left out: a spell after 10 for 5 covers 10 up to, but not including, 15.
    return routerIndex >= firstRouter && routerIndex <= lastRouter && seconds >= after &&
           seconds < after + length;
}

std::optional<SilentSpell> SilentSpell::Parse(std::string_view text) {
    const size_t first = text.find(':');
    const size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    SilentSpell spell;
    // "2-4:10:5" splits into "2-4", "10" and "5". A third colon would stay in the last piece and
    // make it fail.
    if (!ReadRouters(text.substr(0, first), spell) ||
        !ReadSeconds(text.substr(first + 1, second - first - 1), spell.after) ||
        !ReadSeconds(text.substr(second + 1), spell.length) || spell.length <= 0) {
        return std::nullopt;
    }
    return spell;
}
