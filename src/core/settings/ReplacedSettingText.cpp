#include "core/settings/ReplacedSettingText.h"

#include <string_view>

#include "core/recording/UserText.h"
#include "core/text/FieldName.h"

namespace {

// The setup dialog's label of each value that can be replaced.
std::string_view LabelKeyOf(std::string_view valueName) {
    if (valueName == "Port") return "SP_LogPort";
    if (valueName == "TcpPort") return "SL_TcpPort";
    if (valueName == "TlsPort") return "SL_TlsPort";
    return "SP_Port";
}

std::string SentenceOf(const ReplacedSetting& setting, const LanguageTable& language) {
    return UserText(
        language, "SP_StoredPortBad",
        {FieldNameOfLabel(UserText(language, LabelKeyOf(setting.valueName))), setting.valueName,
         std::to_string(setting.stored), std::to_string(setting.used)});
}

}  // namespace

std::string ReplacedSettingText(const std::vector<ReplacedSetting>& replaced,
                                const LanguageTable& language) {
    std::string text;
    for (const ReplacedSetting& setting : replaced) {
        if (!text.empty()) text += " \xc2\xb7 ";
        text += SentenceOf(setting, language);
    }
    return text;
}
