/*
 * Builds the forwarding words of the listening line: a phrase for the state comes first, then the
 * waiting and dropped counts, each added only when above zero. An empty state phrase ends the work
 * early, so counts left over from a stopped run are not shown.
 */
#include "forward/ForwardStatusText.h"

#include "recording/UserText.h"

namespace {

std::string StateText(const ForwardStatus& status, const LanguageTable& language) {
    switch (status.state) {
        case ForwardStatus::State::Off:
            return "";
        case ForwardStatus::State::Refused:
            // A refused configuration shares the "off" wording but gives its reason, unlike
            // State::Off, which shows nothing.
            return UserText(language, "FL_Off", {status.reason});
        case ForwardStatus::State::Connecting:
            return UserText(language, "FL_Connecting", {status.target, status.transport});
        case ForwardStatus::State::Sending:
            return UserText(language, "FL_Sending", {status.target, status.transport});
        case ForwardStatus::State::Retrying:
            return UserText(language, "FL_Retrying",
                            {status.target, status.transport, status.reason,
                             std::to_string(status.retryInSeconds)});
    }
    return "";
}

}  // namespace

std::string ForwardStatusText(const ForwardStatus& status, const LanguageTable& language) {
    std::string text = StateText(status, language);
    if (text.empty()) return text;
    // What waits and what was lost matter most while the server is away: always shown then.
    if (status.waiting > 0) {
        // The two escaped bytes are a middle dot in UTF-8.
        text += " \xc2\xb7 " + UserText(language, "FL_Waiting", {std::to_string(status.waiting)});
    }
    if (status.dropped > 0) {
        text += " \xc2\xb7 " + UserText(language, "FL_Dropped", {std::to_string(status.dropped)});
    }
    return text;
}
