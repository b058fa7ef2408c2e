/*
 * Runs the monitor's life cycle: claims the single-instance lock, builds the main window on the
 * stack and stays in the event loop until that window finishes. Without the lock, it notifies the
 * holder and returns before any window exists.
 */
#include "app/CMonitorApp.h"

#include <QApplication>

#include "app/CMainDlg.h"
#include "app/IngestStats.h"

CMonitorApp::CMonitorApp() : language(LanguageTable::FromEnglishFile()), guard("QuolmarSysLog") {}

int CMonitorApp::Run() {
    if (!guard.Acquire()) {
        guard.NotifyRunningCopy();
        return 0;
    }
    CMainDlg mainWindow(language);
    QObject::connect(&guard, &SingleInstanceGuard::ShowRequested, &mainWindow,
                     &CMainDlg::BringToFront);
    const QString statsFile = qEnvironmentVariable("QUOLMAR_STATS_FILE");
    if (!statsFile.isEmpty()) {
        // Parented to the window, which therefore deletes it.
        new IngestStats(mainWindow, statsFile, qEnvironmentVariable("QUOLMAR_STATS_RECORD_DIR"),
                        qEnvironmentVariable("QUOLMAR_STATS_FILTER"));
    }
    mainWindow.show();
    // Closing the window in any way ends the run.
    QObject::connect(&mainWindow, &QDialog::finished, qApp, &QApplication::quit);
    return QApplication::exec();
}
