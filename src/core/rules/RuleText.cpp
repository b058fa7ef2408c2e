/*
 * Turns the one-line form of a rule into a Rule and back. Read splits the text with RuleWords,
 * then a Reader walks the words from left to right and never steps back; each step fills part of
 * the rule, or records a problem and returns false until Read gives up. Write puts the parts out
 * in a fixed order. Field, category, severity and status words come from tables that both
 * directions use, so a change there reaches reading and writing alike.
 */
#include "core/rules/RuleText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/rules/RuleWords.h"

namespace {

using Problem = RuleText::Problem;

// The position is the LogCategory value: reading casts the index to the enum and writing casts it
// back, so the order must follow the enum.
constexpr std::array<std::string_view, kLogCategoryCount> kPageWords = {
    "firewall", "vpn", "user-access", "call", "wan"};
// The position is the syslog severity, so "err" is 3 and "debug" is 7.
constexpr std::array<std::string_view, 8> kSeverityWords = {"emerg",   "alert",  "crit", "err",
                                                            "warning", "notice", "info", "debug"};

struct StatusWord {
    std::string_view word;
    StatusWatch watch;
    // When set, a number must come right after the word, and writing puts it there again.
    bool takesLimit;
};
// Searched by word when reading and by watch when writing, so each word and each watch stands here
// once. The order is free.
constexpr std::array<StatusWord, 7> kStatusWords = {{
    {"snr-below", StatusWatch::SnrMarginBelow, true},
    {"atten-above", StatusWatch::AttenuationAbove, true},
    {"adsl-not-up", StatusWatch::AdslNotUp, false},
    {"wan-address-changed", StatusWatch::WanAddressChanged, false},
    {"wan-down", StatusWatch::WanDown, false},
    {"tx-rate-above", StatusWatch::TxRateAbove, true},
    {"rx-rate-above", StatusWatch::RxRateAbove, true},
}};

// In the order of RuleField, as the index is cast to it and back.
constexpr std::array<std::string_view, 3> kFieldWords = {"message", "host", "either"};

template <size_t N>
std::optional<size_t> IndexOf(const std::array<std::string_view, N>& words, std::string_view word) {
    for (size_t i = 0; i < N; ++i) {
        if (words[i] == word) return i;
    }
    return std::nullopt;
}

// Takes the word only when from_chars uses all of it: "6.5" passes, while "6dB" stops at the d and
// is refused. from_chars also accepts "inf" and "nan", which isfinite turns away. It ignores the
// locale, so the decimal sign is a dot on each machine.
std::optional<double> ReadNumber(std::string_view word) {
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// A digit and its word mean the same, but only the word is written back: "3" returns as "err".
std::optional<int32_t> ReadSeverity(std::string_view word) {
    if (word.size() == 1 && word[0] >= '0' && word[0] <= '7') return word[0] - '0';
    if (const auto index = IndexOf(kSeverityWords, word)) return static_cast<int32_t>(*index);
    return std::nullopt;
}

bool IsColour(std::string_view word) {
    // The length is tested first, so word[0] exists even when the word is empty.
    if (word.size() != 7 || word[0] != '#') return false;
    for (char c : word.substr(1)) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

// Reads the words after the name, one at a time; the first problem ends the reading.
class Reader {
  public:
    explicit Reader(std::vector<RuleWords::Word> words) : words(std::move(words)) {}

    RuleText::Reading Read() {
        Rule rule;
        // Only a bare off is the switch. In quotes it is a rule's name, which Write relies on.
        if (Keyword() == "off") {
            rule.on = false;
            ++at;
        }
        // A line with nothing but "off" ends here too, as that word was taken as the switch.
        if (AtEnd()) return Fail(Problem::NoName, "");
        // Any word will do as the name, even a bare "when", since it is taken by its place.
        rule.name = Next();
        if (Keyword() != "when") return Fail(Problem::NoCondition, Peek());
        ++at;
        if (!ReadCondition(rule.condition)) return Failed();
        // Line and status conditions read on until "do" or the end, so another word can be left
        // here only after a silent condition, as in "silent 3 router".
        if (!AtEnd()) {
            if (Keyword() != "do") return Fail(Problem::UnknownWord, Peek());
            ++at;
            if (!ReadActions(rule.actions)) return Failed();
        }
        return {std::move(rule), Problem::None, ""};
    }

  private:
    bool AtEnd() const { return at >= words.size(); }
    std::string_view Peek() const { return AtEnd() ? std::string_view() : words[at].text; }
    // The next word when it can be a keyword.
    std::string_view Keyword() const {
        // A quoted word gives an empty view, which equals no keyword.
        return AtEnd() || words[at].quoted ? std::string_view() : words[at].text;
    }
    // Has no bounds check: the caller must have made sure that a word is left.
    const std::string& Next() { return words[at++].text; }

    RuleText::Reading Fail(Problem kind, std::string_view word) {
        problem = kind;
        problemWord = std::string(word);
        return Failed();
    }
    // A reading with a problem carries no rule, so the half-filled one is dropped.
    RuleText::Reading Failed() const { return {std::nullopt, problem, problemWord}; }
    // The result is false each time, so that a step can record its problem and give up in one
    // return statement.
    bool Refuse(Problem kind, std::string_view word) {
        Fail(kind, word);
        return false;
    }

    // The value after `keyword`, which the caller has just taken.
    std::optional<std::string> ValueAfter(std::string_view keyword) {
        if (AtEnd()) {
            Refuse(Problem::MissingValue, keyword);
            return std::nullopt;
        }
        return Next();
    }

    bool ReadCondition(RuleCondition& condition) {
        if (AtEnd()) return Refuse(Problem::MissingValue, "when");
        const std::string kind = Next();
        if (kind == "status") return ReadStatus(condition);
        if (kind == "silent") return ReadSilence(condition);
        if (const auto field = IndexOf(kFieldWords, kind)) return ReadLine(*field, condition);
        return Refuse(Problem::UnknownCondition, kind);
    }

    bool ReadLine(size_t field, RuleCondition& condition) {
        LineCondition line;
        line.field = static_cast<RuleField>(field);
        // With no word left this is empty and is refused below as an unknown condition.
        const std::string how = AtEnd() ? "" : Next();
        if (how != "has" && how != "matches") return Refuse(Problem::UnknownCondition, how);
        line.regex = how == "matches";
        // The pattern is taken by its place, so in "message has do" the last word is the pattern
        // and starts no actions. A regular expression is not tried out here.
        const auto pattern = ValueAfter(how);
        if (!pattern) return false;
        if (pattern->empty()) return Refuse(Problem::EmptyPattern, how);
        line.pattern = *pattern;
        // Filters may come in any order, and a repeated one replaces the earlier value.
        while (!AtEnd() && Keyword() != "do") {
            if (!ReadLineFilter(line)) return false;
        }
        condition = std::move(line);
        return true;
    }

    bool ReadLineFilter(LineCondition& line) {
        const std::string filter = Next();
        // ReadRouter takes the value itself, so this must come before the ValueAfter below, which
        // would use it up.
        if (filter == "router") return ReadRouter(line.router);
        const auto value = ValueAfter(filter);
        if (!value) return false;
        if (filter == "category") {
            const auto page = IndexOf(kPageWords, *value);
            if (!page) return Refuse(Problem::UnknownPage, *value);
            line.category = static_cast<LogCategory>(*page);
            return true;
        }
        if (filter == "severity") {
            line.severityAtLeast = ReadSeverity(*value);
            // Tests whether a severity was read, not its number, so "emerg", which is 0, passes.
            return line.severityAtLeast || Refuse(Problem::UnknownSeverity, *value);
        }
        return Refuse(Problem::UnknownWord, filter);
    }

    bool ReadRouter(std::optional<std::string>& router) {
        const auto address = ValueAfter("router");
        if (address) router = *address;
        return address.has_value();
    }

    bool ReadStatus(RuleCondition& condition) {
        StatusCondition status;
        const std::string watch = AtEnd() ? "" : Next();
        const StatusWord* known = nullptr;
        for (const StatusWord& word : kStatusWords) {
            if (word.word == watch) known = &word;
        }
        if (!known) return Refuse(Problem::UnknownCondition, watch);
        status.watch = known->watch;
        if (known->takesLimit && !ReadLimit(watch, status.limit)) return false;
        while (!AtEnd() && Keyword() != "do") {
            const std::string filter = Next();
            if (filter != "router") return Refuse(Problem::UnknownWord, filter);
            if (!ReadRouter(status.router)) return false;
        }
        condition = status;
        return true;
    }

    bool ReadLimit(std::string_view keyword, double& limit) {
        const auto value = ValueAfter(keyword);
        if (!value) return false;
        const auto number = ReadNumber(*value);
        if (!number) return Refuse(Problem::BadNumber, *value);
        limit = *number;
        return true;
    }

    bool ReadSilence(RuleCondition& condition) {
        const auto value = ValueAfter("silent");
        if (!value) return false;
        const auto number = ReadNumber(*value);
        // Whole numbers from 1 to 1000 pass: "3" and "3.0" do, "0" and "2.5" do not. The range is
        // checked before the cast below, so the value fits an int32_t.
        if (!number || *number < 1 || *number > 1000 || *number != std::floor(*number)) {
            return Refuse(Problem::BadNumber, *value);
        }
        condition = SilenceCondition{static_cast<int32_t>(*number)};
        return true;
    }

    bool ReadActions(RuleActions& actions) {
        while (!AtEnd()) {
            const std::string action = Next();
            if (action == "notify") {
                actions.notify = true;
            } else if (action == "sound") {
                // A sound comes with a notice, so "sound" alone is enough and Write need not add
                // "notify".
                actions.notify = actions.sound = true;
            } else if (action == "highlight") {
                const auto colour = ValueAfter(action);
                if (!colour) return false;
                if (!IsColour(*colour)) return Refuse(Problem::BadColour, *colour);
                actions.highlight = *colour;
            } else if (action == "run") {
                // Everything after "run" belongs to the program, even words such as "notify", so
                // run has to be the last action. The program's own word must not be empty, but its
                // arguments may be.
                if (AtEnd() || Peek().empty()) return Refuse(Problem::NoProgram, action);
                while (!AtEnd()) actions.program.push_back(Next());
            } else {
                return Refuse(Problem::UnknownWord, action);
            }
        }
        return true;
    }

    std::vector<RuleWords::Word> words;
    size_t at = 0;
    Problem problem = Problem::None;
    std::string problemWord;
};

std::string NumberText(double value) {
    std::array<char, 32> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), end);
}

void WriteLine(const LineCondition& line, std::string& out) {
    out += kFieldWords[static_cast<size_t>(line.field)];
    out += line.regex ? " matches " : " has ";
    out += RuleWords::Quote(line.pattern);
    if (line.router) out += " router " + RuleWords::Quote(*line.router);
    if (line.category) {
        out += " category ";
        out += kPageWords[static_cast<size_t>(*line.category)];
    }
    if (line.severityAtLeast) {
        out += " severity ";
        // The mask keeps the index within the eight words whatever number the rule holds.
        out += kSeverityWords[static_cast<size_t>(*line.severityAtLeast & 7)];
    }
}

void WriteStatus(const StatusCondition& status, std::string& out) {
    for (const StatusWord& word : kStatusWords) {
        if (word.watch != status.watch) continue;
        out += "status ";
        out += word.word;
        if (word.takesLimit) out += " " + NumberText(status.limit);
    }
    if (status.router) out += " router " + RuleWords::Quote(*status.router);
}

// Puts run last, since the reader would take any action after it as an argument. The words are
// gathered first, so that a rule without actions gets no "do".
void WriteActions(const RuleActions& actions, std::string& out) {
    std::string words;
    const auto add = [&](const std::string& word) {
        words += ' ';
        words += word;
    };
    if (actions.sound) {
        add("sound");
    } else if (actions.notify) {
        add("notify");
    }
    if (actions.highlight) add("highlight " + *actions.highlight);
    if (!actions.program.empty()) {
        add("run");
        for (const std::string& word : actions.program) add(RuleWords::Quote(word));
    }
    if (!words.empty()) out += " do" + words;
}

}  // namespace

RuleText::Reading RuleText::Read(std::string_view text) {
    auto words = RuleWords::Split(text);
    // With a quote left open the end of the last word is unknown, so no part of the line is read.
    if (!words) return {std::nullopt, Problem::OpenQuote, ""};
    return Reader(std::move(*words)).Read();
}

// A rule named Low SNR with a limit of 6 and a sound becomes: "Low SNR" when status snr-below 6 do
// sound.
std::string RuleText::Write(const Rule& rule) {
    std::string out = rule.on ? "" : "off ";
    // A name that reads as the word "off" is quoted so that it stays a name.
    out += RuleWords::Quote(rule.name, rule.name == "off");
    out += " when ";
    if (const auto* line = std::get_if<LineCondition>(&rule.condition)) WriteLine(*line, out);
    if (const auto* status = std::get_if<StatusCondition>(&rule.condition)) {
        WriteStatus(*status, out);
    }
    if (const auto* silence = std::get_if<SilenceCondition>(&rule.condition)) {
        out += "silent " + std::to_string(silence->factor);
    }
    WriteActions(rule.actions, out);
    return out;
}
