/*
 * Joins the rule engine to the window. Filed lines go through OnFiled to the line rules and, for
 * status reports, on to the status rules; the engine answers through two sinks, Tell for notices
 * and the runner for programs. The On... methods compare the log's count of alerts before and
 * after the engine call to learn whether to announce new ones. A timer also drives the engine when
 * no lines arrive.
 */
#include "gui/rules/RuleWatch.h"

#include <QDateTime>

#include "core/recording/UserText.h"
#include "core/store/Classification.h"
#include "core/store/StatusParser.h"
#include "gui/find/PatternSetScan.h"
#include "gui/find/TextMatcherFactory.h"
#include "gui/widgets/LanguageText.h"

namespace {

constexpr int kTickMs = 1000;
constexpr int kAlertsNoticeMs = 250;

// Rules are kept as UTF-8; the window's matchers take what the user typed.
std::shared_ptr<const ITextMatcher> MatcherOf(const std::string& pattern, bool regex) {
    return MakeTextMatcher(QString::fromStdString(pattern), regex, nullptr);
}

}  // namespace

// The default notifier does nothing and the default router name is the address itself, so Tell can
// call both without checking whether they were set.
RuleWatch::RuleWatch(const LanguageTable& language, QObject* parent)
    : QObject(parent),
      language(language),
      texts(language),
      programs(RuleProgramRunner::kLongestMs, this),
      clock([] { return QDateTime::currentMSecsSinceEpoch(); }),
      notifier([](const DesktopNotice&) {}),
      routerName([](const std::string& address) { return address; }) {
    engine.SetSinks([this](const RuleEngine::Notice& notice) { Tell(notice); },
                    [this](const RuleEngine::Run& run) { programs.Run(run); });
    tick.setInterval(kTickMs);
    connect(&tick, &QTimer::timeout, this, [this] { engine.Tick(clock()); });
    tick.start();
    alertsNotice.setSingleShot(true);
    alertsNotice.setInterval(kAlertsNoticeMs);
    connect(&alertsNotice, &QTimer::timeout, this, &RuleWatch::AlertsAdded);
    connect(&programs, &RuleProgramRunner::FailuresChanged, this,
            &RuleWatch::ProgramProblemsChanged);
}

void RuleWatch::Load(const std::vector<std::string>& ruleTexts, int silenceFactor) {
    // All line rules in one scan of each line: one match per rule would cost the window's
    // thread microseconds a line with a hundred rules.
    engine.SetBook(RuleBook(ruleTexts, MatcherOf, silenceFactor, PatternSetScan::Make));
}

// The sink interface carries the category as a plain number; kNoCategory becomes an empty
// optional, and other values are cast unchecked to LogCategory.
void RuleWatch::Filed(const SyslogEntryView& entry, int category) {
    OnFiled(entry, category == kNoCategory ? std::nullopt
                                           : std::optional(static_cast<LogCategory>(category)));
}

void RuleWatch::OnFiled(const SyslogEntryView& entry, std::optional<LogCategory> category) {
    OnLine(entry, category);
    if (DestinationOf(entry.facility, entry.severity) != Destination::Status) return;
    const std::string router(entry.address);
    // A router's first report creates an empty status here. Later reports are parsed into the same
    // object, so the status rules see what earlier reports said as well as the newest one.
    RouterStatus& status = statuses[router];
    ParseStatusText(entry.text, status);
    OnStatus(router, status);
}

void RuleWatch::OnLine(const SyslogEntryView& entry, std::optional<LogCategory> category) {
    // The running total is compared, not the number of alerts kept, which stops growing once the
    // log is full.
    const uint64_t before = engine.Alerts().Added();
    // The engine gets the clock itself here, not a reading of it as in OnStatus and OnSilence.
    engine.OnLine(entry, category, clock);
    if (engine.Alerts().Added() != before) NoteAlerts();
}

void RuleWatch::OnStatus(const std::string& router, const RouterStatus& status) {
    const uint64_t before = engine.Alerts().Added();
    engine.OnStatus(router, status, clock());
    if (engine.Alerts().Added() != before) NoteAlerts();
}

// The engine's answer comes by way of Tell, which stores a silence notice instead of showing it.
// This works only because the sink is called before engine.OnSilence returns.
std::optional<bool> RuleWatch::OnSilence(const std::string& router, bool silent) {
    // Cleared first, or a notice left from an earlier call would be taken for the answer to this
    // one.
    silenceNotice.reset();
    const uint64_t before = engine.Alerts().Added();
    engine.OnSilence(router, silent, clock());
    if (engine.Alerts().Added() != before) NoteAlerts();
    if (!silenceNotice) return std::nullopt;
    return silenceNotice->sound;
}

void RuleWatch::NoteAlerts() {
    // A running timer is not restarted, so a steady stream of alerts cannot put the signal off:
    // alerts at 0, 100 and 200 ms give one signal at about 250 ms.
    if (!alertsNotice.isActive()) alertsNotice.start();
}

void RuleWatch::Tell(const RuleEngine::Notice& notice) {
    // The watch over silent routers words its own notices; it only asks whether to.
    if (notice.kind == Alert::Kind::Silence) {
        silenceNotice = notice;
        return;
    }
    const std::string router = routerName(notice.router);
    DesktopNotice desktop;
    desktop.summary = QString::fromStdString(texts.NoticeTitle(notice, router));
    desktop.body = QString::fromStdString(texts.NoticeBody(notice, router));
    // The end of a condition is told with low urgency, its start with normal.
    desktop.urgency = notice.ended ? NoticeUrgency::Low : NoticeUrgency::Normal;
    desktop.sound = notice.sound;
    notifier(desktop);
}

std::optional<QColor> RuleWatch::HighlightOf(const SyslogEntryView& entry,
                                             std::optional<LogCategory> category) const {
    // Spares each row the engine's matching when no rule in the book highlights.
    if (!engine.Book().Highlights()) return std::nullopt;
    const std::optional<std::string> colour = engine.HighlightOf(entry, category);
    if (!colour) return std::nullopt;
    return QColor(QString::fromStdString(*colour));
}

QString RuleWatch::MatchesOn(const std::string& router) const {
    QStringList parts;
    // Counts are kept by the rule's index in the book, so they have to belong to the book loaded
    // now for the names to be right.
    for (const auto& [rule, count] : engine.Counts().OfRouter(router)) {
        parts << QString::fromStdString(UserText(
            language, "RU_TipMatches", {engine.Book().Rules()[rule].name, std::to_string(count)}));
    }
    return parts.join('\n');
}

QString RuleWatch::AllMatches() const {
    QStringList parts;
    for (const auto& [key, count] : engine.Counts().All()) {
        parts << QString::fromStdString(
            UserText(language, "AL_CountOne",
                     {engine.Book().Rules()[key.first].name, key.second, std::to_string(count)}));
    }
    // Without matches the result is empty, rather than the surrounding text with nothing in it.
    if (parts.isEmpty()) return {};
    return QString::fromStdString(
        UserText(language, "AL_Counts", {parts.join(QStringLiteral("; ")).toStdString()}));
}

std::string RuleWatch::ProgramProblems() const {
    return texts.ProgramFailures(programs.Failed());
}
