#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/rules/AlertLog.h"
#include "core/rules/AlertThrottle.h"
#include "core/rules/RuleBook.h"
#include "core/rules/RuleCounts.h"
#include "core/rules/StatusRuleWatch.h"
#include "core/types/RouterStatus.h"

// Checks what the monitor hears against the rule book and says what to do: which notices to
// show (at most one a minute per rule and router, with the count of what was held back),
// which programs to run, and what to count and keep among the alerts.
class RuleEngine {
  public:
    struct Notice {
        Alert::Kind kind = Alert::Kind::Line;
        std::string rule;
        std::string router;
        std::string what;
        uint64_t heldBack = 0;  // further matches on the router in the last minute
        bool summary = false;   // only the matches held back, told once the minute is over
        bool ended = false;
        bool sound = false;
    };
    // A program to run without a shell: the arguments as the user gave them, the fields in
    // the environment and the line on standard input.
    struct Run {
        std::vector<std::string> program;
        std::vector<std::pair<std::string, std::string>> environment;
        std::string input;
    };
    using NoticeSink = std::function<void(const Notice&)>;
    using RunSink = std::function<void(const Run&)>;

    void SetSinks(NoticeSink notices, RunSink runs);
    // Starts afresh with these rules: counts, throttles and status watches.
    void SetBook(RuleBook book);
    const RuleBook& Book() const { return book; }

    void OnLine(const SyslogEntryView& entry, std::optional<LogCategory> category, int64_t nowMs);
    // The same with the time read only when a rule matched, as most lines match none: a
    // clock read for each line would cost the window's thread more than the matching.
    void OnLine(const SyslogEntryView& entry, std::optional<LogCategory> category,
                const std::function<int64_t()>& now);
    // The router's merged status after one of its reports.
    void OnStatus(const std::string& router, const RouterStatus& status, int64_t nowMs);
    void OnSilence(const std::string& router, bool silent, int64_t nowMs);
    // Tells what the throttle held back once its minute is over; the window calls it now and then.
    void Tick(int64_t nowMs);

    // The colour of the first highlighting rule the line matches.
    std::optional<std::string> HighlightOf(const SyslogEntryView& entry,
                                           std::optional<LogCategory> category) const;

    const RuleCounts& Counts() const { return counts; }
    const AlertLog& Alerts() const { return alerts; }

  private:
    Alert AlertOf(Alert::Kind kind, size_t rule, const std::string& router, int64_t nowMs) const;
    void Fire(size_t rule, Alert alert, const std::string& host, int severity,
              const std::string& input);
    void Tell(const Rule& rule, const Alert& alert);
    void Start(const Rule& rule, const Alert& alert, const std::string& host, int severity,
               const std::string& input);

    RuleBook book;
    std::vector<std::pair<size_t, StatusRuleWatch>> statusWatches;
    RuleCounts counts;
    AlertThrottle throttle;
    AlertLog alerts;
    NoticeSink notices;
    RunSink runs;
    mutable std::vector<size_t> matched;  // reused for every line
};
