#pragma once

#include "app/SingleInstanceGuard.h"
#include "text/LanguageTable.h"

// The application: one running copy, the language table, and the main window for the run.
class CMonitorApp {
  public:
    CMonitorApp();

    // Runs the monitor until its main window closes; returns the exit status. A second copy
    // has the running copy's window shown and returns 0 at once, showing nothing itself.
    int Run();

    const LanguageTable& Language() const { return language; }

  private:
    LanguageTable language;
    SingleInstanceGuard guard;
};
