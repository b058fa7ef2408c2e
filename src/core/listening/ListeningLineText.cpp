#include "core/listening/ListeningLineText.h"

#include <string_view>

#include "core/listening/HistoryNoteText.h"
#include "core/recording/UserText.h"

namespace {

constexpr std::string_view kJoin = " \u00b7 ";

// The key of the reason a port cannot be listened on and of its advice, if there is one.
struct FailureKeys {
    const char* reason;
    const char* advice;
};

FailureKeys KeysOf(ListenResult result) {
    switch (result) {
        case ListenResult::PermissionDenied:
            return {"ML_PermissionDenied", "ML_LowPortAdvice"};
        case ListenResult::PortInUse:
            return {"ML_PortInUse", "ML_BusyPortAdvice"};
        case ListenResult::InvalidPort:
            return {"ML_NotAPort", "ML_InvalidPortAdvice"};
        default:
            return {nullptr, nullptr};
    }
}

std::string WhereItListens(const ListeningState& state, const LanguageTable& language) {
    const std::string port = std::to_string(state.port);
    if (state.result == ListenResult::Opened) return UserText(language, "ML_Listening", {port});
    return UserText(language, "ML_CannotListen", {port}) +
           ListenFailureText(state.result, language);
}

void Add(std::string& line, const std::string& part) {
    if (part.empty()) return;
    line += kJoin;
    line += part;
}

void AddCount(std::string& line, uint64_t count, const LanguageTable& language, const char* key,
              std::string_view more = {}) {
    if (count == 0) return;
    Add(line, UserText(language, key, {std::to_string(count), more}));
}

}  // namespace

std::string ListenFailureText(ListenResult result, const LanguageTable& language) {
    const FailureKeys keys = KeysOf(result);
    if (!keys.reason) return {};
    return ": " + UserText(language, keys.reason) + ": " + UserText(language, keys.advice);
}

std::string ListeningLineText(const ListeningState& state, const LanguageTable& language) {
    std::string line = WhereItListens(state, language);
    Add(line, state.streamsWhere);
    Add(line, state.settingsProblem);
    AddCount(line, state.lostWhileBusy, language, "ML_LostWhileBusy");
    AddCount(line, state.oversized, language, "ML_Oversized", std::to_string(state.longestLine));
    for (const std::string& note : state.socketNotes) Add(line, note);
    Add(line, state.streamLosses);
    AddCount(line, state.beyondTable, language, "ML_BeyondTable", std::to_string(state.tableSlots));
    AddCount(line, state.removedEarly, language, "ML_RemovedEarly");
    Add(line, state.forwarding);
    Add(line, HistoryNoteText(state.history, language, kJoin));
    Add(line, state.rulePrograms);
    return line;
}
