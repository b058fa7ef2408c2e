#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/SingleInstanceGuard.h"

class SingleInstanceTest : public QObject {
    Q_OBJECT

  private slots:
    void secondCopyIsRefusedUntilTheFirstEnds() {
        QTemporaryDir dir;
        auto first = std::make_unique<SingleInstanceGuard>("QuolmarSysLog", dir.path());
        QVERIFY(first->Acquire());
        SingleInstanceGuard second("QuolmarSysLog", dir.path());
        QVERIFY(!second.Acquire());
        first.reset();
        QVERIFY(second.Acquire());
    }

    void lockOfACrashedCopyIsTakenOver() {
        QTemporaryDir dir;
        QFile stale(dir.path() + "/QuolmarSysLog.lock");
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // A lock whose owner no longer runs: pid 2^22 + 1 is above Linux's largest pid.
        stale.write("4194305\nquolmar-syslog\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        stale.close();
        SingleInstanceGuard guard("QuolmarSysLog", dir.path());
        QVERIFY(guard.Acquire());
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
