/*
 * Checks the English text that tells why the monitor does not start. Each row pairs a failed
 * privacy check with words the text must hold, beside the opening that all rows share.
 */
#include "core/app/SingleInstanceRefusal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "core/text/LanguageTable.h"

namespace {

TEST(SingleInstanceRefusal, NamesThePathAndWhatIsWrongWithIt) {
    const LanguageTable english = LanguageTable::FromEnglishFile();
    const struct {
        PrivacyCheck refusal;
        std::string says;
    } cases[] = {
        {{PrivacyProblem::OtherOwner, "/tmp/runtime-me/QuolmarSysLog.lock"},
         "/tmp/runtime-me/QuolmarSysLog.lock belongs to another user"},
        {{PrivacyProblem::OpenToOthers, "/tmp/runtime-me"},
         "other users have access to the folder /tmp/runtime-me. Allow only yourself in it "
         "(chmod 700 /tmp/runtime-me)."},
        {{PrivacyProblem::Unusable, "/tmp/runtime-me", ENOTDIR},
         "/tmp/runtime-me cannot be used: " + std::string(std::strerror(ENOTDIR)) + "."},
        {{PrivacyProblem::Unusable, "/tmp/runtime-me/QuolmarSysLog.lock", 0},
         "the lock file /tmp/runtime-me/QuolmarSysLog.lock could not be written."},
    };
    // The two Unusable rows differ in their error number: ENOTDIR is worded by strerror, asked at
    // run time because its words depend on the system, while 0 has no system reason and gives the
    // sentence about the lock file.
    for (const auto& each : cases) {
        const std::string text = SingleInstanceRefusalText(english, each.refusal);
        EXPECT_NE(text.find("The monitor does not start: "), std::string::npos) << text;
        EXPECT_NE(text.find(each.says), std::string::npos) << text;
    }
}

}  // namespace
