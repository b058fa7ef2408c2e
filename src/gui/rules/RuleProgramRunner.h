#pragma once

#include <QObject>

#include <cstdint>
#include <deque>
#include <string>

#include "core/rules/RuleEngine.h"
#include "core/rules/RuleProgramFailures.h"

class QProcess;

// Runs the programs rules ask for: the path and arguments exactly as the user gave them,
// never through a shell, so that nothing in a line received from the network can become a
// command; the line's fields in the environment and the line on standard input. At most
// kRunning at once and each ended after kLongestMs; what finds no place waits in a short
// queue, and what finds none there is counted and not run.
class RuleProgramRunner : public QObject {
    Q_OBJECT
  public:
    static constexpr int kRunning = 4;
    static constexpr size_t kWaiting = 32;
    static constexpr int kLongestMs = 30'000;

    using Failures = RuleProgramFailures;
    using Failure = RuleProgramFailures::Failure;

    explicit RuleProgramRunner(int longestMs = kLongestMs, QObject* parent = nullptr);
    ~RuleProgramRunner() override;

    void Run(const RuleEngine::Run& run);
    const Failures& Failed() const { return failures; }
    int Running() const { return running; }

  signals:
    // Failed() has changed.
    void FailuresChanged();
    // A program ended, however it ended; for tests and for whoever waits for the quiet.
    void Finished();

  private:
    void StartWaiting();
    void Start(const RuleEngine::Run& run);
    void Fail(const std::string& program, Failure failure, const std::string& detail = "");

    const int longestMs;
    std::deque<RuleEngine::Run> waiting;
    int running = 0;
    Failures failures;
};
