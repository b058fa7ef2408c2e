#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <algorithm>
#include <memory>
#include <string_view>

#include "MonitorTestSupport.h"
#include "core/text/LanguageTable.h"
#include "gui/app/CMainDlg.h"

// Check and discovery requests to a loopback port nobody listens on.
inline CMainDlg::RouterDestination NoRouters() {
    return {QHostAddress(QHostAddress::LocalHost), FreePort()};
}

// The whole main window as its tests open it, in English: its settings under a config home
// of its own, the syslog socket on `port`, lines sent to it over loopback, and internal errors
// kept in `reporter` instead of shown. A test class derives from it beside QObject (or holds
// one for each monitor) and calls SetUpMonitor() before the first window.
class MonitorWindowFixture {
  public:
    // Points the monitor's settings at this home: a window reads them while it is built.
    bool SetUpMonitor() const { return UseConfigHome(config); }

    QString SettingsPath() const { return config.path() + "/Halvane/SysLog.reg"; }

    // The settings file the next window reads: listening on `port`, with the given values;
    // over TCP only when they ask for it.
    bool WriteSettings(SettingNumbers numbers = {}, const SettingTexts& texts = {}) {
        const bool asksForTcp = std::any_of(numbers.begin(), numbers.end(), [](const auto& value) {
            return std::string_view(value.first) == "TcpPort";
        });
        if (!asksForTcp) numbers.insert(numbers.begin(), {"TcpPort", 0});
        numbers.insert(numbers.begin(), {"Port", port});
        return WriteMonitorSettings(config, numbers, texts);
    }

    // Rules added to the settings file written last.
    bool WriteRules(const std::vector<std::string>& rules) {
        return AppendMonitorRules(config, rules);
    }

    // A window built from the settings file, taking the place of the one before.
    CMainDlg& Open(const CMainDlg::RouterDestination& routers = NoRouters()) {
        window = std::make_unique<CMainDlg>(language, routers);
        window->SetErrorReporter(&reporter);
        return *window;
    }

    // False when the window never came on screen.
    bool Show() {
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    // A line from `router`, as relayed by 127.0.0.1 (which the settings trust).
    void Send(const QByteArray& router, const QByteArray& line) {
        SendDirect("[RIP=" + router + " RPORT=514]" + line);
    }

    // From a loopback socket of the fixture's own, bound at the first datagram.
    void SendDirect(const QByteArray& datagram) {
        if (lineSender.state() != QAbstractSocket::BoundState)
            lineSender.bind(QHostAddress::LocalHost, 0);
        lineSender.writeDatagram(datagram, QHostAddress::LocalHost, port);
    }

    const LanguageTable language = LanguageTable::FromEnglishFile();
    QTemporaryDir config;
    QUdpSocket lineSender;
    quint16 port = FreePort();
    RecordingReporter reporter;
    // Last, so that it goes first, while what it was given still stands.
    std::unique_ptr<CMainDlg> window;
};
