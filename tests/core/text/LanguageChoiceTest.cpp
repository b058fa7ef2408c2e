/*
 * Checks which interface language results from the user's setting and the desktop's locale names,
 * how the setting is stored as a name, and that each language leads to its own texts. An explicit
 * setting wins; Automatic goes through the desktop's names, and English is left if none of them is
 * known.
 */
#include "core/text/LanguageChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ChoiceCase {
    const char* what;
    LanguageSetting setting;
    // In the desktop's order of preference; may be empty.
    std::vector<std::string> desktop;
    UiLanguage expected;
};

TEST(LanguageChoice, SettingAndDesktopChooseTheFile) {
    using S = LanguageSetting;
    using L = UiLanguage;
    // The language code ahead of the territory decides, whatever its case: "FR_be" is French, but
    // "frr_DE" is not. Of "es_ES", "de_DE" and "fr_FR" the first has no file and is passed over,
    // so German wins. English counts as known, so "en_GB" ahead of "fr_FR" ends the search.
    const std::vector<ChoiceCase> cases = {
        {"French desktop", S::Automatic, {"fr_FR.UTF-8"}, L::French},
        {"German desktop, BCP 47 form", S::Automatic, {"de-DE", "de"}, L::German},
        {"other territories", S::Automatic, {"de_AT"}, L::German},
        {"territory and modifier", S::Automatic, {"fr_CA@euro"}, L::French},
        {"upper case", S::Automatic, {"FR_be"}, L::French},
        {"language alone", S::Automatic, {"de"}, L::German},
        {"C locale", S::Automatic, {"C"}, L::English},
        {"POSIX locale", S::Automatic, {"POSIX"}, L::English},
        {"nothing known", S::Automatic, {}, L::English},
        {"empty name", S::Automatic, {""}, L::English},
        {"a language without a file", S::Automatic, {"es_ES.UTF-8"}, L::English},
        // Northern Frisian and Lower Sorbian are not French and German.
        {"longer codes that begin alike", S::Automatic, {"frr_DE", "dsb_DE"}, L::English},
        {"first known in the desktop's order",
         S::Automatic,
         {"es_ES", "de_DE", "fr_FR"},
         L::German},
        {"English before French", S::Automatic, {"en_GB", "fr_FR"}, L::English},
        {"the setting wins over the desktop", S::English, {"fr_FR.UTF-8"}, L::English},
        {"French set on a German desktop", S::French, {"de_DE"}, L::French},
        {"German set on a bare desktop", S::German, {}, L::German},
    };
    for (const ChoiceCase& c : cases) {
        EXPECT_EQ(LanguageChoice::Choose(c.setting, c.desktop), c.expected) << c.what;
    }
}

TEST(LanguageChoice, StoredNamesReadBackAndStrangeOnesAreAutomatic) {
    for (const LanguageSetting setting : {LanguageSetting::Automatic, LanguageSetting::English,
                                          LanguageSetting::French, LanguageSetting::German}) {
        EXPECT_EQ(LanguageChoice::SettingNamed(LanguageChoice::NameOf(setting)), setting);
    }
    // Pins the name itself: a changed spelling would pass the round trip above and still lose
    // settings already stored.
    EXPECT_EQ(LanguageChoice::SettingNamed("German"), LanguageSetting::German);
    // The name must match in full: neither the code "fr" nor a trailing blank will do.
    for (const char* stored : {"", "spanish", "fr", "french "}) {
        EXPECT_EQ(LanguageChoice::SettingNamed(stored), LanguageSetting::Automatic) << stored;
    }
}

// The title differs in all three, so two languages led to the same table would fail here.
TEST(LanguageChoice, EachLanguageHasItsOwnFile) {
    EXPECT_EQ(LanguageChoice::TableOf(UiLanguage::English).GetText("Main_Window_Title"),
              "Quolmar Syslog");
    EXPECT_EQ(LanguageChoice::TableOf(UiLanguage::French).GetText("Main_Window_Title"),
              "Olvex Syslog");
    EXPECT_EQ(LanguageChoice::TableOf(UiLanguage::German).GetText("Main_Window_Title"),
              "Marlune Syslog");
}

}  // namespace
