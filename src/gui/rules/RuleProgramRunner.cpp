/*
 * Runs programs for rules as child processes, with a cap on how many run together and a queue for
 * the rest. Each process takes a place in `running` when started and gives it back in one of two
 * handlers, for a failed start or for the end of the program; both then start what waits. Failures
 * are gathered in one record and announced by signal.
 */
#include "gui/rules/RuleProgramRunner.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

namespace {

QString Local(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

RuleProgramRunner::RuleProgramRunner(int longestMs, QObject* parent)
    : QObject(parent), longestMs(longestMs) {}

RuleProgramRunner::~RuleProgramRunner() {
    // Programs still running are ended with the monitor rather than left behind.
    for (QProcess* process : findChildren<QProcess*>()) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
    }
}

void RuleProgramRunner::Run(const RuleEngine::Run& run) {
    if (running < kRunning) {
        Start(run);
        return;
    }
    if (waiting.size() < kWaiting) {
        waiting.push_back(run);
        return;
    }
    ++failures.skipped;
    emit FailuresChanged();
}

// `run.program` must not be empty: its first element is the program, the rest its arguments. The
// handlers capture copies, since `run` may be gone when they are called.
void RuleProgramRunner::Start(const RuleEngine::Run& run) {
    auto* process = new QProcess(this);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A value from the rule replaces an inherited variable of the same name.
    for (const auto& [name, value] : run.environment) environment.insert(Local(name), Local(value));
    process->setProcessEnvironment(environment);
    QStringList arguments;
    for (size_t i = 1; i < run.program.size(); ++i) arguments << Local(run.program[i]);
    const std::string program = run.program.front();
    const QByteArray input = QByteArray::fromStdString(run.input);
    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, process, [this, process, program] {
        Fail(program, Failure::TooLong);
        process->kill();
    });
    // The time limit counts from the actual start. Closing the channel after the write gives the
    // program an end of input; without it, one that reads to the end would wait until killed.
    connect(process, &QProcess::started, process, [this, process, input, limit] {
        limit->start(longestMs);
        process->write(input);
        process->closeWriteChannel();
    });
    connect(process, &QProcess::errorOccurred, process,
            [this, process, program](QProcess::ProcessError error) {
                // A process that failed to start never emits finished, so its place is given back
                // here. Other errors leave that to the handler below, or the place would be freed
                // twice.
                if (error == QProcess::FailedToStart) {
                    Fail(program, Failure::DidNotStart, process->errorString().toStdString());
                    --running;
                    process->deleteLater();
                    emit Finished();
                    StartWaiting();
                }
            });
    connect(process, &QProcess::finished, process,
            [this, process, program, limit](int exitCode, QProcess::ExitStatus status) {
                // The single-shot timer is inactive here only if it fired, and then TooLong is
                // already recorded; a kill by the limit is thus not counted again as a crash.
                const bool timedOut = !limit->isActive() && status == QProcess::CrashExit;
                if (!timedOut && status == QProcess::CrashExit) Fail(program, Failure::Crashed);
                if (status == QProcess::NormalExit && exitCode != 0) {
                    Fail(program, Failure::ExitStatus, std::to_string(exitCode));
                }
                --running;
                process->deleteLater();
                emit Finished();
                StartWaiting();
            });
    // Counted before start(), which may report a failed start before it returns.
    ++running;
    // Only what the user's rule names runs, with its own arguments: no shell reads them.
    process->setProgram(Local(program));
    process->setArguments(arguments);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
}

void RuleProgramRunner::StartWaiting() {
    while (running < kRunning && !waiting.empty()) {
        // Taken off the queue before Start, since a start that fails at once comes back into this
        // method.
        RuleEngine::Run run = std::move(waiting.front());
        waiting.pop_front();
        Start(run);
    }
}

void RuleProgramRunner::Fail(const std::string& program, Failure failure,
                             const std::string& detail) {
    ++failures.failed;
    failures.lastProgram = program;
    failures.last = failure;
    failures.lastDetail = detail;
    emit FailuresChanged();
}
