// The whole main window fed by the router simulator, photographed on its Trends tab: run
// inside a private network namespace beside `router-sim --trends`, it listens on PORT for
// SECONDS, then chooses ROUTER and saves the window as drawn to FILE (a PNG).
//
//   trends_window_bench PORT SECONDS ROUTER FILE
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "MonitorTestSupport.h"
#include "core/text/LanguageTable.h"
#include "gui/app/CMainDlg.h"
#include "gui/trends/TrendsPage.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s PORT SECONDS ROUTER FILE\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir config;
    if (!UseConfigHome(config) || !WriteMonitorSettings(config, {{"Port", std::atoi(argv[1])}})) {
        return 1;
    }
    const LanguageTable language = LanguageTable::FromEnglishFile();
    CMainDlg window(language);
    window.resize(1100, 900);
    window.show();
    QEventLoop wait;
    QTimer::singleShot(std::atoi(argv[2]) * 1000, &wait, &QEventLoop::quit);
    wait.exec();

    const int router = window.RouterBox().findData(QString::fromLocal8Bit(argv[3]));
    if (router < 0) return 1;
    window.RouterBox().setCurrentIndex(router);
    window.findChild<QTabWidget*>("sheet")->setCurrentWidget(&window.Trends());
    // The page draws on being shown; the status notice that follows the choice is let in.
    QTimer::singleShot(1500, &wait, &QEventLoop::quit);
    wait.exec();
    return window.grab().save(QString::fromLocal8Bit(argv[4])) ? 0 : 1;
}
