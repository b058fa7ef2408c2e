#include "core/recording/RecordingNotice.h"

#include "core/recording/UserText.h"

namespace {

// One line has a text of its own: the languages differ in how they count.
std::string CountedText(const LanguageTable& language, const char* manyKey, const char* oneKey,
                        const WrittenLines& written) {
    return UserText(language, written.lines == 1 ? oneKey : manyKey,
                    {std::to_string(written.lines), written.ip, written.path});
}

}  // namespace

std::string SavedNotice(const LanguageTable& language, const WrittenLines& saved) {
    return CountedText(language, "RF_SavedNotice", "RF_SavedNoticeOne", saved);
}

std::string TimeLimitNotice(const LanguageTable& language, const WrittenLines& recorded) {
    return CountedText(language, "RF_LimitNotice", "RF_LimitNoticeOne", recorded);
}
