/*
 * Builds one line of text from a ForwardStatus. The state gives the opening words, and the counts
 * and troubles that are set follow it, each behind a middle dot. An empty state text ends the work
 * at once, so a status that is Off shows none of its counts or troubles.
 */
#include "core/forward/ForwardStatusText.h"

#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/recording/UserText.h"

namespace {

std::string StateText(const ForwardStatus& status, const LanguageTable& language) {
    switch (status.state) {
        case ForwardStatus::State::Off:
            return "";
        case ForwardStatus::State::Refused:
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
    // Reached only by a value that is no enumerator; it then reads like Off.
    return "";
}

// The separator goes before a name once something has been joined, so "a" and "b" give "a, b" and
// an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// What is wrong with the spool or the key, said for as long as it lasts.
std::string SpoolAndKeyText(const ForwardStatus& status, const LanguageTable& language) {
    std::string text;
    // The arguments are views, some into std::to_string temporaries. Those live until the call to
    // add ends, so the text must be built here and the views not kept.
    const auto add = [&](const char* key, std::initializer_list<std::string_view> arguments) {
        text += " \xc2\xb7 " + UserText(language, key, arguments);
    };
    if (status.unwritten > 0)
        add("FL_Unwritten", {std::to_string(status.unwritten), status.unwrittenReason});
    if (!status.spoolSetAsideAs.empty())
        add("FL_SpoolSetAside", {status.spoolSetAsideAs, std::to_string(status.lostToDamage)});
    if (!status.notRegularFiles.empty())
        add("FL_NotRegularFiles", {Joined(status.notRegularFiles)});
    if (!status.openKeyFile.empty()) add("FL_KeyOpenToOthers", {status.openKeyFile});
    return text;
}

}  // namespace

std::string ForwardStatusText(const ForwardStatus& status, const LanguageTable& language) {
    std::string text = StateText(status, language);
    if (text.empty()) return text;
    // What waits and what was lost matter most while the server is away: always shown then.
    if (status.waiting > 0) {
        text += " \xc2\xb7 " + UserText(language, "FL_Waiting", {std::to_string(status.waiting)});
    }
    if (status.dropped > 0) {
        text += " \xc2\xb7 " + UserText(language, "FL_Dropped", {std::to_string(status.dropped)});
    }
    return text + SpoolAndKeyText(status, language);
}
