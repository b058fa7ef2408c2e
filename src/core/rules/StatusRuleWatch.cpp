#include "core/rules/StatusRuleWatch.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "core/text/AsciiCase.h"

namespace {

std::optional<double> Number(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<bool> Compare(const std::string& text, bool below, double limit) {
    const auto value = Number(text);
    if (!value) return std::nullopt;
    return below ? *value < limit : *value > limit;
}

bool NoWanAddress(const std::string& address) {
    return address.empty() || address == "0.0.0.0";
}

// A line in data mode: what routers report for an ADSL line that is up.
bool AdslUp(const std::string& state) {
    return EqualsIgnoringCase(state, "SHOWTIME") || EqualsIgnoringCase(state, "UP");
}

}  // namespace

std::optional<bool> StatusRuleWatch::HoldsNow(const RouterStatus& status,
                                              const RouterState& before) const {
    const bool adsl = status.adsl.present != 0;
    switch (condition.watch) {
        case StatusWatch::SnrMarginBelow:
            if (!adsl) return std::nullopt;
            return Compare(status.adsl.snrMargin, true, condition.limit);
        case StatusWatch::AttenuationAbove:
            if (!adsl) return std::nullopt;
            return Compare(status.adsl.loopAtten, false, condition.limit);
        case StatusWatch::AdslNotUp:
            if (!adsl || status.adsl.state.empty()) return std::nullopt;
            return !AdslUp(status.adsl.state);
        case StatusWatch::WanAddressChanged:
            // An event, not a state: it holds for the one report that brings the new address.
            if (NoWanAddress(status.wan.ipAddress)) return std::nullopt;
            return !before.wanAddress.empty() && before.wanAddress != status.wan.ipAddress;
        case StatusWatch::WanDown:
            return NoWanAddress(status.wan.ipAddress);
        case StatusWatch::TxRateAbove:
            return Compare(status.wan.txRate, false, condition.limit);
        case StatusWatch::RxRateAbove:
            return Compare(status.wan.rxRate, false, condition.limit);
    }
    return std::nullopt;
}

StatusRuleWatch::Change StatusRuleWatch::Update(const std::string& router,
                                                const RouterStatus& status) {
    if (condition.router && *condition.router != router) return Change::None;
    RouterState& state = routers[router];
    const std::optional<bool> holds = HoldsNow(status, state);
    if (!NoWanAddress(status.wan.ipAddress)) state.wanAddress = status.wan.ipAddress;
    if (!holds || *holds == state.holds) return Change::None;
    state.holds = *holds;
    if (condition.watch == StatusWatch::WanAddressChanged) {
        // The change is told once; the next report only resets the watch.
        return state.holds ? Change::Started : Change::None;
    }
    return state.holds ? Change::Started : Change::Ended;
}

bool StatusRuleWatch::Holds(const std::string& router) const {
    const auto found = routers.find(router);
    return found != routers.end() && found->second.holds;
}
