#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <stop_token>
#include <string>
#include <thread>

#include "gui/threads/BackgroundJob.h"

namespace {

// Runs until asked to stop, then says how it ended.
std::string UntilStopped(std::stop_token stop) {
    while (!stop.stop_requested()) std::this_thread::yield();
    return "stopped";
}

}  // namespace

class BackgroundJobTest : public QObject {
    Q_OBJECT

  private slots:
    // The result crosses to the owner's thread, once, and Finished() tells of it there.
    void theResultComesBackOnTheOwnersThread() {
        BackgroundJob<std::string> job;
        QSignalSpy finished(&job, &BackgroundJobNotice::Finished);
        Qt::HANDLE worker = nullptr;
        job.Start([&worker](std::stop_token) {
            worker = QThread::currentThreadId();
            return std::string(100000, 'x');
        });
        QVERIFY(job.IsRunning());
        QVERIFY(finished.wait(5000));
        QVERIFY(!job.IsRunning());
        QVERIFY(worker != QThread::currentThreadId());
        QCOMPARE(job.TakeResult().value_or("").size(), size_t{100000});
        QVERIFY(!job.TakeResult());
        QCOMPARE(finished.size(), 1);
    }

    // One job at a time: a start while one runs is ignored.
    void aStartWhileOneRunsIsIgnored() {
        BackgroundJob<std::string> job;
        std::atomic<int> started = 0;
        const auto counted = [&started](std::stop_token stop) {
            ++started;
            return UntilStopped(stop);
        };
        job.Start(counted);
        job.Start(counted);
        job.Stop();
        QCOMPARE(started.load(), 1);
        QVERIFY(!job.IsRunning());
    }

    // A stopped job's result is dropped, and the notice it may have posted before it saw
    // the stop does not end the job started after it.
    void aStoppedJobsNoticeDoesNotEndTheNextOne() {
        BackgroundJob<std::string> job;
        QSignalSpy finished(&job, &BackgroundJobNotice::Finished);
        job.Start([](std::stop_token) { return std::string("first"); });
        // Let it finish and post its notice, unseen yet.
        QTest::qSleep(50);
        job.Stop();
        QVERIFY(!job.TakeResult());
        job.Start(UntilStopped);
        QCoreApplication::processEvents();
        QCOMPARE(finished.size(), 0);
        QVERIFY(job.IsRunning());
        job.Stop();
    }

    // Destroyed while its job runs, the owner asks it to stop and waits for it, so that
    // nothing the job reads goes away under it.
    void destroyingStopsAndWaitsForTheJob() {
        std::atomic<bool> ended = false;
        {
            BackgroundJob<std::string> job;
            job.Start([&ended](std::stop_token stop) {
                std::string how = UntilStopped(stop);
                ended = true;
                return how;
            });
        }
        QVERIFY(ended.load());
    }
};

QTEST_MAIN(BackgroundJobTest)
#include "BackgroundJobTest.moc"
