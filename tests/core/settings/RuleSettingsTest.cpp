/*
 * Checks that rules pass through the registry as text, one value per rule under their own key, and
 * come back in the order given. Writing replaces the whole list, so a shorter list must also
 * remove the values it no longer needs.
 */
#include <gtest/gtest.h>

#include "core/settings/MemoryRegistry.h"
#include "core/settings/RuleSettings.h"

namespace {

TEST(RuleSettingsTest, WritesEachRuleAsAValueAndReadsThemBackInOrder) {
    MemoryRegistry registry;
    EXPECT_TRUE(RuleSettings::Read(registry).empty());
    // No rules written where there were none makes no key for them.
    ASSERT_TRUE(RuleSettings::Write(registry, {}));
    EXPECT_FALSE(registry.OpenKey(RuleSettings::kRulesKey, RegAccess::Read));
    // The quotes and spaces in the second rule must come back exactly as they went in.
    const std::vector<std::string> three = {"a when silent 3", "b when message has \"x y\"", "c"};
    ASSERT_TRUE(RuleSettings::Write(registry, three));
    EXPECT_EQ(RuleSettings::Read(registry), three);
    // Fewer rules leave none of the old ones behind.
    ASSERT_TRUE(RuleSettings::Write(registry, {"only"}));
    EXPECT_EQ(RuleSettings::Read(registry), std::vector<std::string>{"only"});
    ASSERT_TRUE(RuleSettings::Write(registry, {}));
    EXPECT_TRUE(RuleSettings::Read(registry).empty());
}

TEST(RuleSettingsTest, ReadsAHandMadeValueOfAnotherTypeAsItsBytes) {
    MemoryRegistry registry;
    ASSERT_TRUE(registry.CreateKey(RuleSettings::kRulesKey));
    // As a little-endian number 0x41 is the bytes 41 00 00 00, which read as "A" without the
    // zeros.
    ASSERT_TRUE(registry.WriteDword(RuleSettings::kRulesKey, "Rule1", 0x41));
    ASSERT_TRUE(registry.WriteString(RuleSettings::kRulesKey, "Rule2", "x when silent 2"));
    EXPECT_EQ(RuleSettings::Read(registry), (std::vector<std::string>{"A", "x when silent 2"}));
}

}  // namespace
