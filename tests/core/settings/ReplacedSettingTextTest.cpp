/*
 * Checks the sentence that tells the user which stored port numbers were replaced. Each entry
 * gives a field name, the number found and the number used instead; an empty list gives an empty
 * text.
 */
#include "core/settings/ReplacedSettingText.h"

#include <gtest/gtest.h>

#include "core/text/LanguageTable.h"

namespace {

TEST(ReplacedSettingTexts, NameEachPortByItsFieldAndSayWhatIsUsed) {
    const LanguageTable language = LanguageTable::FromEnglishFile();
    EXPECT_EQ(ReplacedSettingText({}, language), "");
    // The bytes c2 b7 are a middle dot in UTF-8, which joins two entries into one line.
    EXPECT_EQ(ReplacedSettingText({{"Port", 70000, 514}, {"RelayPort", -1, 514}}, language),
              "Syslog port (Port) 70000 in the settings file is not a port number (1-65535); "
              "514 is used \xc2\xb7 Port (RelayPort) -1 in the settings file is not a port "
              "number (1-65535); 514 is used");
    EXPECT_EQ(ReplacedSettingText({{"TlsPort", 70000, 6514}}, language),
              "TLS port (TlsPort) 70000 in the settings file is not a port number (1-65535); "
              "6514 is used");
}

}  // namespace
