#include "core/listening/HistoryNoteText.h"

#include <vector>

#include "core/recording/UserText.h"

namespace {

std::string StateText(const HistoryNote& note, const LanguageTable& language) {
    switch (note.state) {
        case HistoryNote::State::PausedDiskFull:
            return UserText(language, "HL_Paused",
                            {note.reason, std::to_string(note.notKept), note.databasePath});
        case HistoryNote::State::Failed:
            return UserText(language, "HL_Failed", {note.reason});
        case HistoryNote::State::Writing:
        case HistoryNote::State::Off:
            break;
    }
    // Lines lost to a write error while the writer goes on.
    return note.notKept == 0 ? std::string()
                             : UserText(language, "HL_NotKept", {std::to_string(note.notKept)});
}

}  // namespace

std::string HistoryNoteText(const HistoryNote& note, const LanguageTable& language,
                            std::string_view join) {
    std::vector<std::string> parts;
    if (std::string state = StateText(note, language); !state.empty()) {
        parts.push_back(std::move(state));
    }
    if (!note.setAsidePath.empty()) {
        parts.push_back(UserText(language, "HL_SetAside", {note.databasePath, note.setAsidePath}));
    }
    if (note.notHandedOver != 0) {
        parts.push_back(
            UserText(language, "HL_NotHandedOver", {std::to_string(note.notHandedOver)}));
    }
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += join;
        text += part;
    }
    return text;
}
