/*
 * Turns a change in a router's activity into the notice to show: nothing for no change, otherwise
 * a label for the router, the time it was last heard as given, and normal urgency for silence
 * alone.
 */
#include "core/watch/ActivityNotice.h"

namespace {

std::string RouterLabel(std::string_view address, std::string_view hostName) {
    // A router configured without a name often sends its address as the host field.
    if (hostName.empty() || hostName == address) return std::string(address);
    std::string label(hostName);
    label.append(" (").append(address).append(")");
    return label;
}

}  // namespace

std::optional<ActivityNotice> ActivityNotice::Of(RouterActivity::Change change,
                                                 std::string_view address,
                                                 std::string_view hostName, int64_t lastHeardMs) {
    if (change == RouterActivity::Change::None) return std::nullopt;
    const NoticeUrgency urgency =
        change == RouterActivity::Change::WentSilent ? NoticeUrgency::Normal : NoticeUrgency::Low;
    // The label is a string of its own, so the notice may outlive the views passed in.
    return ActivityNotice{change, RouterLabel(address, hostName), lastHeardMs, urgency};
}
