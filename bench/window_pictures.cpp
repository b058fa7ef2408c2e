// Pictures of the monitor's windows at the size they open, for looking over their layout: the
// main window showing a router's status and lines, its Network information page with a router
// found, its History tab with those lines found again, and a viewer with a file loaded. Everything
// goes over loopback: the routers are played here, and no request leaves the machine. The screen
// and the scale are the platform's (QT_QPA_PLATFORM, QT_SCALE_FACTOR); "light" and "dark" draw in
// Fusion on its own palette and on a dark one, "system" in the style and palette of the platform's
// theme.
//
//   window_pictures light|dark|system FOLDER   writes main.png, netinfo.png, history.png and
//                                              viewer.png
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <cstdio>
#include <string>

#include "DarkPalette.h"
#include "FakeRouter.h"
#include "MonitorTestSupport.h"
#include "core/text/LanguageTable.h"
#include "gui/app/CMainDlg.h"
#include "gui/history/HistoryPage.h"
#include "gui/pages/CLocalInfoPage.h"
#include "gui/viewer/CViewDlg.h"

namespace {

const QByteArray kStatus =
    "<174>Jan 22 23:59:58 gateway: LAN_Status:[Tx=4294967295 Rx=3123456789 ] "
    "WAN_Status:[BBandMode=DHCP_client GW_IP=203.0.113.254 BBandIp=203.0.113.250 "
    "TxPkt=1234567890 TxRate=123456 RxPkt=2345678901 RxRate=654321 ] "
    "Model:[Style=52 ModelName=Talmo R-1052]";
const QByteArray kAdslStatus =
    "<174>Jan 22 23:59:58 gateway: ADSL_Status:[Mode=G.dmt States=SHOWTIME UpSpeed=1024 "
    "DownSpeed=8192 SNR=12 Atten=30 ]";
const QByteArray kLines[] = {
    "<132>Jan 22 23:59:58 gateway: FW: drop TCP 203.0.113.250:44310 -> 192.168.100.200:8443 "
    "SYN len=60 ttl=52 #1234",
    "<134>Jan 22 23:59:59 gateway: FW: allow UDP 192.168.1.20:5353 -> 224.0.0.251:5353 #1235",
};

void Wait(int ms) {
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
}

bool Save(QWidget& window, const QString& path) {
    if (window.grab().save(path)) {
        std::printf("%s %dx%d\n", qPrintable(path), window.width(), window.height());
        return true;
    }
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// Answers the window's first discovery with a router; check requests go unanswered.
bool AnswerDiscovery(FakeRouter& router) {
    for (;;) {
        const auto request = router.Receive();
        if (!request) return false;
        if (request->bytes.size() != 11) continue;
        router.AnswerTo(*request, DiscoveryAnswer({192, 168, 100, 200}, {255, 255, 255, 0},
                                                  {0x00, 0x11, 0x22, 0xAA, 0xBB, 0x0C}));
        return true;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string look = argc == 3 ? argv[1] : "";
    if (look != "light" && look != "dark" && look != "system") {
        std::fprintf(stderr, "usage: %s light|dark|system FOLDER\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (look != "system") {
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QApplication::setPalette(look == "dark" ? DarkPalette()
                                                : QApplication::style()->standardPalette());
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);

    QTemporaryDir config;
    const quint16 port = FreePort();
    if (!UseConfigHome(config) || !WriteMonitorSettings(config, {{"Port", port}})) return 1;
    FakeRouter router;
    const LanguageTable language = LanguageTable::FromEnglishFile();
    CMainDlg window(language, CMainDlg::RouterDestination{QHostAddress(QHostAddress::LocalHost),
                                                          router.Port()});
    window.show();
    if (!AnswerDiscovery(router)) return 1;
    QUdpSocket sender;
    for (const QByteArray& line : kLines) sender.writeDatagram(line, QHostAddress::LocalHost, port);
    sender.writeDatagram(kStatus, QHostAddress::LocalHost, port);
    sender.writeDatagram(kAdslStatus, QHostAddress::LocalHost, port);
    Wait(1500);
    if (!Save(window, folder + "/main.png")) return 1;
    window.findChild<QTabWidget*>("sheet")->setCurrentWidget(window.findChild<CLocalInfoPage*>());
    Wait(300);
    if (!Save(window, folder + "/netinfo.png")) return 1;
    window.findChild<QTabWidget*>("sheet")->setCurrentWidget(&window.History());
    Wait(1000);
    if (!Save(window, folder + "/history.png")) return 1;

    const QString log = config.filePath("usual.log");
    QFile file(log);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(
        "\x1e"
        "132\x1f\x1eJan 22 23:59:58\x1f\x1erouter-01\x1f\x1e"
        "FW: drop TCP 203.0.113.250:44310 -> 192.168.100.200:8443 SYN len=60 ttl=52 "
        "#1234\x1f\r\n");
    file.close();
    CViewDlg viewer(language);
    viewer.show();
    QEventLoop loading;
    bool loaded = false;
    QObject::connect(&viewer, &CViewDlg::LoadEnded, &loading, [&](bool ok) {
        loaded = ok;
        loading.quit();
    });
    viewer.LoadPath(log);
    loading.exec();
    if (!loaded) return 1;
    Wait(300);
    return Save(viewer, folder + "/viewer.png") ? 0 : 1;
}
