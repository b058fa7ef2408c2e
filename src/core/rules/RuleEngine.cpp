/*
 * Turns log lines, status reports and changes of silence into alerts and hands them to the notice
 * and run sinks. The event methods find the rules concerned, build an alert with AlertOf and pass
 * it to Fire, which counts it, tells it, starts the program and stores it. Rules are known
 * throughout by their index in the book. Stored alerts stay when the book is replaced, so they
 * carry the rule's name as well as its index.
 */
#include "core/rules/RuleEngine.h"

namespace {

// The values a status rule looked at, in the router's own words.
std::string StatusValues(StatusWatch watch, const RouterStatus& status) {
    switch (watch) {
        case StatusWatch::SnrMarginBelow:
            return "SNR=" + status.adsl.snrMargin;
        case StatusWatch::AttenuationAbove:
            return "Atten=" + status.adsl.loopAtten;
        case StatusWatch::AdslNotUp:
            return "States=" + status.adsl.state;
        case StatusWatch::WanAddressChanged:
        case StatusWatch::WanDown:
            return "BBandIp=" + status.wan.ipAddress;
        case StatusWatch::TxRateAbove:
            return "TxRate=" + status.wan.txRate;
        case StatusWatch::RxRateAbove:
            return "RxRate=" + status.wan.rxRate;
    }
    return "";
}

// The line as a program reads it on standard input: as it came, with its priority.
std::string LineText(const SyslogEntryView& entry) {
    // Syslog packs both into one number, facility times 8 plus severity: facility 16 with severity
    // 4 gives <132>.
    std::string line = "<" + std::to_string(entry.facility * 8 + entry.severity) + ">";
    line.append(entry.time).append(" ").append(entry.host).append(" ").append(entry.text);
    return line + "\n";
}

}  // namespace

void RuleEngine::SetSinks(NoticeSink notices, RunSink runs) {
    this->notices = std::move(notices);
    this->runs = std::move(runs);
}

void RuleEngine::SetBook(RuleBook book) {
    this->book = std::move(book);
    statusWatches.clear();
    const std::vector<Rule>& rules = this->book.Rules();
    for (size_t i = 0; i < rules.size(); ++i) {
        // The index is kept beside the watch because rules of other kinds are skipped, so
        // positions in statusWatches differ from those in the book.
        if (const auto* status = std::get_if<StatusCondition>(&rules[i].condition)) {
            statusWatches.emplace_back(i, StatusRuleWatch(*status));
        }
    }
    // Both go by rule index, and an index may mean another rule in the new book.
    counts.Clear();
    throttle.Clear();
}

void RuleEngine::OnLine(const SyslogEntryView& entry, std::optional<LogCategory> category,
                        int64_t nowMs) {
    OnLine(entry, category, [nowMs] { return nowMs; });
}

void RuleEngine::OnLine(const SyslogEntryView& entry, std::optional<LogCategory> category,
                        const std::function<int64_t()>& now) {
    // The buffer still holds the matches of the last line, from here or from HighlightOf.
    matched.clear();
    book.MatchLine(entry, category, matched);
    if (matched.empty()) return;
    // Read once, so that all rules matched by one line get the same time.
    const int64_t nowMs = now();
    for (size_t rule : matched) {
        Alert alert = AlertOf(Alert::Kind::Line, rule, std::string(entry.address), nowMs);
        alert.what = std::string(entry.text);
        alert.category = category;
        alert.lineReceivedMs = entry.receivedMs;
        Fire(rule, std::move(alert), std::string(entry.host), entry.severity, LineText(entry));
    }
}

void RuleEngine::OnStatus(const std::string& router, const RouterStatus& status, int64_t nowMs) {
    for (auto& [rule, watch] : statusWatches) {
        // Skipped before Update, so the watch of a rule that is off sees no reports.
        if (!book.Rules()[rule].on) continue;
        const StatusRuleWatch::Change change = watch.Update(router, status);
        if (change == StatusRuleWatch::Change::None) continue;
        const auto& condition = std::get<StatusCondition>(book.Rules()[rule].condition);
        const std::string values = StatusValues(condition.watch, status);
        Alert alert = AlertOf(Alert::Kind::Status, rule, router, nowMs);
        alert.what = values;
        alert.ended = change == StatusRuleWatch::Change::Ended;
        // A status has no host and no severity; -1 makes Start leave the severity variable empty.
        Fire(rule, std::move(alert), "", -1, values + "\n");
    }
}

