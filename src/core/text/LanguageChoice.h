#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/LanguageTable.h"

// The languages the program's texts come in, each a language file built into the program.
enum class UiLanguage { English, French, German };

// The Language setting: one of the languages, or whatever the desktop's language is.
enum class LanguageSetting { Automatic, English, French, German };

// Which language file the monitor starts with, from the setting and the desktop's languages.
// The choice is made once, before any window exists: the texts are read as windows are built.
class LanguageChoice {
  public:
    static constexpr UiLanguage kAllLanguages[] = {UiLanguage::English, UiLanguage::French,
                                                   UiLanguage::German};

    // The setting's language; for Automatic the first of the desktop's languages, in its
    // order of preference, that the program has a file for, else English. A desktop language
    // is a locale name such as "fr_FR.UTF-8", "de-AT", "de" or "C".
    static UiLanguage Choose(LanguageSetting setting,
                             const std::vector<std::string>& desktopLanguages);

    // The language a locale name is in, when the program has a file for it.
    static std::optional<UiLanguage> OfLocaleName(std::string_view localeName);

    // The setting as the settings file keeps it: "automatic", "english", "french" or
    // "german". Anything else, an empty value included, is Automatic: a value a later
    // version may add must still start the monitor in a language its user reads.
    static LanguageSetting SettingNamed(std::string_view stored);
    static std::string_view NameOf(LanguageSetting setting);
    static LanguageSetting SettingOf(UiLanguage language);

    // The two-letter code (ISO 639-1), as the names of translation files carry it.
    static std::string_view CodeOf(UiLanguage language);

    static LanguageTable TableOf(UiLanguage language);
};
