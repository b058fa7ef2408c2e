#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "MonitorWindowFixture.h"
#include "PrivateNetwork.h"
#include "gui/app/CMainDlg.h"
#include "gui/app/SingleInstanceGuard.h"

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

// A descriptor bound to a local socket at `path`, or -1.
int BindLocalSocket(const char* path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        return fd;
    }
    if (fd >= 0) ::close(fd);
    return -1;
}

// What a crashed copy leaves: a socket file nobody listens on.
bool LeaveDeadSocket(const QString& path) {
    const int fd = BindLocalSocket(QFile::encodeName(path).constData());
    if (fd >= 0) ::close(fd);
    return fd >= 0 && QFile::exists(path);
}

using Claim = SingleInstanceGuard::Claim;

// The user who plants files for the monitor's user to find.
constexpr uid_t kNobody = 65534;

bool BecomeUser(uid_t user) {
    return setgroups(0, nullptr) == 0 && setgid(user) == 0 && setuid(user) == 0;
}

// A user the user database does not know: the monitor's user in these tests. Nothing of the
// system's is this user's, and there is no account to remove afterwards.
uid_t UnknownUser() {
    for (uid_t user = 59000; user < 60000; ++user) {
        if (getpwuid(user) == nullptr) return user;
    }
    return 0;
}

