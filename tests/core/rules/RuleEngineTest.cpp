/*
 * Feeds a RuleEngine lines, router status reports and silence events, and checks what it hands to
 * its two sinks, one for notices and one for programs to run. The fixture keeps both in vectors.
 * Times are passed in as milliseconds, and Tick stands for the passing of time, so the minute
 * between notices is tested without waiting. Alerts and match counts are read back from the engine
 * itself, as they grow with matches that give no notice of their own.
 */
#include <gtest/gtest.h>

#include "core/find/SubstringMatcher.h"
#include "core/rules/RuleEngine.h"

namespace {

// The regex flag is ignored, so rules loaded here should use "has": a "matches" pattern would be
// searched for as plain text.
std::shared_ptr<const ITextMatcher> Pieces(const std::string& pattern, bool) {
    return std::make_shared<SubstringMatcher>(pattern);
}

SyslogEntry Line(std::string address, std::string text, int64_t receivedMs = 0) {
    SyslogEntry entry;
    entry.facility = 16;
    entry.severity = 4;
    entry.time = "Jan  1 00:00:00";
    entry.host = "gw";
    entry.address = std::move(address);
    entry.text = std::move(text);
    entry.receivedMs = receivedMs;
    return entry;
}

// An engine over the given rules that keeps what it is asked to show and to run.
struct RuleEngineTest : testing::Test {
    // Loading again replaces the book but leaves the collected notices and runs, so later counts
    // in a test include the earlier ones. The sinks point back to this fixture.
    void Load(std::vector<std::string> texts) {
        engine.SetBook(RuleBook(texts, Pieces, 3));
        engine.SetSinks([this](const RuleEngine::Notice& notice) { notices.push_back(notice); },
                        [this](const RuleEngine::Run& run) { runs.push_back(run); });
    }
    RuleEngine engine;
    std::vector<RuleEngine::Notice> notices;
    std::vector<RuleEngine::Run> runs;
};

// The clock is read for an alert's time, and only then: most lines match no rule.
TEST_F(RuleEngineTest, TheClockIsReadOnlyForALineThatMatched) {
    Load({"blocked when message has blocked"});
    int reads = 0;
    // The first read gives 5001, the time the alert must then carry.
    const std::function<int64_t()> clock = [&reads] { return 5000 + ++reads; };
    for (int i = 0; i < 3; ++i) engine.OnLine(Line("10.0.0.3", "allowed"), std::nullopt, clock);
    EXPECT_EQ(reads, 0);
    engine.OnLine(Line("10.0.0.3", "blocked"), std::nullopt, clock);
    EXPECT_EQ(reads, 1);
    ASSERT_EQ(engine.Alerts().Count(), 1u);
    EXPECT_EQ(engine.Alerts().At(0).timeMs, 5001);
}

// Of the 57 matches, at 1000 to 1056 ms, the first gives a notice and the other 56 are held back.
// Counts, alerts and program runs are not throttled and reach 57.
TEST_F(RuleEngineTest, ALineRuleNotifiesOnceAMinuteCountsEveryMatchAndRunsItsProgramEachTime) {
    Load({"blocked when message has blocked do sound run /bin/tool \"$(touch x); rm -rf\""});
    for (int i = 0; i < 57; ++i)
        engine.OnLine(Line("10.0.0.3", "blocked " + std::to_string(i)), LogCategory::Firewall,
                      1000 + i);
    engine.OnLine(Line("10.0.0.3", "allowed"), LogCategory::Firewall, 2000);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].rule, "blocked");
    EXPECT_EQ(notices[0].router, "10.0.0.3");
    EXPECT_EQ(notices[0].what, "blocked 0");
    EXPECT_TRUE(notices[0].sound);
    EXPECT_EQ(engine.Counts().Of(0, "10.0.0.3"), 57u);
    EXPECT_EQ(engine.Alerts().Count(), 57u);
    // Newest first: index 0 is the last match, number 56.
    EXPECT_EQ(engine.Alerts().At(0).what, "blocked 56");
    EXPECT_EQ(engine.Alerts().At(0).category, LogCategory::Firewall);

    // The 56 held back are told once the minute is over, and only then.
    engine.Tick(60'999);
    ASSERT_EQ(notices.size(), 1u);
    // The minute runs from the first notice: 1000 + 60'000.
    engine.Tick(61'000);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_TRUE(notices[1].summary);
    EXPECT_EQ(notices[1].heldBack, 56u);

    ASSERT_EQ(runs.size(), 57u);
    // The quoted part stays one argument with its characters as written. It is not split at the
    // spaces or the semicolon.
    EXPECT_EQ(runs[0].program, (std::vector<std::string>{"/bin/tool", "$(touch x); rm -rf"}));
    const std::vector<std::pair<std::string, std::string>> environment = {
        {"QUOLMAR_RULE", "blocked"},
        {"QUOLMAR_ROUTER", "10.0.0.3"},
        {"QUOLMAR_HOST", "gw"},
        {"QUOLMAR_SEVERITY", "4"},
        {"QUOLMAR_MESSAGE", "blocked 0"}};
    EXPECT_EQ(runs[0].environment, environment);
    // The program gets the line in syslog form on its input. The number in front is facility * 8 +
    // severity, here 16 * 8 + 4 = 132.
    EXPECT_EQ(runs[0].input, "<132>Jan  1 00:00:00 gw blocked 0\n");
}

TEST_F(RuleEngineTest, AStatusRuleTellsWhenItsConditionStartsAndWhenItEnds) {
    Load({"wan when status wan-down do notify run /bin/tool"});
    RouterStatus up;
    up.wan.ipAddress = "81.2.3.4";
    // The address is left empty, which counts as WAN down.
    RouterStatus down;
    engine.OnStatus("10.0.0.1", up, 0);
    engine.OnStatus("10.0.0.1", down, 5000);
    // Still down, so nothing new is told: the rule speaks when the state changes, not at each
    // report.
    engine.OnStatus("10.0.0.1", down, 10000);
    engine.OnStatus("10.0.0.1", up, 70'000);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].kind, Alert::Kind::Status);
    EXPECT_FALSE(notices[0].ended);
    EXPECT_EQ(notices[0].what, "BBandIp=");
    EXPECT_TRUE(notices[1].ended);
    EXPECT_EQ(notices[1].what, "BBandIp=81.2.3.4");
    // The program runs at the start and again at the end.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].environment[3].second, "");  // no severity for a status
}

TEST_F(RuleEngineTest, TheBuiltInSilenceRuleTellsOfARouterGoingQuietAndComingBack) {
    Load({});
    // Back within the minute: still told, the throttle is for lines and values.
    engine.OnSilence("10.0.0.9", true, 0);
    engine.OnSilence("10.0.0.9", false, 30'000);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].kind, Alert::Kind::Silence);
    EXPECT_EQ(notices[0].rule, RuleBook::kSilenceRuleName);
    EXPECT_TRUE(notices[1].ended);

    // This rule replaces the built-in one and is itself off, so the count stays at the two notices
    // from before.
    Load({"off quiet when silent 3 do notify"});
    engine.OnSilence("10.0.0.9", true, 0);
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(RuleEngineTest, HighlightsALineInTheColourOfTheFirstMatchingRuleThatHasOne) {
    // The first rule matches "drop" but has no colour, so the search goes on to red. "drop"
    // contains a "d" as well, but blue comes later. "dig" matches blue alone.
    Load({"plain when message has drop", "red when message has drop do highlight #ff0000",
          "blue when message has d do highlight #0000ff"});
    EXPECT_EQ(engine.HighlightOf(Line("a", "drop"), std::nullopt), "#ff0000");
    EXPECT_EQ(engine.HighlightOf(Line("a", "dig"), std::nullopt), "#0000ff");
    EXPECT_EQ(engine.HighlightOf(Line("a", "xyz"), std::nullopt), std::nullopt);
}

TEST(AlertLogTest, KeepsTheLatestThousandNewestFirst) {
    AlertLog log;
    for (int i = 0; i < 1005; ++i) {
        Alert alert;
        alert.timeMs = i;
        log.Add(alert);
    }
    // Of alerts 0 to 1004 the oldest five are dropped, which leaves 5 to 1004. Added() still
    // counts those that were dropped.
    EXPECT_EQ(log.Count(), AlertLog::kKept);
    EXPECT_EQ(log.At(0).timeMs, 1004);
    EXPECT_EQ(log.At(AlertLog::kKept - 1).timeMs, 5);
    EXPECT_EQ(log.Added(), 1005u);
}

}  // namespace
