/*
 * Checks how a RuleBook turns rule texts into working rules. The book gets the texts, a function
 * that makes a matcher for each pattern, and the factor for its built-in rule of silence. The
 * tests then ask which rules match a line, what became of texts that could not be used, and which
 * silence rule is in force.
 */
#include <gtest/gtest.h>

#include <regex>

#include "core/find/SubstringMatcher.h"
#include "core/rules/RuleBook.h"

namespace {

// Stands in for the window's expression engine: the standard library's, which is enough to
// match the expressions used here.
class StdRegexMatcher : public ITextMatcher {
  public:
    // std::regex throws on an invalid pattern, so MakeMatcher has to turn such a pattern away
    // before it gets here.
    explicit StdRegexMatcher(const std::string& pattern) : expression(pattern) {}
    bool Matches(std::string_view text) const override {
        // Finds the expression anywhere in the text; a rule that means the whole text needs ^ and
        // $.
        return std::regex_search(text.begin(), text.end(), expression);
    }
    void FindAll(std::string_view, std::vector<TextMatch>&, size_t) const override {}
    std::unique_ptr<ITextMatcher> Clone() const override {
        return std::make_unique<StdRegexMatcher>(*this);
    }

  private:
    std::regex expression;
};

// A null matcher is how the book learns that an expression is bad; it then files the rule under
// BadExpression.
std::shared_ptr<const ITextMatcher> MakeMatcher(const std::string& pattern, bool regex) {
    if (!regex) return std::make_shared<SubstringMatcher>(pattern);
    // The one invalid expression these tests use.
    if (pattern == "(") return nullptr;
    return std::make_shared<StdRegexMatcher>(pattern);
}

SyslogEntry Line(std::string address, int severity, std::string host, std::string text) {
    SyslogEntry entry;
    entry.facility = 16;
    entry.severity = severity;
    entry.address = std::move(address);
    entry.host = std::move(host);
    entry.text = std::move(text);
    return entry;
}

// The numbers in `matched` are positions in this list. The last rule is off: its pattern is in the
// first line below, yet 4 is not reported. That line also shows that BLOCKED finds "blocked",
// whatever the case.
TEST(RuleBookTest, MatchesLinesByPatternAndEveryFilterSet) {
    const RuleBook book({"piece when message has BLOCKED", "host when host has rtr",
                         "either when either matches \"^x+$\"",
                         "narrow when message has drop router 10.0.0.1 category firewall "
                         "severity warning",
                         "off quiet when message has blocked"},
                        MakeMatcher, 3);
    // A lower severity number is more serious, so "warning" (4) lets 4 and 3 through and stops 5.
    // The narrow rule needs all its filters to agree: another router, another category or no
    // category at all is enough to rule it out.
    const struct {
        SyslogEntry line;
        std::optional<LogCategory> category;
        std::vector<size_t> matched;
    } cases[] = {
        {Line("10.0.0.2", 6, "gw", "Packet blocked from 1.2.3.4"), LogCategory::Vpn, {0}},
        {Line("10.0.0.2", 6, "rtr5", "hello"), std::nullopt, {1}},
        {Line("10.0.0.2", 6, "xxx", "yyy"), std::nullopt, {2}},
        {Line("10.0.0.2", 6, "gw", "xxx"), std::nullopt, {2}},
        {Line("10.0.0.1", 4, "gw", "drop in"), LogCategory::Firewall, {3}},
        {Line("10.0.0.1", 3, "gw", "drop in"), LogCategory::Firewall, {3}},
        {Line("10.0.0.1", 5, "gw", "drop in"), LogCategory::Firewall, {}},
        {Line("10.0.0.1", 4, "gw", "drop in"), LogCategory::Wan, {}},
        {Line("10.0.0.1", 4, "gw", "drop in"), std::nullopt, {}},
        {Line("10.0.0.9", 4, "gw", "drop in"), LogCategory::Firewall, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.host + " " + c.line.text);
        std::vector<size_t> matched;
        book.MatchLine(c.line, c.category, matched);
        EXPECT_EQ(matched, c.matched);
    }
}

TEST(RuleBookTest, KeepsBrokenRulesWithTheirReasonAndWritesThemBackUnchanged) {
    const std::vector<std::string> texts = {"good when message has x", "bad when message has",
                                            "worse when message matches \"(\"",
                                            "\"Router silent\" when silent 5"};
    const RuleBook book(texts, MakeMatcher, 3);
    ASSERT_EQ(book.BrokenRules().size(), 2u);
    EXPECT_EQ(book.BrokenRules()[0].problem, RuleText::Problem::MissingValue);
    EXPECT_EQ(book.BrokenRules()[1].problem, RuleText::Problem::BadExpression);
    EXPECT_EQ(book.BrokenRules()[1].word, "(");
    // Usable rules come first and broken ones after them, each group in its old order: 0, 3, then
    // 1, 2.
    EXPECT_EQ(book.Texts(), (std::vector<std::string>{texts[0], texts[3], texts[1], texts[2]}));
    // A rule of silence the user wrote takes the place of the built-in one.
    ASSERT_EQ(book.Rules().size(), 2u);
    ASSERT_NE(book.SilenceRule(), nullptr);
    // The 5 of the user's rule wins over the 3 given to the book.
    EXPECT_EQ(std::get<SilenceCondition>(book.SilenceRule()->condition).factor, 5);
}

TEST(RuleBookTest, GivesABookWithoutOneTheBuiltInSilenceRule) {
    const RuleBook empty({}, MakeMatcher, 4);
    ASSERT_NE(empty.SilenceRule(), nullptr);
    EXPECT_EQ(empty.SilenceRule()->name, RuleBook::kSilenceRuleName);
    EXPECT_EQ(std::get<SilenceCondition>(empty.SilenceRule()->condition).factor, 4);
    EXPECT_TRUE(empty.SilenceRule()->actions.notify);
    // Switched off, it stays off rather than coming back.
    const RuleBook off({"off \"Router silent\" when silent 3 do notify"}, MakeMatcher, 3);
    // The rule that is off still counts in Rules(), but SilenceRule() gives null, so callers must
    // check before using it.
    EXPECT_EQ(off.SilenceRule(), nullptr);
    EXPECT_EQ(off.Rules().size(), 1u);
}

}  // namespace
