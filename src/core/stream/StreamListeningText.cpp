/*
 * Builds two pieces of the listening line from parts that may each be empty. Every part goes
 * through Add, which skips empty ones, so callers need not test whether a listener or a count has
 * anything to say. No part at all gives an empty string.
 */
#include "core/stream/StreamListeningText.h"

#include <optional>
#include <string_view>

#include "core/listen/StreamListenText.h"
#include "core/listening/ListeningLineText.h"
#include "core/recording/UserText.h"
#include "core/syslog/StreamFramer.h"

namespace {

constexpr std::string_view kJoin = " \u00b7 ";

// The separator goes in only before a second or later part, so the line neither starts nor ends
// with one.
void Add(std::string& line, const std::string& part) {
    if (part.empty()) return;
    if (!line.empty()) line += kJoin;
    line += part;
}

// One listener: its port, or why it does not listen there.
std::string OneListener(const std::optional<ListenResult>& result, uint16_t port,
                        const char* listeningKey, const char* cannotKey,
                        const LanguageTable& language) {
    // No result means the port is 0 and the listener was left closed, which is no failure and gets
    // no words.
    if (!result) return {};
    const std::string number = std::to_string(port);
    if (*result == ListenResult::Opened) return UserText(language, listeningKey, {number});
    return UserText(language, cannotKey, {number}) + ListenFailureText(*result, language);
}

}  // namespace

std::string StreamListenersWhere(const StreamListenCheck& check, const StreamOpenResult& opened,
                                 const LanguageTable& language) {
    std::string line;
    Add(line,
        OneListener(opened.tcp, check.config.tcpPort, "SL_ListeningTcp", "SL_CannotTcp", language));
    // A file problem replaces the plain failure text: the TLS result is merely Failed then, while
    // the problem can say what was wrong.
    if (opened.tlsProblem) {
        Add(line, UserText(language, "SL_TlsOff",
                           {StreamListenProblemText(*opened.tlsProblem, language)}));
    } else {
        Add(line, OneListener(opened.tls, check.config.tlsPort, "SL_ListeningTls", "SL_CannotTls",
                              language));
    }
    Add(line, StreamListenOffText(check, language));
    if (opened.tlsKeyOpenToOthers) {
        Add(line, UserText(language, "FL_KeyOpenToOthers", {check.config.keyFile}));
    }
    return line;
}

std::string StreamListenersLosses(const StreamCounts& counts, const LanguageTable& language) {
    std::string line;
    // A count of 0 adds nothing, so with 3 refused and 0 cut only the refusals appear.
    const auto count = [&](uint64_t n, const char* key, std::string_view more = {}) {
        if (n) Add(line, UserText(language, key, {std::to_string(n), more}));
    };
    count(counts.refused, "SL_Refused");
    // The view points into a temporary string, which lives until this call has returned; count
    // must not keep it for later.
    count(counts.cutFrames, "SL_CutFrames", std::to_string(StreamFramer::kLongestFrame));
    count(counts.brokenFrames, "SL_BrokenFrames");
    count(counts.idleCloses, "SL_IdleCloses");
    count(counts.handshakeFailures, "SL_HandshakeFailures");
    count(counts.lostLines, "SL_LostLines");
    return line;
}
