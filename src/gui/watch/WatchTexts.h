#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class LanguageTable;
struct ActivityNotice;
struct RouterCounters;

// The words the window uses about how a router has been sending, in the user's language.
class WatchTexts {
  public:
    // The table must outlive the texts.
    explicit WatchTexts(const LanguageTable& language) : language(language) {}

    // "(silent since 14:03:22)": the local time it was last heard.
    QString SilentSince(int64_t lastHeardMs) const;
    // "Last heard: 14:03:22"; with the date too when that was not today.
    QString LastHeard(int64_t lastHeardMs, int64_t nowMs) const;
    // "Router clock: 13 min behind"; empty while the clock is within two minutes of ours or
    // its offset is not known.
    QString ClockSkew(std::optional<int64_t> skewSeconds) const;
    // The router's counts of lines by category, status reports and lines that pushed the
    // oldest out of a full list.
    QString Counters(const RouterCounters& counters) const;
    // The desktop notification's text: "gw-office (192.168.1.1) has gone silent: nothing
    // heard since 14:03:22." or "... is sending again.".
    QString Notice(const ActivityNotice& notice) const;
    // The tray icon's tip: the program's name, and how many routers are silent while any is.
    QString TrayTip(int silentRouters) const;

  private:
    QString Text(const char* key) const;

    const LanguageTable& language;
};
