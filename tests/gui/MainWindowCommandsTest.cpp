/*
 * Operates the monitor's main window through its commands, with real UDP sockets on loopback and
 * modal dialogs filled in by timers. Each test gets a new window and a socket that plays the
 * router; lines sent to the window's port end up in lists, recordings or relayed datagrams, and
 * the test reads those back along with labels and message boxes. What a dialog should do has to be
 * arranged before the command that opens it, since the command returns only once the dialog is
 * closed. Datagrams and timers need the event loop, so their effects are awaited, while effects a
 * command must have had on returning are checked at once.
 */
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QUdpSocket>
#include <cerrno>
#include <cstring>

#include "FileSizeLimit.h"
#include "LogRowEntry.h"
#include "MonitorWindowFixture.h"
#include "UnnamedControls.h"
#include "core/platform/IErrorReporter.h"
#include "gui/app/CMainDlg.h"
#include "gui/dialogs/CSetupDlg.h"
#include "gui/pages/CLogPage.h"
#include "gui/recording/RecordingLine.h"
#include "gui/widgets/CTipButton.h"

namespace {

// Runs `fill` on the dialog that is about to open modally, once it shows.
template <typename Dialog>
void WhenOpen(Dialog& dialog, std::function<void()> fill) {
    // The zero timer fires on the next turn of an event loop, which is the dialog's own once the
    // command has opened it, so this must be called before the command. `fill` is copied because
    // the caller's object is gone by then. If the dialog never shows, the macro leaves the lambda
    // and `fill` does not run.
    QTimer::singleShot(0, &dialog, [&dialog, fill] {
        QTRY_VERIFY(dialog.isVisible());
        fill();
    });
}

// Looks through all descendants for both type and object name. A mismatch ends the program with
// the name in the message, so callers can use the result without a null check.
template <typename Widget>
Widget* Control(QWidget& root, const char* name) {
    Widget* widget = root.findChild<Widget*>(QLatin1String(name));
    if (!widget) qFatal("no control %s", name);
    return widget;
}

}  // namespace

