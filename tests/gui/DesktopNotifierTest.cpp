// The monitor's notifications on their way to the desktop: a real notification daemon (dunst)
// on a bus and an X display of the test's own, with no tray anywhere, must get exactly one
// notification when a router falls silent and one when it is heard again; where no service
// answers, the tray's balloon tells it instead.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "MonitorWindowFixture.h"
#include "PrivateBus.h"
#include "core/app/AppInfo.h"
#include "gui/app/CMainDlg.h"
#include "gui/notify/DesktopNotifier.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kAppName = QStringLiteral("Quolmar Syslog");
const char* const kNeedsDaemon = "needs dbus-daemon, Xvfb and dunst (scripts/install-deps.sh)";

// Takes the length from size(), so the id needs no terminating zero.
QString AppId() {
    return QString::fromLatin1(AppInfo::Id().data(), qsizetype(AppInfo::Id().size()));
}

// Searches the PATH and gives up at the first program that is missing.
bool Installed(const QStringList& programs) {
    for (const QString& program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty()) return false;
    }
    return true;
}

// An X server of the test's own on a display it chose itself, so that tests running side by
// side never meet.
class VirtualDisplay {
  public:
    VirtualDisplay() {
        // With -displayfd 1 the server picks a free display and writes its number to standard
        // output once it is ready. The first line is therefore both the ready signal and the name:
        // "99" becomes ":99".
        server.start(QStringLiteral("Xvfb"),
                     {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
        if (server.waitForStarted() && server.waitForReadyRead(20000)) {
            name = ":" + QString::fromLatin1(server.readLine()).trimmed();
        }
    }
    // The server would not end by itself; waiting after the kill keeps QProcess from being
    // destroyed with a running child.
    ~VirtualDisplay() {
        server.kill();
        server.waitForFinished();
    }

    QString name;  // empty when the server did not start

  private:
    QProcess server;
};

// dunst on the given bus and display, with a rule that writes each notification it takes,
// as the daemon understood it, into a file of its own: one file per notification.
class NotificationDaemon {
  public:
    // The script, the configuration and the "received" folder are all in place before dunst
    // starts, since the first notification already needs them.
    NotificationDaemon(const QString& busAddress, const QString& display) {
        environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        environment.insert("DISPLAY", display);
        environment.insert("XDG_CONFIG_HOME", folder.path());
        const QString script = folder.path() + "/record.sh";
        // env -0 ends each variable with a zero byte, so a body with line breaks stays whole. The
        // output goes to a hidden file first and is then renamed, ".3" to "3", so Received() never
        // reads one that is half written.
        Write(script,
              "#!/bin/sh\n"
              "out=\"$(dirname \"$0\")/received\"\n"
              "env -0 > \"$out/.$DUNST_ID\" && mv \"$out/.$DUNST_ID\" \"$out/$DUNST_ID\"\n");
        // dunst runs the script as a program, so it needs the execute bit.
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // The record rule has no filter and so matches each notification.
        Write(folder.path() + "/dunstrc",
              "[global]\n[record]\n    script = " + script.toUtf8() + "\n");
        QDir(folder.path()).mkdir("received");
        daemon.setProcessEnvironment(environment);
        daemon.start(QStringLiteral("dunst"), {"-config", folder.path() + "/dunstrc"});
    }
    // This body runs before the members are destroyed, so the daemon has ended by the time its
    // folder is removed.
    ~NotificationDaemon() {
        daemon.kill();
        daemon.waitForFinished();
    }

    // What the daemon took, oldest first: each notification's DUNST_* values.
    QList<QMap<QString, QString>> Received() const {
        QList<QMap<QString, QString>> notifications;
        QDir received(folder.path() + "/received");
        // QDir::Files leaves out hidden names, and with them the files the script is still
        // writing.
        QStringList ids = received.entryList(QDir::Files);
        // Sorted as numbers, because as text "10" would come before "9".
        std::sort(ids.begin(), ids.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        for (const QString& id : ids) {
            QFile file(received.filePath(id));
            if (!file.open(QIODevice::ReadOnly)) continue;
            QMap<QString, QString> values;
            for (const QByteArray& pair : file.readAll().split('\0')) {
                // Splits at the first '=' only, so a value may hold more of them: "DUNST_BODY=a=b"
                // gives "a=b". The rest of the environment is dropped by the prefix test.
                const qsizetype equals = pair.indexOf('=');
                if (pair.startsWith("DUNST_") && equals > 0) {
                    values.insert(pair.left(equals), QString::fromUtf8(pair.mid(equals + 1)));
                }
            }
            notifications << values;
        }
        return notifications;
    }

    // Starts the next test's count afresh.
    void Forget() const {
        // Removes only the records. What dunst still shows stays open, which is why the tests that
        // use it end with close-all.
        QDir received(folder.path() + "/received");
        for (const QString& id : received.entryList(QDir::Files)) received.remove(id);
    }

    // dunstctl against the daemon's bus.
    bool Control(const QStringList& arguments) const {
        // Uses the daemon's environment, so the command reaches the test's bus and not the user's.
        // A program that fails to start, runs past the wait or exits with an error gives false.
        QProcess control;
        control.setProcessEnvironment(environment);
        control.start(QStringLiteral("dunstctl"), arguments);
        return control.waitForFinished() && control.exitCode() == 0;
    }

  private:
    static void Write(const QString& path, const QByteArray& text) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(text);
    }

    QTemporaryDir folder;
    // A copy of the test's environment, so that dunst and the tools in its script are found on the
    // PATH. The constructor then replaces the bus, display and configuration folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess daemon;
};

// A notification service that answers as told and keeps what it was sent.
class FakeNotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  public:
    bool refuse = false;
    QList<QList<QVariant>> calls;  // the Notify calls' arguments

  public slots:
    // Without "body-markup" in the list, this service declares that it takes bodies as plain text.
    QStringList GetCapabilities() { return {"body", "actions"}; }
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int timeout) {
        // Recorded before the refusal, so refused calls count too. The tests read by position: 0
        // application name, 2 icon, 4 body, 5 actions, 6 hints. Of the hints only the names are
        // kept, not the values.
        calls << QList<QVariant>{appName, replacesId, appIcon,      summary,
                                 body,    actions,    hints.keys(), timeout};
        // The error reply takes the place of the normal one, so the id returned below is not sent
        // in this case.
        if (refuse) sendErrorReply(QDBusError::Failed, "too many notifications");
        // The id is the number of calls so far, so the first is 1. Zero is not a valid
        // notification id.
        return uint(calls.size());
    }
};

}  // namespace

