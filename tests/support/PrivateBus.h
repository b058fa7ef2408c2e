#pragma once

#include <QProcess>
#include <QString>

// A session bus daemon of the test's own, never the user's, gone with the object. The address
// is empty when no daemon could be started.
class PrivateBus {
  public:
    PrivateBus() {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        if (daemon.waitForStarted() && daemon.waitForReadyRead()) {
            address = QString::fromUtf8(daemon.readLine()).trimmed();
        }
    }
    ~PrivateBus() {
        daemon.kill();
        daemon.waitForFinished();
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    QString address;

  private:
    QProcess daemon;
};
