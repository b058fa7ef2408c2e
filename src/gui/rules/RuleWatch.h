#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/platform/IFiledLineSink.h"
#include "core/rules/RuleEngine.h"
#include "core/rules/RuleTexts.h"
#include "gui/notify/DesktopNotice.h"
#include "gui/rules/RuleProgramRunner.h"

class LanguageTable;

// The window's side of the rules: it loads the book with the window's own matchers, feeds the
// engine what the monitor hears, shows the engine's notices on the desktop, runs the programs
// and tells the pages what changed. The logic is the engine's.
class RuleWatch : public QObject, public IFiledLineSink {
    Q_OBJECT
  public:
    using Clock = std::function<int64_t()>;
    using Notifier = std::function<void(const DesktopNotice&)>;
    // How the user knows a router: "gw (10.0.0.1)", or the address alone.
    using RouterName = std::function<std::string(const std::string& address)>;

    explicit RuleWatch(const LanguageTable& language, QObject* parent = nullptr);

    void SetClock(Clock clock) { this->clock = std::move(clock); }
    void SetNotifier(Notifier notifier) { this->notifier = std::move(notifier); }
    void SetRouterName(RouterName name) { routerName = std::move(name); }

    // Reads the rules' texts as the settings hold them.
    void Load(const std::vector<std::string>& texts, int silenceFactor);
    const RuleBook& Book() const { return engine.Book(); }
    const RuleEngine& Engine() const { return engine; }
    RuleProgramRunner& Programs() { return programs; }

    // A line as the store files it: line rules, and for a status report the status rules on
    // the router's status merged from its reports, as the store merges it.
    void OnFiled(const SyslogEntryView& entry, std::optional<LogCategory> category);
    void Filed(const SyslogEntryView& entry, int category) override;
    void OnLine(const SyslogEntryView& entry, std::optional<LogCategory> category);
    void OnStatus(const std::string& router, const RouterStatus& status);
    // Whether the desktop hears of a router going silent or coming back: nothing when not,
    // else whether with a sound.
    std::optional<bool> OnSilence(const std::string& router, bool silent);

    // The row's colour when a highlighting rule matches it.
    std::optional<QColor> HighlightOf(const SyslogEntryView& entry,
                                      std::optional<LogCategory> category) const;
    // The matches of each rule on the router, for the router box's tip; empty when none.
    QString MatchesOn(const std::string& router) const;
    // Every rule's matches on every router, for the Alerts page; empty when none.
    QString AllMatches() const;
    // What went wrong with the rules' programs, for the listening line; empty when nothing.
    std::string ProgramProblems() const;

  signals:
    // New alerts are in the engine's log (told at most every quarter second).
    void AlertsAdded();
    // The rules' programs failed again.
    void ProgramProblemsChanged();

  private:
    void Tell(const RuleEngine::Notice& notice);
    void NoteAlerts();

    const LanguageTable& language;
    RuleTexts texts;
    RuleEngine engine;
    RuleProgramRunner programs;
    Clock clock;
    Notifier notifier;
    RouterName routerName;
    QTimer tick;          // lets the throttle tell what it held back
    QTimer alertsNotice;  // gathers new alerts into one notice
    std::optional<RuleEngine::Notice> silenceNotice;
    // Each router's status as its reports built it; as many as the store has routers.
    std::unordered_map<std::string, RouterStatus> statuses;
};