// The tests with dunst share one bus, display and daemon, started once for the whole run. The
// others reach their notifier through a private bus with a fake service on it, or through no bus
// at all, and so run without the installed programs.
class DesktopNotifierTest : public QObject, public MonitorWindowFixture {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(SetUpMonitor());
        // Leaves daemon null, which the tests that need dunst take as their sign to skip.
        if (!Installed({"dbus-daemon", "Xvfb", "dunst", "dunstctl"})) return;
        desktopBus = std::make_unique<PrivateBus>();
        QVERIFY(!desktopBus->address.isEmpty());
        display = std::make_unique<VirtualDisplay>();
        QVERIFY(!display->name.isEmpty());
        // Needs both the bus address and the display name, so it is the last of the three to
        // start.
        daemon = std::make_unique<NotificationDaemon>(desktopBus->address, display->name);
        // The window speaks to the session bus: this one, with dunst and no tray on it.
        qputenv("DBUS_SESSION_BUS_ADDRESS", desktopBus->address.toUtf8());
        // sessionBus() connects at its first use and keeps that connection, so the address has to
        // be set before. The wait ends when dunst owns the service name; a notification sent
        // earlier could find nobody to take it.
        QTRY_VERIFY_WITH_TIMEOUT(
            QDBusConnection::sessionBus().interface()->isServiceRegistered(kService), 20000);
    }

    void init() {
        if (daemon) daemon->Forget();
    }

    // Runs after a failed test as well, so no window is carried into the next one.
    void cleanup() { window.reset(); }

    void cleanupTestCase() {
        // The reverse of the starting order: dunst ends while its bus and display are still there.
        daemon.reset();
        display.reset();
        desktopBus.reset();
    }

    void aRouterFallingSilentAndHeardAgainReachesTheDesktopOnceEachWay() {
        if (!daemon) QSKIP(kNeedsDaemon);
        QVERIFY(WriteSettings({}, {{"TrustedRelays", "127.0.0.1"}}));
        CMainDlg& window = Open();
        int64_t now = QDateTime::currentMSecsSinceEpoch();
        // The watcher reads the variable by reference, so assigning to it moves the watcher's time
        // by a minute without waiting for one.
        window.Watcher().SetClock([&now] { return now; });

        // A named router with a rhythm of status reports a little over a second apart.
        Send("10.0.0.7", "<134>Jan  1 10:00:00 gw-office kernel: up");
        Send("10.0.0.7", kStatus);
        QTest::qWait(1100);
        Send("10.0.0.7", kStatus);
        // Two reports give one interval, which is enough for the store to have a usual one.
        // Without it the check below would run before the router's rhythm is known.
        QTRY_VERIFY(window.Store().ActivityOf("10.0.0.7") &&
                    window.Store().ActivityOf("10.0.0.7")->UsualStatusIntervalMs());

        // The floor of a minute has passed without a word.
        now = QDateTime::currentMSecsSinceEpoch() + 62'000;
        // The second check finds the router still silent and must not tell of it again.
        window.Watcher().Check();
        window.Watcher().Check();
        QTRY_COMPARE(daemon->Received().size(), 1);
        const QMap<QString, QString> silent = daemon->Received().at(0);
        QCOMPARE(silent.value("DUNST_APP_NAME"), kAppName);
        QCOMPARE(silent.value("DUNST_SUMMARY"), kAppName);
        // Only the start is compared; the rest of the sentence is left open.
        QVERIFY2(silent.value("DUNST_BODY").startsWith("gw-office (10.0.0.7) has gone silent: "),
                 qPrintable(silent.value("DUNST_BODY")));
        QCOMPARE(silent.value("DUNST_URGENCY"), QString("NORMAL"));
        QCOMPARE(silent.value("DUNST_DESKTOP_ENTRY"), AppId());

        // Brings the watcher's clock back to the present before the router speaks. Left 62 seconds
        // ahead, it would still see a long gap after the new line.
        now = QDateTime::currentMSecsSinceEpoch();
        Send("10.0.0.7", "<134>Jan  1 10:00:05 gw-office kernel: still up");
        // Waits until the line is stored, so that the checks can see it. The count is 2, not 4:
        // the two gw-office lines are in it, the two status reports are not.
        QTRY_COMPARE(window.Store().ActivityOf("10.0.0.7")->Counters().lines[0], uint64_t(2));
        // Checked twice again, since the return must also be told just once.
        window.Watcher().Check();
        window.Watcher().Check();
        QTRY_COMPARE(daemon->Received().size(), 2);
        const QMap<QString, QString> back = daemon->Received().at(1);
        QCOMPARE(back.value("DUNST_BODY"), QString("gw-office (10.0.0.7) is sending again."));
        QCOMPARE(back.value("DUNST_URGENCY"), QString("LOW"));
        QCOMPARE(back.value("DUNST_APP_NAME"), kAppName);
        QCOMPARE(back.value("DUNST_DESKTOP_ENTRY"), AppId());

        // Nothing more arrives later, and choosing a notification brings the window up.
        QTest::qWait(300);
        QCOMPARE(daemon->Received().size(), 2);
        // Hidden first, so that being visible afterwards can only come from the notification's
        // action.
        window.hide();
        QVERIFY(daemon->Control({"action"}));
        QTRY_VERIFY(window.isVisible());
        QVERIFY(daemon->Control({"close-all"}));
    }

    // A rule's notices reach the desktop at most once a minute per router: a burst of matches
    // is one notice, another router's match another.
    void aRulesNoticesReachTheDesktopOnceAMinutePerRouter() {
        if (!daemon) QSKIP(kNeedsDaemon);
        QVERIFY(WriteSettings({}, {{"TrustedRelays", "127.0.0.1"}}));
        // The rule matches on the message text alone, so both routers can trigger it.
        QVERIFY(WriteRules({"\"WAN down\" when message has \"link down\" do sound"}));
        CMainDlg& window = Open();
        for (int i = 0; i < 5; ++i) Send("10.0.0.7", "<132>Jan  1 10:00:00 gw ppp: link down");
        Send("10.0.0.8", "<132>Jan  1 10:00:00 gw2 ppp: link down");
        Send("10.0.0.8", "<132>Jan  1 10:00:00 gw2 ppp: link up");
        // Each match is kept as an alert even when it brings no notice: five from the first router
        // and one from the second make 6, and "link up" adds none. Waiting for all six means the
        // whole burst has been judged before the notices are counted.
        QTRY_COMPARE(window.Rules().Engine().Alerts().Count(), size_t(6));
        QTRY_COMPARE(daemon->Received().size(), 2);
        // Gives a surplus notice time to arrive before the count is checked again.
        QTest::qWait(300);
        QCOMPARE(daemon->Received().size(), 2);
        QCOMPARE(daemon->Received().at(0).value("DUNST_SUMMARY"), QString("WAN down on gw (10.0.0.7)"));
        QCOMPARE(daemon->Received().at(0).value("DUNST_BODY"), QString("ppp: link down"));
        QCOMPARE(daemon->Received().at(1).value("DUNST_SUMMARY"), QString("WAN down on gw2 (10.0.0.8)"));
        QVERIFY(daemon->Control({"close-all"}));
    }

    // Host names come from the network; where the service reads markup they must stay text.
    void aHostNameIsNeverTakenForMarkup() {
        if (!daemon) QSKIP(kNeedsDaemon);
        // Used without a window here, on the session bus where dunst listens.
        DesktopNotifier notifier(QDBusConnection::sessionBus(), kAppName);
        int balloons = 0;
        notifier.SetFallback([&balloons](const QString&, const QString&) { ++balloons; });
        notifier.Send({kAppName, "<b>gw</b> & co is sending again.", NoticeUrgency::Low});
        QTRY_COMPARE(daemon->Received().size(), 1);
        // What the daemon received is the escaped form, so it shows the tags as text instead of
        // making "gw" bold.
        QCOMPARE(daemon->Received().at(0).value("DUNST_BODY"),
                 QString("&lt;b&gt;gw&lt;/b&gt; &amp; co is sending again."));
        // The service took the notice, so the tray must not tell it a second time.
        QCOMPARE(balloons, 0);
        QVERIFY(daemon->Control({"close-all"}));
    }

    // Two ways for a service to fail: nobody owns the name, or the owner answers with an error.
    // The tray must step in for both.
    void theTrayTellsWhatNoServiceTakes_data() {
        QTest::addColumn<bool>("service");
        QTest::addColumn<bool>("refuse");
        QTest::newRow("no service on the bus") << false << false;
        QTest::newRow("the service refuses") << true << true;
    }

    void theTrayTellsWhatNoServiceTakes() {
        QFETCH(bool, service);
        QFETCH(bool, refuse);
        PrivateBus bus;
        QVERIFY(!bus.address.isEmpty());
        // The fake and the notifier get separate connections, so calls cross the bus as they would
        // between two programs.
        QDBusConnection serviceSide = QDBusConnection::connectToBus(bus.address, "service");
        FakeNotificationService fake;
        fake.refuse = refuse;
        // The object is exported in both rows. Whether the service name is registered decides if a
        // caller can find it.
        QVERIFY(serviceSide.registerObject("/org/freedesktop/Notifications", &fake,
                                           QDBusConnection::ExportAllSlots));
        if (service) QVERIFY(serviceSide.registerService(kService));

        DesktopNotifier notifier(QDBusConnection::connectToBus(bus.address, "monitor"), kAppName);
        QStringList balloons;
        notifier.SetFallback([&balloons](const QString& summary, const QString& body) {
            balloons << summary + "|" + body;
        });
        notifier.Send({kAppName, "gw & co (10.0.0.7) is sending again.", NoticeUrgency::Low});
        // Waits, because the failure is only known once the bus has answered. The balloon gets the
        // text as it was sent, with a plain '&'.
        QTRY_COMPARE(balloons, QStringList{kAppName + "|gw & co (10.0.0.7) is sending again."});
        // The refused call did reach the service and counts as one; without a service nothing
        // arrived.
        QCOMPARE(fake.calls.size(), service ? 1 : 0);

        // A service that comes up or gets over it later is used from then on.
        fake.refuse = false;
        if (!service) QVERIFY(serviceSide.registerService(kService));
        notifier.Send({kAppName, "gw (10.0.0.7) has gone silent.", NoticeUrgency::Normal});
        // The refused call from before is still in the list, so that row expects 2 and the other
        // 1.
        QTRY_COMPARE(fake.calls.size(), service ? 2 : 1);
        const QList<QVariant> call = fake.calls.last();
        QCOMPARE(call.at(0).toString(), kAppName);
        QCOMPARE(call.at(2).toString(), AppId());
        QCOMPARE(call.at(4).toString(), QString("gw (10.0.0.7) has gone silent."));
        // The "default" action is the one a click on the notification invokes.
        QVERIFY(call.at(5).toStringList().contains("default"));
        QVERIFY(call.at(6).toStringList().contains("urgency"));
        QVERIFY(!call.at(6).toStringList().contains("sound-name"));
        // Still the one balloon from the first notice: the second was taken by the service.
        QCOMPARE(balloons.size(), 1);
        // A rule that asks for a sound asks the desktop for one.
        notifier.Send({kAppName, "WAN down", NoticeUrgency::Normal, true});
        // One more call than before in each row.
        QTRY_COMPARE(fake.calls.size(), service ? 3 : 2);
        QVERIFY(fake.calls.last().at(6).toStringList().contains("sound-name"));

        // The fake is a local object, so it leaves the bus before it is destroyed.
        serviceSide.unregisterObject("/org/freedesktop/Notifications");
        // Connection names hold for the whole process. Left open, "service" would give the next
        // row this old connection instead of one to its new bus.
        QDBusConnection::disconnectFromBus("service");
        QDBusConnection::disconnectFromBus("monitor");
    }

    // Other programs' notifications are clicked too; only ours may bring the window up.
    void onlyItsOwnNotificationsShowTheWindow() {
        PrivateBus bus;
        QVERIFY(!bus.address.isEmpty());
        QDBusConnection serviceSide = QDBusConnection::connectToBus(bus.address, "service");
        FakeNotificationService fake;
        QVERIFY(serviceSide.registerObject("/org/freedesktop/Notifications", &fake,
                                           QDBusConnection::ExportAllSlots));
        QVERIFY(serviceSide.registerService(kService));
        DesktopNotifier notifier(QDBusConnection::connectToBus(bus.address, "monitor"), kAppName);
        // Counts how often the notifier asks for the window to be shown.
        QSignalSpy shows(&notifier, &DesktopNotifier::DefaultActionInvoked);
        notifier.Send({kAppName, "gw (10.0.0.7) has gone silent.", NoticeUrgency::Normal});
        // The fake's reply with the id leaves on the same connection before the signals below, so
        // the notifier knows its id by the time they arrive.
        QTRY_COMPARE(fake.calls.size(), 1);
        const uint ours = uint(fake.calls.size());  // the id the fake answered with

        // Sends the signal the way a service does when a user picks an action, from the fake's
        // side of the bus.
        const auto invoke = [&serviceSide](uint id, const QString& action) {
            QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                                             kService, "ActionInvoked");
            signal << id << action;
            serviceSide.send(signal);
        };
        // The two that must be ignored go first: a foreign id, 101 against our 1, then our id with
        // another action. Signals from one sender arrive in order, so both have been handled when
        // the third one counts.
        invoke(ours + 100, "default");
        invoke(ours, "other");
        invoke(ours, "default");
        QTRY_COMPARE(shows.size(), 1);
        QTest::qWait(100);
        QCOMPARE(shows.size(), 1);

        serviceSide.unregisterObject("/org/freedesktop/Notifications");
        QDBusConnection::disconnectFromBus("service");
        QDBusConnection::disconnectFromBus("monitor");
    }

    void withoutABusTheTrayTells() {
        // Nothing listens at this address, so the notifier starts with a connection that is not
        // connected.
        DesktopNotifier notifier(
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none"),
            kAppName);
        QStringList balloons;
        notifier.SetFallback(
            [&balloons](const QString&, const QString& body) { balloons << body; });
        notifier.Send({kAppName, "gw (10.0.0.7) has gone silent.", NoticeUrgency::Normal});
        // Compared without waiting: with no bus there is no answer to wait for, and the fallback
        // is called before Send() returns.
        QCOMPARE(balloons, QStringList{"gw (10.0.0.7) has gone silent."});
        QDBusConnection::disconnectFromBus("none");
    }

  private:
    // A status report as a router sends it. The leading 174 is facility 21 with severity 6, since
    // 21 * 8 + 6 = 174.
    static constexpr const char* kStatus =
        "<174>Jan  1 10:00:00 R: LAN_Status:[Tx=100 Rx=200 ] WAN_Status:[BBandMode=PPPoE "
        "GW_IP=10.0.0.1 BBandIp=10.0.0.2 TxPkt=5 TxRate=1 RxPkt=6 RxRate=2 ] "
        "Model:[Style=52 ModelName=R 1000]";

    // All three stay null when a needed program is not installed.
    std::unique_ptr<PrivateBus> desktopBus;
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<NotificationDaemon> daemon;
};

QTEST_MAIN(DesktopNotifierTest)
#include "DesktopNotifierTest.moc"