void RuleEngine::OnSilence(const std::string& router, bool silent, int64_t nowMs) {
    const Rule* rule = book.SilenceRule();
    if (!rule) return;
    // The subtraction gives the index only as long as SilenceRule points into the same vector that
    // Rules returns.
    const size_t index = static_cast<size_t>(rule - book.Rules().data());
    Alert alert = AlertOf(Alert::Kind::Silence, index, router, nowMs);
    alert.ended = !silent;
    Fire(index, std::move(alert), "", -1, "");
}

Alert RuleEngine::AlertOf(Alert::Kind kind, size_t rule, const std::string& router,
                          int64_t nowMs) const {
    Alert alert;
    alert.kind = kind;
    alert.timeMs = nowMs;
    alert.rule = rule;
    alert.ruleName = book.Rules()[rule].name;
    alert.router = router;
    return alert;
}

// Counts and stores the match even when the rule neither notifies nor runs a program. The alert is
// moved into the log last, because Tell and Start still read it.
void RuleEngine::Fire(size_t rule, Alert alert, const std::string& host, int severity,
                      const std::string& input) {
    const Rule& fired = book.Rules()[rule];
    counts.Add(rule, alert.router);
    if (fired.actions.notify) Tell(fired, alert);
    if (!fired.actions.program.empty()) Start(fired, alert, host, severity, input);
    alerts.Add(std::move(alert));
}

void RuleEngine::Tell(const Rule& rule, const Alert& alert) {
    // A router falls silent and comes back once each, however soon: both are told.
    const std::optional<uint64_t> heldBack =
        alert.kind == Alert::Kind::Silence ? std::optional<uint64_t>(0)
                                           : throttle.Pass(alert.rule, alert.router, alert.timeMs);
    // No value means the throttle keeps this notice back. A value, zero included, lets it through
    // with the number of matches held back.
    if (!heldBack || !notices) return;
    Notice notice;
    notice.kind = alert.kind;
    notice.rule = rule.name;
    notice.router = alert.router;
    notice.what = alert.what;
    notice.heldBack = *heldBack;
    notice.ended = alert.ended;
    notice.sound = rule.actions.sound;
    notices(notice);
}

// Programs are not throttled: a match that Tell holds back still reaches the run sink.
void RuleEngine::Start(const Rule& rule, const Alert& alert, const std::string& host, int severity,
                       const std::string& input) {
    if (!runs) return;
    Run run;
    run.program = rule.actions.program;
    run.environment = {{"QUOLMAR_RULE", rule.name},
                       {"QUOLMAR_ROUTER", alert.router},
                       {"QUOLMAR_HOST", host},
                       {"QUOLMAR_SEVERITY", severity < 0 ? "" : std::to_string(severity)},
                       {"QUOLMAR_MESSAGE", alert.what}};
    run.input = input;
    runs(run);
}

void RuleEngine::Tick(int64_t nowMs) {
    for (const AlertThrottle::Summary& due : throttle.TakeDue(nowMs)) {
        const Rule& rule = book.Rules()[due.rule];
        if (notices) {
            Notice notice;
            notice.rule = rule.name;
            notice.router = due.router;
            notice.heldBack = due.heldBack;
            // The kind and the text keep their defaults, as a summary stands for a number of
            // matches and not for one line.
            notice.summary = true;
            notice.sound = rule.actions.sound;
            notices(notice);
        }
    }
}

// Matches the line without firing anything, so asking for a colour changes neither the counts nor
// the alerts.
std::optional<std::string> RuleEngine::HighlightOf(const SyslogEntryView& entry,
                                                   std::optional<LogCategory> category) const {
    matched.clear();
    book.MatchLine(entry, category, matched);
    for (size_t rule : matched) {
        if (book.Rules()[rule].actions.highlight) return book.Rules()[rule].actions.highlight;
    }
    return std::nullopt;
}
