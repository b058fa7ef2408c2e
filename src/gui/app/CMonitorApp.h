#pragma once

#include "core/text/LanguageTable.h"
#include "gui/app/SingleInstanceGuard.h"

// The application: one running copy, the language table, and the main window for the run.
class CMonitorApp {
  public:
    CMonitorApp();

    // Runs the monitor until its main window closes; returns the exit status. A second copy
    // has the running copy's window shown and returns 0 at once, showing nothing itself. A
    // copy whose lock another user could have planted says why it does not start and
    // returns 1.
    int Run();

    const LanguageTable& Language() const { return language; }

  private:
    // On stderr, and in a box where there is a display to show it on.
    void SayWhyNotStarting() const;

    LanguageTable language;
    SingleInstanceGuard guard;
};
