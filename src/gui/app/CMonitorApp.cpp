#include "gui/app/CMonitorApp.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "core/app/SingleInstanceRefusal.h"
#include "gui/app/CMainDlg.h"
#include "gui/app/IngestStats.h"
#include "gui/app/StartupLanguage.h"
#include "gui/widgets/LanguageText.h"

namespace {

// The offscreen and minimal platforms show nothing: a box there would wait for ever.
bool HasDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

}  // namespace

CMonitorApp::CMonitorApp() : language(StartupLanguage::Start()), guard("QuolmarSysLog") {}

int CMonitorApp::Run() {
    switch (guard.Acquire()) {
        case SingleInstanceGuard::Claim::RunningCopy:
            guard.NotifyRunningCopy();
            return 0;
        case SingleInstanceGuard::Claim::Refused:
            SayWhyNotStarting();
            return 1;
        case SingleInstanceGuard::Claim::Acquired:
            break;
    }
    CMainDlg mainWindow(language);
    QObject::connect(&guard, &SingleInstanceGuard::ShowRequested, &mainWindow,
                     &CMainDlg::BringToFront);
    const QString statsFile = qEnvironmentVariable("QUOLMAR_STATS_FILE");
    if (!statsFile.isEmpty()) {
        new IngestStats(mainWindow, statsFile, qEnvironmentVariable("QUOLMAR_STATS_RECORD_DIR"),
                        qEnvironmentVariable("QUOLMAR_STATS_FILTER"));
    }
    mainWindow.show();
    // Closing the window in any way ends the run.
    QObject::connect(&mainWindow, &QDialog::finished, qApp, &QApplication::quit);
    return QApplication::exec();
}

void CMonitorApp::SayWhyNotStarting() const {
    const std::string text = SingleInstanceRefusalText(language, guard.Refusal());
    std::fprintf(stderr, "%s\n", text.c_str());
    if (HasDisplay()) {
        QMessageBox::critical(nullptr, LanguageText(language, "Error_Titel"),
                              QString::fromStdString(text));
    }
}
