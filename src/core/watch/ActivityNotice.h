#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/watch/RouterActivity.h"

// How insistently the desktop should show a notice, in the order of the desktop
// notification levels (low, normal).
enum class NoticeUrgency : uint8_t { Low, Normal };

// What the desktop is told when a router falls silent or is heard again: which router, in
// words a user recognises, and how urgent it is. A router gone quiet may mean a line down and
// deserves the user's eye; one that is back is only good news.
struct ActivityNotice {
    RouterActivity::Change change = RouterActivity::Change::None;
    // "gw-office (192.168.1.1)", or the address alone while no host name is known.
    std::string router;
    int64_t lastHeardMs = 0;
    NoticeUrgency urgency = NoticeUrgency::Low;

    // Nothing for Change::None: there is nothing to tell.
    static std::optional<ActivityNotice> Of(RouterActivity::Change change, std::string_view address,
                                            std::string_view hostName, int64_t lastHeardMs);
};
