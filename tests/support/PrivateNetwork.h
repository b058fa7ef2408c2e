#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QProcess>
#include <QTest>

// Tests that send what must never reach a real network (broadcasts to 255.255.255.255, the
// real monitor) run each test function again inside a private network namespace made by
// tools/netns-run, and do the real work only there.

inline bool InsidePrivateNetwork() {
    return qEnvironmentVariable("NETNS_RUN_INSIDE") == "1";
}

// The interfaces netns-run makes; anything else means we are on a real network.
inline bool OnlyPrivateInterfaces() {
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!QStringList({"lo", "v0", "v1"}).contains(interface.name())) return false;
    }
    return true;
}

inline QString NetnsRunTool() {
    if (qEnvironmentVariableIsSet("QUOLMAR_NETNS_RUN")) {
        return qEnvironmentVariable("QUOLMAR_NETNS_RUN");
    }
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../tools/netns-run");
}

// Runs the current test function again inside a private network; skips when none can be
// made. Call as `return RunInsidePrivateNetwork();` from a test function.
inline void RunInsidePrivateNetwork() {
    const QString tool = NetnsRunTool();
    if (!QFileInfo(tool).isExecutable()) QSKIP("netns-run is not available");
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    // A data-driven test runs only its current row there.
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag()) function += ":" + QString::fromLatin1(QTest::currentDataTag());
    child.start(tool, {QCoreApplication::applicationFilePath(), function});
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (!output.contains("Start testing")) {
        QSKIP(qPrintable("no private network could be made: " + output));
    }
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(output));
}