// Processes of nobody's that plant files, each in a child of its own; those that stay hold a
// planted lock's owner alive or a planted socket open until the object goes.
class NobodysFiles {
  public:
    NobodysFiles() : host(QSysInfo::machineHostName().toUtf8()) {}
    ~NobodysFiles() {
        for (const pid_t child : staying) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
    NobodysFiles(const NobodysFiles&) = delete;
    NobodysFiles& operator=(const NobodysFiles&) = delete;

    bool Folder(const QString& path) {
        const QByteArray folder = QFile::encodeName(path);
        return Plant([&] { return mkdir(folder.constData(), 0700) == 0; }, false);
    }

    // A lock as a copy of the monitor writes it, naming a process that runs: nobody's own.
    bool HeldLock(const QString& path) {
        const QByteArray lock = QFile::encodeName(path);
        return Plant(
            [&] {
                char text[512];
                const int length = std::snprintf(text, sizeof text, "%d\nquolmar-syslog\n%s\n",
                                                 int(getpid()), host.constData());
                const int fd = open(lock.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                const bool written = fd >= 0 && write(fd, text, length) == length;
                if (fd >= 0) close(fd);
                return written;
            },
            true);
    }

    // A socket that takes every connection a copy of the monitor makes.
    bool ListeningSocket(const QString& path) {
        const QByteArray socket = QFile::encodeName(path);
        return Plant(
            [&] {
                const int fd = BindLocalSocket(socket.constData());
                return fd >= 0 && chmod(socket.constData(), 0777) == 0 && listen(fd, 16) == 0;
            },
            true);
    }

  private:
    // Runs `plant` as nobody; with `stay` the child lives on once it planted.
    bool Plant(const std::function<bool()>& plant, bool stay) {
        int planted[2];
        if (pipe(planted) != 0) return false;
        const pid_t child = fork();
        if (child == 0) {
            close(planted[0]);
            if (!BecomeUser(kNobody) || !plant()) _exit(1);
            (void)!write(planted[1], "1", 1);
            if (!stay) _exit(0);
            for (;;) pause();
        }
        close(planted[1]);
        char told = 0;
        const bool done = child > 0 && read(planted[0], &told, 1) == 1;
        close(planted[0]);
        if (child > 0 && stay) staying.push_back(child);
        if (child > 0 && !stay) waitpid(child, nullptr, 0);
        return done;
    }

    QByteArray host;
    std::vector<pid_t> staying;
};

// Folders for the monitor run as `user`: a shared temporary folder like /tmp, where anybody
// may make a folder, and a home of the user's.
class TwoUsersFolders {
  public:
    explicit TwoUsersFolders(uid_t user) : user(user) {
        chmod(QFile::encodeName(base.path()).constData(), 0755);
        made = MakeFolder(Temporary(), 01777, 0) && MakeFolder(Home(), 0700, user);
    }

    bool Made() const { return made && base.isValid(); }
    QString Temporary() const { return base.filePath("tmp"); }
    QString Home() const { return base.filePath("home"); }
    // The folder the monitor falls back to without a runtime directory of its own.
    QString Runtime() const { return Temporary() + "/runtime-" + QString::number(user); }
    QString Lock() const { return Runtime() + "/QuolmarSysLog.lock"; }
    QString Socket() const { return Runtime() + "/QuolmarSysLog.socket"; }

    static bool MakeFolder(const QString& path, mode_t mode, uid_t owner) {
        const QByteArray folder = QFile::encodeName(path);
        return mkdir(folder.constData(), 0700) == 0 && chmod(folder.constData(), mode) == 0 &&
               chown(folder.constData(), owner, owner) == 0;
    }
    static bool GiveTo(const QString& path, uid_t owner) {
        return chown(QFile::encodeName(path).constData(), owner, owner) == 0;
    }

    // The real monitor, offscreen, as the user, with nothing but this folder for its files.
    void Start(QProcess& monitor, const QString& runtimeDir = {}) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("XDG_RUNTIME_DIR");
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        if (!runtimeDir.isEmpty()) environment.insert("XDG_RUNTIME_DIR", runtimeDir);
        environment.insert("TMPDIR", Temporary());
        environment.insert("HOME", Home());
        for (const char* name :
             {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            environment.insert(name, Home() + "/" + name);
        }
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        monitor.setProcessEnvironment(environment);
        const uid_t as = user;
        monitor.setChildProcessModifier([as] {
            if (!BecomeUser(as)) _exit(127);
        });
        monitor.start(QUOLMAR_MONITOR, {});
    }

  private:
    uid_t user;
    QTemporaryDir base;
    bool made = false;
};

const char* WhyNoTwoUsers() {
    return geteuid() == 0 ? nullptr : "running as two users needs root";
}

// Long enough for a copy that ends at once; a copy still running then took the guard.
constexpr int kEndsWithinMs = 20000;

}  // namespace

class SingleInstanceTest : public QObject, public MonitorWindowFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(SetUpMonitor()); }

    void cleanup() { window.reset(); }

    void secondCopyIsRefusedUntilTheFirstEnds() {
        QTemporaryDir dir;
        auto first = std::make_unique<SingleInstanceGuard>("QuolmarSysLog", dir.path());
        QCOMPARE(first->Acquire(), Claim::Acquired);
        SingleInstanceGuard second("QuolmarSysLog", dir.path());
        QCOMPARE(second.Acquire(), Claim::RunningCopy);
        first.reset();
        QCOMPARE(second.Acquire(), Claim::Acquired);
    }

    void lockOfACrashedCopyIsTakenOver() {
        QTemporaryDir dir;
        QVERIFY(WriteStaleLock(dir.path() + "/QuolmarSysLog.lock"));
        SingleInstanceGuard guard("QuolmarSysLog", dir.path());
        QCOMPARE(guard.Acquire(), Claim::Acquired);
    }

    void aRefusedCopyReachesTheFirst() {
        QTemporaryDir dir;
        SingleInstanceGuard first("QuolmarSysLog", dir.path());
        QCOMPARE(first.Acquire(), Claim::Acquired);
        QSignalSpy asked(&first, &SingleInstanceGuard::ShowRequested);
        // The refused copy leaves the first copy's socket alone.
        SingleInstanceGuard second("QuolmarSysLog", dir.path());
        QCOMPARE(second.Acquire(), Claim::RunningCopy);
        QVERIFY(second.NotifyRunningCopy());
        QTRY_COMPARE(asked.size(), 1);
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
        QVERIFY(LeaveDeadSocket(dir.path() + "/QuolmarSysLog.socket"));
        SingleInstanceGuard first("QuolmarSysLog", dir.path());
        QCOMPARE(first.Acquire(), Claim::Acquired);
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
        QCOMPARE(first.Acquire(), Claim::Acquired);
        QSignalSpy asked(&first, &SingleInstanceGuard::ShowRequested);
        QLocalSocket silent;
        silent.connectToServer(dir.path() + "/QuolmarSysLog.socket");
        QVERIFY(silent.waitForConnected(1000));
        QTRY_COMPARE(asked.size(), 1);
        QLocalSocket talkative;
        talkative.connectToServer(dir.path() + "/QuolmarSysLog.socket");
        QVERIFY(talkative.waitForConnected(1000));
        talkative.write(QByteArray(1 << 20, 'x'));
        QTRY_COMPARE(asked.size(), 2);
        SingleInstanceGuard second("QuolmarSysLog", dir.path());
        QVERIFY(second.NotifyRunningCopy());
        QTRY_COMPARE(asked.size(), 3);
    }

    void theWindowComesBackFromMinimisedOrHiddenWhenAsked() {
        QTemporaryDir dir;
        SingleInstanceGuard first("QuolmarSysLog", dir.path());
        QCOMPARE(first.Acquire(), Claim::Acquired);
        QVERIFY(WriteSettings());
        CMainDlg& window = Open();
        connect(&first, &SingleInstanceGuard::ShowRequested, &window, &CMainDlg::BringToFront);
        QWidget other;
        other.show();
        SingleInstanceGuard second("QuolmarSysLog", dir.path());
        for (void (QWidget::*put)() : {&QWidget::showMinimized, &QWidget::hide, &QWidget::show}) {
            window.show();
            (window.*put)();
            // Another window holds the focus meanwhile.
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QVERIFY(second.NotifyRunningCopy());
            QTRY_VERIFY(window.isActiveWindow());
            QVERIFY(window.isVisible());
            QVERIFY(!window.isMinimized());
        }
    }

    // Run as a user of its own, the monitor finds files another user (nobody) put in its way
    // and ends saying which and why rather than take them or end silently. Whatever it finds,
    // it runs in a private network: a copy that took the guard would show its window and send.
    void aCopyRefusesWhatAnotherUserPlantedAndSaysWhy() {
        if (const char* why = WhyNoTwoUsers()) QSKIP(why);
        if (!InsidePrivateNetwork()) return RunInsidePrivateNetwork();
        const uid_t user = UnknownUser();
        QVERIFY(user != 0);
        struct Plant {
            const char* name;
            std::function<bool(const TwoUsersFolders&, NobodysFiles&)> plant;
            std::function<QString(const TwoUsersFolders&)> refused;
            // What the copy says of it, %1 standing for its path.
            const char* says;
            // Who owns what the copy refused, before and after.
            uid_t owner;
            // Whether XDG_RUNTIME_DIR names the user's folder, else it is the fallback.
            bool runtimeDir = false;
        };
        // Nobody plants into the folder while it is still nobody's, then it becomes the user's.
        const auto ownFolder = [user](const TwoUsersFolders& folders,
                                      const std::function<bool()>& plant) {
            return TwoUsersFolders::MakeFolder(folders.Runtime(), 0700, kNobody) && plant() &&
                   TwoUsersFolders::GiveTo(folders.Runtime(), user);
        };
        const std::vector<Plant> plants = {
            {"the fallback folder, made first by another user",
             [](const TwoUsersFolders& folders, NobodysFiles& nobody) {
                 return nobody.Folder(folders.Runtime()) && nobody.HeldLock(folders.Lock());
             },
             &TwoUsersFolders::Runtime, "%1 belongs to another user", kNobody},
            {"a folder of one's own that anybody may write in",
             [user](const TwoUsersFolders& folders, NobodysFiles& nobody) {
                 return TwoUsersFolders::MakeFolder(folders.Runtime(), 0777, user) &&
                        nobody.HeldLock(folders.Lock());
             },
             &TwoUsersFolders::Runtime, "other users have access to the folder %1.", user},
            {"a lock of another user's in one's own folder",
             [ownFolder](const TwoUsersFolders& folders, NobodysFiles& nobody) {
                 return ownFolder(folders, [&] { return nobody.HeldLock(folders.Lock()); });
             },
             &TwoUsersFolders::Lock, "%1 belongs to another user", kNobody, true},
            {"a socket of another user's in one's own folder",
             [ownFolder](const TwoUsersFolders& folders, NobodysFiles& nobody) {
                 return ownFolder(folders,
                                  [&] { return nobody.ListeningSocket(folders.Socket()); });
             },
             &TwoUsersFolders::Socket, "%1 belongs to another user", kNobody, true},
        };
        for (const Plant& each : plants) {
            const TwoUsersFolders folders(user);
            QVERIFY(folders.Made());
            NobodysFiles nobody;
            QVERIFY2(each.plant(folders, nobody), each.name);
            QProcess copy;
            folders.Start(copy, each.runtimeDir ? folders.Runtime() : QString());
            if (!copy.waitForStarted()) QSKIP("the monitor cannot be run by another user here");
            const bool ended = copy.waitForFinished(kEndsWithinMs);
            const QString said = QString::fromUtf8(copy.readAllStandardError());
            QVERIFY2(ended, qPrintable(QString(each.name) + ": the copy took the guard"));
            QVERIFY2(copy.exitCode() == 1, qPrintable(QString(each.name) + ": " + said));
            QVERIFY2(said.contains(QString(each.says).arg(each.refused(folders))),
                     qPrintable(QString(each.name) + ": " + said));
            // What was planted stays as it was: the copy took nothing over.
            QCOMPARE(QFileInfo(each.refused(folders)).ownerId(), each.owner);
        }
    }

    // A runtime directory of another user's is passed over for the user's own fallback folder,
    // and a second copy of the user's own still ends at once and says nothing.
    void aSecondCopyOfOnesOwnEndsSilentlyWhereverTheFirstRuns() {
        if (const char* why = WhyNoTwoUsers()) QSKIP(why);
        if (!InsidePrivateNetwork()) return RunInsidePrivateNetwork();
        const uid_t user = UnknownUser();
        QVERIFY(user != 0);
        const TwoUsersFolders folders(user);
        QVERIFY(folders.Made());
        NobodysFiles nobody;
        const QString othersRuntime = folders.Temporary() + "/run-nobody";
        QVERIFY(nobody.Folder(othersRuntime));
        QVERIFY(nobody.HeldLock(othersRuntime + "/QuolmarSysLog.lock"));
        QProcess first;
        folders.Start(first, othersRuntime);
        if (!first.waitForStarted()) QSKIP("the monitor cannot be run by another user here");
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo(folders.Socket()).exists() || first.state() != QProcess::Running,
            kEndsWithinMs);
        QVERIFY2(first.state() == QProcess::Running, first.readAllStandardError().constData());
        QCOMPARE(QFileInfo(folders.Lock()).ownerId(), user);
        QCOMPARE(QFileInfo(folders.Runtime()).permissions(), QFile::ReadOwner | QFile::WriteOwner |
                                                                 QFile::ExeOwner | QFile::ReadUser |
                                                                 QFile::WriteUser | QFile::ExeUser);
        QProcess second;
        folders.Start(second);
        QVERIFY(second.waitForFinished(kEndsWithinMs));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardError(), QByteArray());
        first.kill();
        first.waitForFinished();
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
