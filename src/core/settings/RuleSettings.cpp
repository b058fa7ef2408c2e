#include "core/settings/RuleSettings.h"

#include <optional>

namespace {

std::string ValueName(size_t index) {
    return "Rule" + std::to_string(index + 1);
}

std::string TextOf(const RegValue& value) {
    std::string text = value.data;
    // The terminating NUL and whatever a hand-made value has after it.
    const size_t end = text.find('\0');
    if (end != std::string::npos) text.resize(end);
    return text;
}

}  // namespace

std::vector<std::string> RuleSettings::Read(const IRegistry& registry) {
    std::vector<std::string> texts;
    while (true) {
        const std::optional<RegValue> value =
            registry.ReadValue(kRulesKey, ValueName(texts.size()));
        if (!value) return texts;
        texts.push_back(TextOf(*value));
    }
}

bool RuleSettings::Write(IRegistry& registry, const std::vector<std::string>& texts) {
    // No rules where there never were any: the settings file stays as it was.
    if (texts.empty() && !registry.OpenKey(kRulesKey, RegAccess::Read)) return true;
    if (!registry.CreateKey(kRulesKey)) return false;
    std::vector<std::string> names;
    for (size_t i = 0; i < texts.size(); ++i) names.push_back(ValueName(i));
    RegNamedValues values;
    for (size_t i = 0; i < texts.size(); ++i)
        values.emplace_back(names[i], RegValue::String(texts[i]));
    if (!values.empty() && !registry.WriteValues(kRulesKey, values)) return false;
    // The rules beyond the new last one, which Read would otherwise take up again.
    for (size_t i = texts.size(); registry.ReadValue(kRulesKey, ValueName(i)); ++i) {
        if (!registry.DeleteValue(kRulesKey, ValueName(i))) return false;
    }
    return true;
}
