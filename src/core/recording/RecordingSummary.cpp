/*
 * Walks the store's routers and joins a short text for each recording one, up to the named limit,
 * then adds a count of the rest. A time limit is shown as what remains of it at the caller's
 * `now`.
 */
#include "core/recording/RecordingSummary.h"

#include <cstdio>

#include "core/recording/UserText.h"
#include "core/store/CRouterStore.h"

namespace {

// Routers named on the line; further ones are only counted, so that the line stays short.
constexpr int kNamedRouters = 3;

std::string RouterText(const RouterRecord& router, const LanguageTable& language,
                       RecordClock::time_point now) {
    if (router.timeLimited != 1) {
        return UserText(language, "RF_NoLimitLine", {router.ipAddress, router.recordFile});
    }
    return UserText(language, "RF_LimitLine",
                    {router.ipAddress, router.recordFile, TimeLeftText(router.recordEnd - now)});
}

}  // namespace

std::string TimeLeftText(RecordClock::duration left) {
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(left).count();
    // A limit already passed shows as zero, not as a negative time.
    const long long total = seconds > 0 ? seconds : 0;
    char text[32];
    // 3725 seconds give 1:02:05, and 59.2 seconds, rounded up to 60, give 1:00.
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                      total % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    }
    return text;
}

std::string RecordingSummary(const CRouterStore& store, const LanguageTable& language,
                             RecordClock::time_point now) {
    std::string line;
    int recording = 0;
    for (int slot = 0; slot < store.RouterCount(); ++slot) {
        const RouterRecord& router = store.Router(slot);
        if (router.recording != 1) continue;
        // Counting goes on past the named ones: with five recording, three are named and the count
        // added below is 2.
        if (++recording > kNamedRouters) continue;
        if (!line.empty()) line += "; ";
        line += RouterText(router, language, now);
    }
    if (recording > kNamedRouters) {
        line +=
            "; " + UserText(language, "RF_MoreLine", {std::to_string(recording - kNamedRouters)});
    }
    return line;
}
