/*
 * Maps between stored settings, desktop locale names, language codes and the embedded language
 * files. Choose turns a setting and the desktop's list into a UiLanguage, asking OfLocaleName
 * about each name while the setting is Automatic; TableOf turns a language into its table, read
 * from the embedded file. Nothing here keeps state, and Choose ends with English when no name is
 * recognised.
 */
#include "core/text/LanguageChoice.h"

#include "core/text/AsciiCase.h"
#include "core/text/EmbeddedLanguages.h"

namespace {

struct Named {
    LanguageSetting setting;
    std::string_view name;
};

// Read both ways, by SettingNamed and NameOf. Automatic must stay first, as NameOf falls back to
// the first row.
constexpr Named kSettingNames[] = {{LanguageSetting::Automatic, "automatic"},
                                   {LanguageSetting::English, "english"},
                                   {LanguageSetting::French, "french"},
                                   {LanguageSetting::German, "german"}};

// A locale name's language is the part before its territory, code set or modifier:
// "fr" of "fr_CA.UTF-8@euro", "de" of "de-AT".
std::string_view LanguagePart(std::string_view localeName) {
    // Without a separator find_first_of gives npos, and substr then takes the whole name: "fr"
    // stays "fr".
    return localeName.substr(0, localeName.find_first_of("_-.@"));
}

std::string_view FileOf(UiLanguage language) {
    switch (language) {
        case UiLanguage::French:
            return FrenchLanguageFile();
        case UiLanguage::German:
            return GermanLanguageFile();
        case UiLanguage::English:
            break;
    }
    return EnglishLanguageFile();
}

}  // namespace

UiLanguage LanguageChoice::Choose(LanguageSetting setting,
                                  const std::vector<std::string>& desktopLanguages) {
    switch (setting) {
        case LanguageSetting::English:
            return UiLanguage::English;
        case LanguageSetting::French:
            return UiLanguage::French;
        case LanguageSetting::German:
            return UiLanguage::German;
        case LanguageSetting::Automatic:
            break;
    }
    // The first name with a known language wins, in the list's order: "es_ES", "de-AT", "fr" gives
    // German.
    for (const std::string& name : desktopLanguages) {
        if (const std::optional<UiLanguage> language = OfLocaleName(name)) return *language;
    }
    return UiLanguage::English;
}

std::optional<UiLanguage> LanguageChoice::OfLocaleName(std::string_view localeName) {
    const std::string_view part = LanguagePart(localeName);
    for (const UiLanguage language : kAllLanguages) {
        // Whole codes are compared, so "frr_DE" is not taken for French.
        if (EqualsIgnoringCase(part, CodeOf(language))) return language;
    }
    return std::nullopt;
}

LanguageSetting LanguageChoice::SettingNamed(std::string_view stored) {
    for (const Named& named : kSettingNames) {
        if (EqualsIgnoringCase(stored, named.name)) return named.setting;
    }
    // An empty or unknown stored name counts as Automatic, which leaves the choice to the
    // desktop's languages.
    return LanguageSetting::Automatic;
}

std::string_view LanguageChoice::NameOf(LanguageSetting setting) {
    for (const Named& named : kSettingNames) {
        if (named.setting == setting) return named.name;
    }
    return kSettingNames[0].name;
}

LanguageSetting LanguageChoice::SettingOf(UiLanguage language) {
    switch (language) {
        case UiLanguage::French:
            return LanguageSetting::French;
        case UiLanguage::German:
            return LanguageSetting::German;
        case UiLanguage::English:
            break;
    }
    return LanguageSetting::English;
}

std::string_view LanguageChoice::CodeOf(UiLanguage language) {
    switch (language) {
        case UiLanguage::French:
            return "fr";
        case UiLanguage::German:
            return "de";
        case UiLanguage::English:
            break;
    }
    return "en";
}

LanguageTable LanguageChoice::TableOf(UiLanguage language) {
    return LanguageTable::FromFile(FileOf(language));
}
