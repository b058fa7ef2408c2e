#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include "MonitorTestSupport.h"
#include "PrivateNetwork.h"
#include "SyslogHeaderTime.h"

// The real monitor on a native Wayland session: Weston's headless backend as the compositor,
// the monitor on Qt's Wayland platform inside a private network. The window must be mapped
// and file a line; a screenshot of the session is kept in the build folder for a look.

namespace {

constexpr quint16 kSyslogPort = 5140;
constexpr char kSocketName[] = "quolmar-wayland-test";

// A value from the monitor's diagnostics file (IngestStats), empty while it is not written.
QString StatsValue(const QString& path, const QString& name) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2 && parts[0] == name.toLatin1()) return QString::fromLatin1(parts[1]);
    }
    return {};
}

// Why a Wayland session cannot be had here, or empty when it can.
QString MissingPackages() {
    QStringList missing;
    for (const char* program : {"weston", "weston-screenshooter"}) {
        if (QStandardPaths::findExecutable(program).isEmpty()) missing << program;
    }
    const QString plugin =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqwayland-generic.so";
    if (!QFileInfo::exists(plugin)) missing << plugin;
    return missing.isEmpty()
               ? QString()
               : "missing " + missing.join(", ") + " (Debian packages weston and qt6-wayland)";
}

class Process : public QProcess {
  public:
    ~Process() override {
        if (state() == NotRunning) return;
        terminate();
        if (!waitForFinished(5000)) kill();
        waitForFinished();
    }
};

}  // namespace

class WaylandEndToEndTest : public QObject {
    Q_OBJECT

  private slots:
    void theWindowMapsFilesALineAndIsPhotographed_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shotName");
        QTest::newRow("English") << "C.UTF-8"
                                 << "weston-main-window.png";
        QTest::newRow("French") << "fr_FR.UTF-8"
                                << "weston-main-window-fr.png";
    }

    void theWindowMapsFilesALineAndIsPhotographed() {
        QFETCH(QString, locale);
        QFETCH(QString, shotName);
        const QString missing = MissingPackages();
        if (!missing.isEmpty()) QSKIP(qPrintable(missing));
        if (!InsidePrivateNetwork()) return RunInsidePrivateNetwork();
        QVERIFY2(OnlyPrivateInterfaces(), "refusing to run the monitor on a real network");

        QTemporaryDir home;
        const QString runtime = home.filePath("runtime");
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QDir().mkpath(home.filePath("config/Halvane")));
        QFile settings(home.filePath("config/Halvane/SysLog.reg"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(SettingsFile({{"Port", kSyslogPort}}));
        settings.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime);
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("XDG_STATE_HOME", home.filePath("state"));
        environment.remove("DISPLAY");
        environment.remove("LANGUAGE");
        environment.insert("LANG", locale);
        environment.insert("LC_ALL", locale);

        // --debug offers the screenshooter protocol; pixman draws without a GPU.
        Process weston;
        weston.setProcessEnvironment(environment);
        weston.setProcessChannelMode(QProcess::MergedChannels);
        weston.start("weston", {"--backend=headless-backend.so", "--use-pixman",
                                QStringLiteral("--socket=") + kSocketName, "--width=1400",
                                "--height=900", "--idle-time=0", "--debug"});
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(runtime + "/" + kSocketName),
                                  weston.readAll().constData(), 20000);

        environment.insert("WAYLAND_DISPLAY", kSocketName);
        environment.insert("QT_QPA_PLATFORM", "wayland");
        const QString stats = home.filePath("stats");
        environment.insert("QUOLMAR_STATS_FILE", stats);
        Process monitor;
        monitor.setProcessEnvironment(environment);
        monitor.setProcessChannelMode(QProcess::ForwardedChannels);
        monitor.start(QUOLMAR_MONITOR, {});
        QTRY_COMPARE_WITH_TIMEOUT(StatsValue(stats, "window_exposed"), QString("1"), 30000);
        QCOMPARE(StatsValue(stats, "platform"), QString("wayland"));

        QUdpSocket router;
        router.writeDatagram("<134>" + SyslogHeaderTime() + " gw WAN up over Wayland",
                             QHostAddress::LocalHost, kSyslogPort);
        QTRY_COMPARE_WITH_TIMEOUT(StatsValue(stats, "first_router_filed"), QString("1"), 10000);
        // The list draws its new row on the next frame.
        QTest::qWait(1000);

        // The screenshooter names its file by the time; it is kept under a fixed name.
        const QString shots = home.filePath("shots");
        QVERIFY(QDir().mkpath(shots));
        QProcess shooter;
        shooter.setProcessEnvironment(environment);
        shooter.setWorkingDirectory(shots);
        shooter.setProcessChannelMode(QProcess::MergedChannels);
        shooter.start("weston-screenshooter", {});
        QVERIFY(shooter.waitForFinished(30000));
        QVERIFY2(shooter.exitCode() == 0, shooter.readAll().constData());
        const QStringList taken = QDir(shots).entryList({"*.png"}, QDir::Files);
        QCOMPARE(taken.size(), 1);
        const QString kept = QStringLiteral(QUOLMAR_SCREENSHOT_FOLDER) + "/" + shotName;
        QFile::remove(kept);
        QVERIFY(QFile::copy(shots + "/" + taken.first(), kept));

        // More than the desktop's background: the window's texts and lines in many colours.
        const QImage shot(kept);
        QCOMPARE(shot.size(), QSize(1400, 900));
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 4) {
            for (int x = 0; x < shot.width(); x += 4) colours.insert(shot.pixel(x, y));
        }
        QVERIFY2(colours.size() > 50, qPrintable(QString::number(colours.size())));
        QCOMPARE(monitor.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(WaylandEndToEndTest)
#include "WaylandEndToEndTest.moc"
