/*
 * Exercises the guard that lets one copy of the program run per directory and lets a refused copy
 * ask the running one to show itself. Each test works in its own temporary directory, where the
 * guard keeps a lock file and a local socket. Both copies are guards in this one process and
 * thread, so the first answers only while the event loop runs, which the QTRY macros see to. The
 * last test joins the guard's signal to a real main window.
 */
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "MonitorTestSupport.h"
#include "app/CMainDlg.h"
#include "app/SingleInstanceGuard.h"
#include "text/LanguageTable.h"

namespace {

// A lock whose owner no longer runs: pid 2^22 + 1 is above Linux's largest pid.
bool WriteStaleLock(const QString& path) {
    // The file closes when it goes out of scope, so the three lines (pid, program name, this
    // machine's host name) are on disk before a guard looks at them.
    QFile stale(path);
    return stale.open(QIODevice::WriteOnly) &&
           stale.write("4194305\nquolmar-syslog\n" + QSysInfo::machineHostName().toUtf8() + "\n") >
               0;
}

// What a crashed copy leaves: a socket file nobody listens on.
bool LeaveDeadSocket(const QString& path) {
    // bind() creates the socket file and close() does not remove it. As listen() is never called,
    // the path stays behind with nobody to accept a connection.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), name.size());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(UseConfigHome(config)); }

    void secondCopyIsRefusedUntilTheFirstEnds() {
        QTemporaryDir dir;
        // Held by pointer so that reset() below can end the first copy while the second guard
        // lives on and tries again.
        auto first = std::make_unique<SingleInstanceGuard>("QuolmarSysLog", dir.path());
        QVERIFY(first->Acquire());
        SingleInstanceGuard second("QuolmarSysLog", dir.path());
        QVERIFY(!second.Acquire());
        first.reset();
        QVERIFY(second.Acquire());
    }

    void lockOfACrashedCopyIsTakenOver() {
        QTemporaryDir dir;
        QVERIFY(WriteStaleLock(dir.path() + "/QuolmarSysLog.lock"));
        SingleInstanceGuard guard("QuolmarSysLog", dir.path());
        QVERIFY(guard.Acquire());
    }

    void aRefusedCopyReachesTheFirst() {
        QTemporaryDir dir;
        SingleInstanceGuard first("QuolmarSysLog", dir.path());
        QVERIFY(first.Acquire());
        QSignalSpy asked(&first, &SingleInstanceGuard::ShowRequested);
        // The refused copy leaves the first copy's socket alone.
        SingleInstanceGuard second("QuolmarSysLog", dir.path());
        QVERIFY(!second.Acquire());
        QVERIFY(second.NotifyRunningCopy());
        QTRY_COMPARE(asked.size(), 1);
        // Asking a second time shows that the first copy goes on listening after it has served one
        // request.
        QVERIFY(second.NotifyRunningCopy());
        QTRY_COMPARE(asked.size(), 2);
    }

    void nobodyToReachWhenNoCopyRuns() {
        QTemporaryDir dir;
        SingleInstanceGuard lone("QuolmarSysLog", dir.path());
        // Acquire() was not called, so no guard in this directory is listening and the request has
        // to report failure.
        QVERIFY(!lone.NotifyRunningCopy());
    }

    void theSocketOfACrashedCopyDoesNotStopTheNextFirstCopy() {
        QTemporaryDir dir;
        QVERIFY(WriteStaleLock(dir.path() + "/QuolmarSysLog.lock"));
        // Both leftovers are needed: the stale lock has to be taken over, and the dead file sits
        // on the very path where the new first copy must listen.
        QVERIFY(LeaveDeadSocket(dir.path() + "/QuolmarSysLog.socket"));
        SingleInstanceGuard first("QuolmarSysLog", dir.path());
        QVERIFY(first.Acquire());
        QSignalSpy asked(&first, &SingleInstanceGuard::ShowRequested);
        SingleInstanceGuard second("QuolmarSysLog", dir.path());
        QVERIFY(second.NotifyRunningCopy());
        QTRY_COMPARE(asked.size(), 1);
    }

    // A client of the same user that stays connected without a word, or floods the socket,
    // is still a request to show the window and keeps no later copy waiting.
    void clientsThatSayNothingOrTooMuchHoldNothingUp() {
        QTemporaryDir dir;
        SingleInstanceGuard first("QuolmarSysLog", dir.path());
        QVERIFY(first.Acquire());
        QSignalSpy asked(&first, &SingleInstanceGuard::ShowRequested);
        QLocalSocket silent;
        // Connects past the guard's own client code and sends no byte, so the connection alone
        // must raise the signal. It stays open until the test ends.
        silent.connectToServer(dir.path() + "/QuolmarSysLog.socket");
        QVERIFY(silent.waitForConnected(1000));
        QTRY_COMPARE(asked.size(), 1);
        QLocalSocket talkative;
        talkative.connectToServer(dir.path() + "/QuolmarSysLog.socket");
        QVERIFY(talkative.waitForConnected(1000));
        // 1 << 20 is 1048576 bytes. write() only queues them; they go out while the event loop
        // runs in the next line.
        talkative.write(QByteArray(1 << 20, 'x'));
        QTRY_COMPARE(asked.size(), 2);
        SingleInstanceGuard second("QuolmarSysLog", dir.path());
        QVERIFY(second.NotifyRunningCopy());
        QTRY_COMPARE(asked.size(), 3);
    }

    void theWindowComesBackFromMinimisedOrHiddenWhenAsked() {
        QTemporaryDir dir;
        SingleInstanceGuard first("QuolmarSysLog", dir.path());
        QVERIFY(first.Acquire());
        QVERIFY(WriteMonitorSettings(config, {{"Port", FreePort()}}));
        CMainDlg window(language, CMainDlg::RouterDestination{QHostAddress(QHostAddress::LocalHost),
                                                              FreePort()});
        // The guard only emits a signal; raising the window is left to whoever connects it.
        connect(&first, &SingleInstanceGuard::ShowRequested, &window, &CMainDlg::BringToFront);
        QWidget other;
        other.show();
        SingleInstanceGuard second("QuolmarSysLog", dir.path());
        // The three rounds start from a minimised window, a hidden one, and one that is shown but
        // behind another.
        for (void (QWidget::*put)() : {&QWidget::showMinimized, &QWidget::hide, &QWidget::show}) {
            window.show();
            (window.*put)();
            // Another window holds the focus meanwhile.
            other.activateWindow();
            // Without this wait the window could still be active from before, and the check after
            // the request would pass for nothing.
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QVERIFY(second.NotifyRunningCopy());
            QTRY_VERIFY(window.isActiveWindow());
            QVERIFY(window.isVisible());
            QVERIFY(!window.isMinimized());
        }
    }

  private:
    // A member, because QTemporaryDir deletes its directory when destroyed and the settings must
    // last through all the tests.
    QTemporaryDir config;
    LanguageTable language = LanguageTable::FromEnglishFile();
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
