#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

#include "gui/threads/BackgroundJobNotice.h"

// Runs one job at a time on a thread of its own and hands its result back to the thread
// that owns this object, which Finished() then tells.
//
// The job starts with the thread and its result crosses under a mutex of ours: both are
// hand-overs that ThreadSanitizer sees. Qt's thread pool and futures hand work over under
// Qt's own locks, which it does not see, so that a real race of ours behind them could only
// be told from theirs by silencing both.
template <typename Result>
class BackgroundJob : public BackgroundJobNotice {
  public:
    using Job = std::function<Result(std::stop_token)>;

    using BackgroundJobNotice::BackgroundJobNotice;
    // A job still running is asked to stop, and waited for: it looks at its stop token
    // often, and its thread must not outlive what it reads.
    ~BackgroundJob() override { Stop(); }

    // Starts `job`; ignored while one runs. Finished() follows once it has returned.
    void Start(Job job) {
        if (running) return;
        Join();
        running = true;
        worker =
            std::jthread([this, job = std::move(job), number = ++started](std::stop_token stop) {
                Result result = job(stop);
                {
                    const std::lock_guard lock(resultMutex);
                    done = std::move(result);
                }
                TellFinished(number);
            });
    }

    // From Start() until Finished() has been emitted.
    bool IsRunning() const { return running; }

    // The result of the job that has just finished; empty once taken, or after Stop().
    std::optional<Result> TakeResult() {
        const std::lock_guard lock(resultMutex);
        return std::exchange(done, std::nullopt);
    }

    // Asks the running job to stop, without waiting: Finished() still follows.
    void RequestStop() { worker.request_stop(); }

    // Asks the running job to stop and waits for it; its result is dropped.
    void Stop() {
        worker.request_stop();
        Join();
        running = false;
        TakeResult();
    }

  private:
    bool OnFinished(quint64 job) override {
        // The notice of a job stopped before it came is stale.
        if (job != started || !running) return false;
        Join();
        running = false;
        return true;
    }

    void Join() {
        if (worker.joinable()) worker.join();
    }

    std::jthread worker;
    bool running = false;
    // The number of the job started last.
    quint64 started = 0;
    std::mutex resultMutex;
    std::optional<Result> done;
};