// The main window's commands, and its check exchange with a fake router on loopback.
class MainWindowCommandsTest : public QObject, public MonitorWindowFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(SetUpMonitor()); }

    // Runs before every test. The router's socket is bound first, with port 0 so that the system
    // picks a free one, because the window is opened with that port number.
    void init() {
        port = FreePort();
        QVERIFY(fakeRouter.bind(QHostAddress::LocalHost, 0));
        QVERIFY(WriteSettings({{"Messages", 100}}));
        Open({QHostAddress(QHostAddress::LocalHost), fakeRouter.localPort()});
    }

    // Runs after every test, failed ones included. The socket is closed so that init() can bind it
    // again, and the reports are cleared so that a later test's check for none sees only its own.
    void cleanup() {
        window.reset();
        fakeRouter.close();
        reporter.reports.clear();
        QFile::remove(SettingsPath());
    }

    void saveWritesTheSnapshotByteForByte() {
        // A syslog priority is facility times 8 plus severity: 130 is 16 * 8 + 2 and is expected
        // in the firewall list, 158 is 19 * 8 + 6 and is expected in the call list.
        SendDirect("<130>Jan  1 10:00:00 R: A");
        SendDirect("<130>Jan  1 10:00:01 R: B");
        SendDirect("<158>Jan  1 10:00:02 R: C");
        // The save takes what the store holds at that moment, so both lists must be filled before
        // Record().
        QTRY_COMPARE(window->Store().Router(0).firewallLog.size(), size_t(2));
        QTRY_COMPARE(window->Store().Router(0).callLog.size(), size_t(1));
        const QString path = config.path() + "/saved.log";
        ChooseInRecordDialog(path, /*saveOnly=*/true, 0);
        window->Record();
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The call line comes first although it arrived last; within the firewall list the older
        // line leads. Each field stands between bytes 1E and 1F, and a line ends in CR LF. The
        // literals are split because a hex escape takes every hex digit that follows: "\x1e"
        // joined to "158" or to "C" would become a different character.
        QCOMPARE(saved.readAll(), QByteArray("\x1e"
                                             "158\x1f\x1eJan  1 10:00:02\x1f\x1eR\x1f\x1e"
                                             "C\x1f\r\n"
                                             "\x1e"
                                             "130\x1f\x1eJan  1 10:00:00\x1f\x1eR\x1f\x1e"
                                             "A\x1f\r\n"
                                             "\x1e"
                                             "130\x1f\x1eJan  1 10:00:01\x1f\x1eR\x1f\x1e"
                                             "B\x1f\r\n"));
        // A save starts no recording, so the button stays usable.
        QVERIFY(window->ButtonAt(CMainDlg::RecButton).isEnabled());
    }

    void aRecordingShowsItsFileAndTimeLeftUntilStopped() {
        SendDirect("<130>t h first");
        // Record() works on the router chosen in the box, so the sender must have appeared there
        // first.
        QTRY_COMPARE(window->RouterBox().count(), 1);
        RecordingLine& line = window->RecordingState();
        QVERIFY(line.isHidden());
        const QString path = config.path() + "/recorded.log";
        ChooseInRecordDialog(path, /*saveOnly=*/false, 5);
        window->Record();
        QVERIFY(window->Store().IsRecording("127.0.0.1"));
        QTRY_VERIFY(!window->ButtonAt(CMainDlg::RecButton).isEnabled());
        // Counted from the start, to the second, on a timer that ticks every second.
        QVERIFY(window->RecordTimer().interval() <= 1000);
        // A busy machine may pass 4:59 before the line is looked at; any time under five
        // minutes shows the count has started from the chosen length.
        const QRegularExpression counting("^Recording 127\\.0\\.0\\.1 into " +
                                          QRegularExpression::escape(path) +
                                          ", 4:[0-5][0-9] left$");
        QTRY_VERIFY2(counting.match(line.text()).hasMatch(), qPrintable(line.text()));
        QVERIFY(!line.isHidden());
        // 163 is 20 * 8 + 3, a facility that goes into no list; the recording must take the line
        // anyway.
        SendDirect("<163>t h recorded, in no list");
        QTRY_VERIFY(ReadAll(path).contains("recorded, in no list"));
        window->Stop();
        QTRY_VERIFY(window->ButtonAt(CMainDlg::RecButton).isEnabled());
        QVERIFY(line.isHidden());
    }

    // A save says on the recording line, for a few seconds, how many lines of which router
    // went to which file; so does a recording that its time limit ended.
    void aSaveAndATimeLimitsEndSayWhatWentIntoWhichFile() {
        SendDirect("<130>Jan  1 10:00:00 R: A");
        SendDirect("<158>Jan  1 10:00:02 R: C");
        QTRY_COMPARE(window->Store().Router(0).callLog.size(), size_t(1));
        QTRY_COMPARE(window->Store().Router(0).firewallLog.size(), size_t(1));
        RecordingLine& line = window->RecordingState();
        const QString saved = config.path() + "/saved.log";
        ChooseInRecordDialog(saved, /*saveOnly=*/true, 0);
        window->Record();
        // Two lines, one from each list. The notice must be there as soon as Record() returns.
        QCOMPARE(line.text(), "Saved 2 lines of 127.0.0.1 to " + saved);
        QVERIFY(!line.isHidden());
        // The wait is tied to the notice's own duration plus two seconds of slack, as the macro's
        // default timeout need not cover it.
        QTRY_VERIFY_WITH_TIMEOUT(line.isHidden(), RecordingLine::kNoticeMs + 2000);

        const QString recorded = config.path() + "/recorded.log";
        ChooseInRecordDialog(recorded, /*saveOnly=*/false, 1);
        window->Record();
        SendDirect("<163>t h recorded, in no list");
        QTRY_VERIFY(ReadAll(recorded).contains("recorded, in no list"));
        // Hands the store a time one minute ahead instead of waiting. The recording began before
        // this call, so its one-minute limit has passed by that reading.
        window->Store().TickRecordTimers(RecordClock::now() + std::chrono::minutes(1));
        // Three lines: the two already listed, written when the recording started, and the one
        // that arrived during it.
        QTRY_COMPARE(line.text(),
                     "Time limit reached: recorded 3 lines of 127.0.0.1 to " + recorded);
        QVERIFY(!line.isHidden());
        QTRY_VERIFY(window->ButtonAt(CMainDlg::RecButton).isEnabled());
    }

    // Files that cannot be written are named to the user with the system's reason, in a box
    // that does not wait; a recording that cannot start does not record.
    void unwritableFilesAreToldWithTheReason() {
        SendDirect("<130>t h first");
        QTRY_COMPARE(window->RouterBox().count(), 1);
        QVERIFY(QDir(config.path()).mkdir("folder"));
        const QString fifo = config.path() + "/fifo";
        // Opening a pipe for writing normally blocks until someone reads from it, so the window
        // has to recognise it beforehand or this test would hang.
        QVERIFY(mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
        const QString notRegular = "it is not a regular file but a folder, pipe or device";
        const struct {
            QString path;
            QString reason;
        } cases[] = {
            {config.path() + "/no/such/dir.log", QString::fromLocal8Bit(std::strerror(ENOENT))},
            {config.path() + "/folder", notRegular},
            {fifo, notRegular},
            {"/dev/full", notRegular},
        };
        for (const auto& c : cases) {
            // Saving and recording must both refuse the path, with the same reason.
            for (bool saveOnly : {true, false}) {
                ChooseInRecordDialog(c.path, saveOnly, 0);
                window->Record();
                // Record() has already returned while the box is still open, which shows that the
                // box does not block.
                QMessageBox* box = window->FileErrors().OpenBox();
                QVERIFY2(box, qPrintable(c.path));
                QVERIFY(box->text().contains(c.path));
                QVERIFY2(box->text().contains(c.reason), qPrintable(box->text()));
                QCOMPARE(box->windowTitle(), QStringLiteral("Log file"));
                QCOMPARE(window->Store().IsRecording("127.0.0.1"), 0);
                QVERIFY(window->ButtonAt(CMainDlg::RecButton).isEnabled());
                QVERIFY(window->RecordingState().isHidden());
                // Waiting until the box is gone keeps the next round from finding this one and
                // passing on it.
                box->close();
                QTRY_VERIFY(!window->FileErrors().OpenBox());
            }
        }
        // These failures are for the user alone; none may reach the error reporter.
        QVERIFY(reporter.reports.empty());
    }

    // A file size limit stands in for a full disk: the save and the snapshot that starts a
    // recording both fail with the system's reason, and the old file keeps its bytes.
    void aFullDiskIsToldAndTheOldFileKept() {
        SendDirect("<130>t h a line longer than the few bytes the disk still takes");
        QTRY_COMPARE(window->RouterBox().count(), 1);
        QDir folder(config.path() + "/full");
        QVERIFY(folder.mkpath("."));
        const QString path = folder.filePath("kept.log");
        QFile old(path);
        // QFile buffers, so the three bytes are sure to be on disk only after the close below.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        for (bool saveOnly : {true, false}) {
            ChooseInRecordDialog(path, saveOnly, 0);
            {
                // Lives only for the length of Record(), so the limit is gone before the checks.
                // The line sent above is longer than ten bytes and cannot fit.
                FileSizeLimit full(10);
                window->Record();
            }
            QMessageBox* box = window->FileErrors().OpenBox();
            QVERIFY(box);
            QVERIFY(box->text().contains(path));
            // EFBIG is the system's error for a write beyond the file size limit.
            QVERIFY2(box->text().contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                     qPrintable(box->text()));
            // The old content survives only if the file is not emptied before the new content is
            // complete.
            QCOMPARE(ReadAll(path), QByteArray("old"));
            // Only kept.log may be listed, so a part-written helper file left under an ordinary
            // name would fail here.
            QCOMPARE(folder.entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 1);
            QCOMPARE(window->Store().IsRecording("127.0.0.1"), 0);
            box->close();
            QTRY_VERIFY(!window->FileErrors().OpenBox());
        }
        QVERIFY(reporter.reports.empty());
    }

    // Found inside a drain: told after it, in one box that waits for nobody; a second
    // recording that stops while the box is open is added to it.
    void recordingsStoppedByAFailedWriteAreTold() {
        QUdpSocket secondRouter;
        QVERIFY(secondRouter.bind(QHostAddress("127.0.0.2"), 0));
        const QString reason = QString::fromLocal8Bit(std::strerror(ENOENT));
        const QString paths[] = {config.path() + "/first.log", config.path() + "/second.log"};
        SendDirect("<130>t h first");
        QTRY_COMPARE(window->RouterBox().count(), 1);
        secondRouter.writeDatagram("<130>t h second", QHostAddress::LocalHost, port);
        QTRY_COMPARE(window->RouterBox().count(), 2);
        for (int r = 0; r < 2; ++r) {
            window->RouterBox().setCurrentIndex(r);
            ChooseInRecordDialog(paths[r], /*saveOnly=*/false, 0);
            window->Record();
            QTRY_VERIFY(!window->ButtonAt(CMainDlg::RecButton).isEnabled());
            // Removing the file makes the next write fail with ENOENT. A writer that merely held
            // the file open would carry on without an error, because an unlinked file stays
            // writable on Linux.
            QVERIFY(QFile::remove(paths[r]));
        }
        SendDirect("<130>t h lost");
        QTRY_VERIFY(window->FileErrors().OpenBox());
        // The exact text also shows that the second recording, which has received no line since
        // its file went, is not reported yet.
        QCOMPARE(window->FileErrors().OpenBox()->text(),
                 "The recording of 127.0.0.1 into " + paths[0] + " has stopped: " + reason + ".");
        secondRouter.writeDatagram("<130>t h lost too", QHostAddress::LocalHost, port);
        // The second router is still selected, so the button comes back only when its recording
        // has ended too.
        QTRY_VERIFY(window->ButtonAt(CMainDlg::RecButton).isEnabled());
        QTRY_VERIFY(window->FileErrors().OpenBox()->text().contains(paths[1]));
        QCOMPARE(VisibleMessageBoxes(), 1);
        QCOMPARE(window->Store().IsRecording("127.0.0.1"), 0);
        QVERIFY(window->RecordingState().isHidden());
        // A failed write must not bring the removed files back.
        QVERIFY(!QFile::exists(paths[0]) && !QFile::exists(paths[1]));
    }

    void cancelledOrNamelessRecordChangesNothing() {
        SendDirect("<130>t h first");
        QTRY_COMPARE(window->RouterBox().count(), 1);
        // First round: the dialog is cancelled. The second one confirms it with an empty file
        // name; neither may start a recording.
        WhenOpen(window->RecordDialog(), [this] { window->RecordDialog().reject(); });
        window->Record();
        ChooseInRecordDialog(QString(), /*saveOnly=*/false, 0);
        window->Record();
        QCOMPARE(window->Store().IsRecording("127.0.0.1"), 0);
        QVERIFY(window->ButtonAt(CMainDlg::RecButton).isEnabled());
    }

    void clearEmptiesTheListsEvenWithoutRouters() {
        // No datagram was sent, so there is no router. The row goes straight into the page's
        // model, past the store, and Clear() has to empty the page all the same.
        window->LogPage(LogCategory::Firewall).View().InsertTop(LogRowEntry("t", "h", "stale row"));
        window->Clear();
        QCOMPARE(window->LogPage(LogCategory::Firewall).View().Count(), 0);
        QVERIFY(reporter.reports.empty());
    }

    void checkExchangeSlowsDownOnAnAnswer() {
        // The length is given because the bytes include zeros; without it the array would stop at
        // the first one and hold two bytes.
        QCOMPARE(NextCheck(), QByteArray("\xdd\x84\x00\x05\x00", 5));  // at start-up
        QCOMPARE(NextCheck(), QByteArray("\xdd\x84\x00\x05\x00", 5));  // a second later
        QCOMPARE(window->Check().BroadcastTimer().interval(), 1000);
        // The answer goes to the port the check socket sends from, and it slows the broadcast from
        // one second to one minute.
        fakeRouter.writeDatagram(QByteArray("\xdd\x84\x00\x05\x00", 5), QHostAddress::LocalHost,
                                 window->Check().Socket().localPort());
        QTRY_COMPARE(window->Check().BroadcastTimer().interval(), 60000);

        // The responder reaches the monitor directly, so it gets requests of its own.
        SendDirect("<134>t h direct");
        QTRY_COMPARE(window->RouterBox().count(), 1);
        // Shortens the interval to 20 ms so that the test need not wait for the usual one.
        window->Check().RequestTimer().start(20);
        // Broadcasts with second byte 84 may still come in between and are skipped. The test for
        // empty has to precede the index, since NextCheck() returns nothing on a timeout. The cast
        // matters where char is signed: the stored byte is then negative and would never equal the
        // number 0x83.
        QByteArray request;
        do request = NextCheck();
        while (!request.isEmpty() && request[1] != char(0x83));
        QCOMPARE(request, QByteArray("\xdd\x83\x00\x05\x00", 5));
    }

    void setupAppliesLimitPortAndRelay() {
        // 134 is 16 * 8 + 6, the same facility as 130 above, so all twenty lines go to the
        // firewall list.
        for (int i = 0; i < 20; ++i) SendDirect("<134>t h " + QByteArray::number(i));
        QTRY_COMPARE(window->LogPage(LogCategory::Firewall).View().Count(), 20);
        fakeRouter.writeDatagram(QByteArray("\xdd\x84\x00\x05\x00", 5), QHostAddress::LocalHost,
                                 window->Check().Socket().localPort());
        QTRY_COMPARE(window->Check().BroadcastTimer().interval(), 60000);
        while (fakeRouter.hasPendingDatagrams()) NextCheck();

        // Bound before the dialog is filled in, because its port number is typed into it.
        QUdpSocket relayListener;
        QVERIFY(relayListener.bind(QHostAddress::LocalHost, 0));
        const quint16 newPort = FreePort();
        CSetupDlg& setup = window->SetupDialog();
        // Capturing by reference works here because Setup() runs the dialog while these locals are
        // still alive.
        WhenOpen(setup, [&] {
            Control<QLineEdit>(setup, "maxMessages")->setText("5");
            Control<QLineEdit>(setup, "port")->setText(QString::number(newPort));
            Control<QCheckBox>(setup, "relay")->setChecked(true);
            Control<QLineEdit>(setup, "relayIP")->setText("127.0.0.1");
            Control<QLineEdit>(setup, "relayPort")
                ->setText(QString::number(relayListener.localPort()));
            Control<QPushButton>(setup, "ok")->click();
        });
        window->Setup();

        // Checked without waiting: the lower limit must have cut the twenty rows to five by the
        // time Setup() returns.
        QCOMPARE(window->LogPage(LogCategory::Firewall).View().Count(), 5);
        QCOMPARE(window->ListeningLine().text(),
                 "Listening on UDP port " + QString::number(newPort));
        // Back to the fast check, with a broadcast at once.
        QCOMPARE(window->Check().BroadcastTimer().interval(), 1000);
        // Requests still queued were read off before Setup(), so this one was sent because of the
        // new settings.
        QCOMPARE(NextCheck(), QByteArray("\xdd\x84\x00\x05\x00", 5));
        // SendDirect() has to aim at the new port from here on.
        port = newPort;
        SendDirect("<134>t h relayed");
        QTRY_VERIFY(relayListener.hasPendingDatagrams());
        QByteArray relayed(int(relayListener.pendingDatagramSize()), '\0');
        relayListener.readDatagram(relayed.data(), relayed.size());
        // The relayed datagram is the original line, priority included, behind a prefix with the
        // sender's address and source port.
        QCOMPARE(relayed, "[RIP=127.0.0.1 RPORT=" + QByteArray::number(lineSender.localPort()) +
                              "]<134>t h relayed");
    }

    // While relaying stays on, a new host or port takes effect at OK, not at the next start.
    void aNewRelayTargetTakesEffectAtOnce() {
        QUdpSocket first;
        QUdpSocket newPort;
        QUdpSocket newHost;
        QVERIFY(first.bind(QHostAddress::LocalHost, 0));
        QVERIFY(newPort.bind(QHostAddress::LocalHost, 0));
        // Shares its port number with newPort and differs only in address. The second step below
        // thus changes just the port and the third just the host.
        QVERIFY(newHost.bind(QHostAddress("127.0.0.2"), newPort.localPort()));
        RelayTo("127.0.0.1", first.localPort());
        SendDirect("<134>t h one");
        QCOMPARE(NextRelayed(first), QByteArray("<134>t h one"));

        RelayTo("127.0.0.1", newPort.localPort());
        SendDirect("<134>t h two");
        QCOMPARE(NextRelayed(newPort), QByteArray("<134>t h two"));

        RelayTo("127.0.0.2", newPort.localPort());
        SendDirect("<134>t h three");
        QCOMPARE(NextRelayed(newHost), QByteArray("<134>t h three"));
        // NextRelayed() has taken each socket's own line, so anything still waiting would be a
        // line sent to a former target.
        QVERIFY(!first.hasPendingDatagrams());
        QVERIFY(!newPort.hasPendingDatagrams());
    }

    void minimisingWithoutATrayKeepsTheWindowReachable() {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->showMinimized();
        // Gives the window time to handle the state change, during which it might hide itself. A
        // minimised window still counts as visible to Qt; a hidden one does not.
        QTest::qWait(50);
        QVERIFY(window->isVisible());
    }

    void everyControlHasAName() {
        window->show();
        const QStringList unnamed = UnnamedControls(*window);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    }

  private:
    // Only arranges the input; the caller must call Record() next. With 0 minutes the dialog's
    // time limit controls are left as they are.
    void ChooseInRecordDialog(const QString& path, bool saveOnly, int minutes) {
        CRecDlg& dialog = window->RecordDialog();
        WhenOpen(dialog, [&dialog, path, saveOnly, minutes] {
            Control<QRadioButton>(dialog, saveOnly ? "saveDataOnly" : "startRecording")->click();
            if (minutes > 0) {
                Control<QCheckBox>(dialog, "noLimit")->setChecked(false);
                QLineEdit* box = Control<QLineEdit>(dialog, "minutes");
                // QLineEdit announces the end of editing when focus leaves it, not on setText(),
                // so the box is given the focus and then loses it to the file name, as it would
                // under a user's hands.
                box->setFocus();
                box->setText(QString::number(minutes));
                Control<QLineEdit>(dialog, "fileName")->setFocus();
            }
            Control<QLineEdit>(dialog, "fileName")->setText(path);
            Control<QPushButton>(dialog, "ok")->click();
        });
    }

    // Confirms Setup with relaying on towards the host and port.
    void RelayTo(const QString& host, quint16 relayPort) {
        // Returns after OK has been handled; fields it does not name keep what the dialog shows.
        CSetupDlg& setup = window->SetupDialog();
        WhenOpen(setup, [&setup, host, relayPort] {
            Control<QCheckBox>(setup, "relay")->setChecked(true);
            Control<QLineEdit>(setup, "relayIP")->setText(host);
            Control<QLineEdit>(setup, "relayPort")->setText(QString::number(relayPort));
            Control<QPushButton>(setup, "ok")->click();
        });
        window->Setup();
    }

    // The line of the next datagram relayed to `listener`, without its relay prefix.
    static QByteArray NextRelayed(QUdpSocket& listener) {
        // On a timeout the empty result makes the caller's comparison fail, so no separate check
        // is needed.
        if (!QTest::qWaitFor([&listener] { return listener.hasPendingDatagrams(); }, 5000)) {
            return {};
        }
        QByteArray datagram(int(listener.pendingDatagramSize()), '\0');
        listener.readDatagram(datagram.data(), datagram.size());
        return datagram.mid(datagram.indexOf(']') + 1);
    }

    // The next check datagram the fake router receives, or nothing within five seconds;
    // discovery requests come to the same port and are passed over.
    QByteArray NextCheck() {
        // The five seconds start again after each datagram passed over, so the total wait can be
        // longer.
        for (;;) {
            // Waits with the event loop running, so the window's timers keep firing.
            if (!QTest::qWaitFor([this] { return fakeRouter.hasPendingDatagrams(); }, 5000)) {
                return {};
            }
            QByteArray datagram(int(fakeRouter.pendingDatagramSize()), '\0');
            fakeRouter.readDatagram(datagram.data(), datagram.size());
            // Check datagrams are told apart by their length of five bytes alone; any other size
            // is dropped.
            if (datagram.size() == 5) return datagram;
        }
    }

    // A missing file and an empty one both give an empty array, so it can be polled before the
    // file exists.
    static QByteArray ReadAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // One socket object serves all tests; init() binds it anew, so its port can differ from test
    // to test.
    QUdpSocket fakeRouter;
};

QTEST_MAIN(MainWindowCommandsTest)
#include "MainWindowCommandsTest.moc"
