#include <gtest/gtest.h>

#include "core/syslog/StreamAdmission.h"

namespace {

TEST(StreamAdmissionTest, HoldsAtMostSixteenFromOneAddressAndTheLimitInAll) {
    StreamAdmission admission(40);
    for (size_t i = 0; i < StreamAdmission::kPerAddress; ++i)
        EXPECT_TRUE(admission.Admit("10.0.0.9"));
    EXPECT_FALSE(admission.Admit("10.0.0.9"));
    // Others still get in, up to the limit in all.
    for (int i = 0; i < 24; ++i) EXPECT_TRUE(admission.Admit("10.0.1." + std::to_string(i)));
    EXPECT_FALSE(admission.Admit("10.0.2.1"));
    EXPECT_EQ(admission.Open(), 40u);
    EXPECT_EQ(admission.Refused(), 2u);
    // A place let go is a place again, for that address too.
    admission.Leave("10.0.0.9");
    EXPECT_TRUE(admission.Admit("10.0.0.9"));
    EXPECT_FALSE(admission.Admit("10.0.0.9"));
    // Leaving for an address that holds nothing changes nothing.
    admission.Leave("10.0.2.1");
    EXPECT_EQ(admission.Open(), 40u);
}

}  // namespace
