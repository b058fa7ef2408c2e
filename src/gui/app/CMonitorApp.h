#pragma once

#include "app/SingleInstanceGuard.h"
#include "text/LanguageTable.h"

// The application: one running copy, the language table, and the main window for the run.
class CMonitorApp {
  public:
    CMonitorApp();

    // Runs the monitor until its main window closes; returns the exit status. A second copy
    // returns 0 at once without showing anything.
    int Run();

    const LanguageTable& Language() const { return language; }

  private:
    LanguageTable language;
    SingleInstanceGuard guard;
};
