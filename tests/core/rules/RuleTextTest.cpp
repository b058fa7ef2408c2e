/*
 * Checks the written form of rules in both directions. Good texts are read into a Rule, compared
 * field by field with the expected one, then written out and read again to show that nothing is
 * lost. Broken texts must give no rule but a problem and the word it concerns. Both tests run over
 * tables, so a new keyword or error needs a row here rather than a new test.
 */
#include <gtest/gtest.h>

#include "core/rules/RuleText.h"

namespace {

// Builds a rule that is switched on; the table spells out the one for a line rule that is off.
Rule LineRule(std::string name, LineCondition line, RuleActions actions = {}) {
    return {std::move(name), true, std::move(line), std::move(actions)};
}

struct GoodCase {
    const char* text;
    Rule rule;
};

// The written text is not compared with the original, as one rule can be spelt in several ways,
// such as 1e4 or 10000. What must hold is that reading it again gives an equal rule.
TEST(RuleTextTest, ReadsEveryFormAndWritesItBack) {
    RuleActions notify;
    notify.notify = true;
    RuleActions all;
    all.notify = all.sound = true;
    all.highlight = "#FF8000";
    // Arguments that only survive if writing quotes and escapes them: one with a space, one with
    // quotes and a backslash, and an empty one.
    all.program = {"/usr/local/bin/page me", "--rule", "a \"quoted\" \\ word", ""};
    // Filters may come in another order than the fields of LineCondition, and a severity may be a
    // name or a digit: "warning" is stored as 4. A limit may be negative or have an exponent. A
    // rule without "do" is valid and has no actions.
    const GoodCase cases[] = {
        {"\"WAN down\" when status wan-down do notify",
         {"WAN down", true, StatusCondition{StatusWatch::WanDown, 0, {}}, notify}},
        {"Blocked when message has blocked category firewall severity warning router 10.0.0.1",
         LineRule("Blocked",
                  {"blocked", false, RuleField::Message, "10.0.0.1", LogCategory::Firewall, 4})},
        {"re when either matches \"^rtr\\d+ (up|down)$\" severity 2 do sound highlight #FF8000 "
         "run \"/usr/local/bin/page me\" --rule \"a \\\"quoted\\\" \\\\ word\" \"\"",
         LineRule("re", {"^rtr\\d+ (up|down)$", true, RuleField::Either, {}, {}, 2}, all)},
        {"off h when host has \"rtr 3\" category user-access",
         {"h",
          false,
          LineCondition{"rtr 3", false, RuleField::Host, {}, LogCategory::UserAccess, {}},
          {}}},
        {"snr when status snr-below 6.5 router 192.168.1.1",
         {"snr", true, StatusCondition{StatusWatch::SnrMarginBelow, 6.5, "192.168.1.1"}, {}}},
        {"a when status atten-above 40",
         {"a", true, StatusCondition{StatusWatch::AttenuationAbove, 40, {}}, {}}},
        {"l when status adsl-not-up",
         {"l", true, StatusCondition{StatusWatch::AdslNotUp, 0, {}}, {}}},
        {"w when status wan-address-changed do notify",
         {"w", true, StatusCondition{StatusWatch::WanAddressChanged, 0, {}}, notify}},
        {"t when status tx-rate-above 1e4",
         {"t", true, StatusCondition{StatusWatch::TxRateAbove, 1e4, {}}, {}}},
        {"r when status rx-rate-above -1",
         {"r", true, StatusCondition{StatusWatch::RxRateAbove, -1, {}}, {}}},
        {"\"Router silent\" when silent 5 do notify",
         {"Router silent", true, SilenceCondition{5}, notify}},
        // Keywords in quotes are words: a rule may be called "off", look for "do".
        {"\"off\" when message has \"do\" do notify",
         LineRule("off", {"do", false, RuleField::Message, {}, {}, {}}, notify)},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.text);
        const RuleText::Reading reading = RuleText::Read(c.text);
        // Stops the test at the first text that is not read, since the next line takes the rule
        // out of the optional.
        ASSERT_TRUE(reading.rule) << static_cast<int>(reading.problem) << " " << reading.word;
        EXPECT_EQ(*reading.rule, c.rule);
        const std::string written = RuleText::Write(c.rule);
        const RuleText::Reading again = RuleText::Read(written);
        ASSERT_TRUE(again.rule) << written;
        EXPECT_EQ(*again.rule, c.rule) << written;
    }
}

struct BrokenCase {
    const char* text;
    RuleText::Problem problem;
    const char* word;
};

// The word reported is the one to point the user to. Where a value is missing it is the keyword
// left without one, so "n when message has" gives "has". Where the text ends before a condition
// there is no word to name.
TEST(RuleTextTest, NamesWhatIsWrongWithABrokenRule) {
    using P = RuleText::Problem;
    // Numbers must fill their whole word, so 6dB fails, and a silence factor must be a whole
    // number above 0. Severities end at 7. Status conditions take no severity, and actions need
    // "do" before them. A colour is # and six digits, so #12345 is one short. An empty program
    // name counts as no program even when arguments follow.
    const BrokenCase cases[] = {
        {"", P::NoName, ""},
        {"off", P::NoName, ""},
        {"\"open when message has x", P::OpenQuote, ""},
        {"name message has x", P::NoCondition, "message"},
        {"name", P::NoCondition, ""},
        {"n when", P::MissingValue, "when"},
        {"n when body has x", P::UnknownCondition, "body"},
        {"n when message contains x", P::UnknownCondition, "contains"},
        {"n when message has", P::MissingValue, "has"},
        {"n when message has \"\"", P::EmptyPattern, "has"},
        {"n when message has x category dns", P::UnknownPage, "dns"},
        {"n when message has x severity loud", P::UnknownSeverity, "loud"},
        {"n when message has x severity 8", P::UnknownSeverity, "8"},
        {"n when message has x router", P::MissingValue, "router"},
        {"n when message has x colour red", P::UnknownWord, "colour"},
        {"n when status snr-below", P::MissingValue, "snr-below"},
        {"n when status snr-below six", P::BadNumber, "six"},
        {"n when status snr-below 6dB", P::BadNumber, "6dB"},
        {"n when status wan-up", P::UnknownCondition, "wan-up"},
        {"n when status wan-down severity 3", P::UnknownWord, "severity"},
        {"n when silent 0", P::BadNumber, "0"},
        {"n when silent 2.5", P::BadNumber, "2.5"},
        {"n when silent 3 notify", P::UnknownWord, "notify"},
        {"n when silent 3 do beep", P::UnknownWord, "beep"},
        {"n when silent 3 do highlight red", P::BadColour, "red"},
        {"n when silent 3 do highlight #12345", P::BadColour, "#12345"},
        {"n when silent 3 do highlight", P::MissingValue, "highlight"},
        {"n when silent 3 do run", P::NoProgram, "run"},
        {"n when silent 3 do run \"\" x", P::NoProgram, "run"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.text);
        const RuleText::Reading reading = RuleText::Read(c.text);
        // A broken text gives no half-read rule, even if its name and condition were fine and the
        // fault lies in the last action.
        EXPECT_FALSE(reading.rule);
        EXPECT_EQ(reading.problem, c.problem);
        EXPECT_EQ(reading.word, c.word);
    }
}

}  // namespace
