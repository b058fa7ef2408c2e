/*
 * Looks the value name up in the label pairs, where the first match wins, and passes its label
 * text through FieldNameOfLabel.
 */
#include "core/recording/SettingFieldName.h"

#include "core/recording/UserText.h"
#include "core/text/FieldName.h"

std::string SettingFieldName(const std::string& valueName, FieldLabelKeys labels,
                             const LanguageTable& language) {
    for (const auto& [name, labelKey] : labels) {
        if (name == valueName) {
            return FieldNameOfLabel(UserText(language, labelKey)) + " (" + valueName + ")";
        }
    }
    return valueName;
}
