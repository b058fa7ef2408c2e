/*
 * Runs small shell scripts through RuleProgramRunner and checks what reaches them and how their
 * ends are counted. Script writes a program into a temporary folder, RunOf builds the run that
 * names it, and WaitUntilQuiet turns the event loop until no program is running. What happened is
 * then read from a file the script wrote, from the runner's failure record or from its signals.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "gui/rules/RuleProgramRunner.h"

namespace {

// A program as a user would give a rule: it writes its arguments, the fields it was given
// and its input to a file named by its first argument.
const char* const kRecorder = R"(#!/bin/sh
out="$1"; shift
{
  for a in "$@"; do printf 'arg=%s\n' "$a"; done
  printf 'rule=%s\nrouter=%s\nhost=%s\nseverity=%s\nmessage=%s\n' \
    "$QUOLMAR_RULE" "$QUOLMAR_ROUTER" "$QUOLMAR_HOST" "$QUOLMAR_SEVERITY" "$QUOLMAR_MESSAGE"
  printf 'input='; cat
} > "$out"
)";

// The message goes into both the environment and the input line, so a test can look for the same
// text in each.
RuleEngine::Run RunOf(std::vector<std::string> program, std::string message = "") {
    RuleEngine::Run run;
    run.program = std::move(program);
    run.environment = {{"QUOLMAR_RULE", "blocked"},
                       {"QUOLMAR_ROUTER", "10.0.0.3"},
                       {"QUOLMAR_HOST", "gw"},
                       {"QUOLMAR_SEVERITY", "4"},
                       {"QUOLMAR_MESSAGE", message}};
    run.input = "<132>Jan  1 00:00:00 gw " + message + "\n";
    return run;
}

class RuleProgramRunnerTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir folder;

    // The file is closed before its path is returned: Linux refuses to execute a file that is
    // still open for writing.
    QString Script(const QString& name, const QByteArray& text) {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    static void WaitUntilQuiet(RuleProgramRunner& runner) {
        QTRY_COMPARE_WITH_TIMEOUT(runner.Running(), 0, 20'000);
    }

  private slots:
    void GivesTheProgramItsArgumentsFieldsAndLineAndNoShellReadsThem() {
        const QString recorder = Script("recorder", kRecorder);
        const QString out = folder.filePath("out.txt");
        // Run from the folder, so that a `touch x` anywhere in the line would leave x here.
        QDir::setCurrent(folder.path());
        // A shell reading this text would run both touch commands and leave x and y behind. It is
        // passed as an argument, a field and input, so all three ways are covered.
        const std::string hostile = "$(touch x); rm -rf \"$HOME\" `touch y`";
        RuleProgramRunner runner;
        runner.Run(
            RunOf({recorder.toStdString(), out.toStdString(), "two words", hostile}, hostile));
        WaitUntilQuiet(runner);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The recorder shifts off its first argument, the output path, so two arguments are
        // listed. "two words" on a single arg line shows that it was not split at the space.
        const QString expected = QString::fromStdString(
            "arg=two words\narg=" + hostile +
            "\nrule=blocked\nrouter=10.0.0.3\nhost=gw\nseverity=4\nmessage=" + hostile +
            "\ninput=<132>Jan  1 00:00:00 gw " + hostile + "\n");
        QCOMPARE(QString::fromUtf8(file.readAll()), expected);
        QVERIFY(!QFile::exists(folder.filePath("x")));
        QVERIFY(!QFile::exists(folder.filePath("y")));
        QCOMPARE(runner.Failed().failed, uint64_t(0));
    }

    void CountsAProgramThatFailsDoesNotStartOrRunsTooLong() {
        const QString failing = Script("failing", "#!/bin/sh\nexit 3\n");
        // With exec the sleep takes the shell's place, so stopping the started process stops the
        // sleep too and leaves no child behind.
        const QString hanging = Script("hanging", "#!/bin/sh\nexec sleep 60\n");
        RuleProgramRunner runner(300);
        QSignalSpy changed(&runner, &RuleProgramRunner::FailuresChanged);
        runner.Run(RunOf({failing.toStdString()}));
        WaitUntilQuiet(runner);
        // The record holds the last failure, so it is checked before the next run replaces it; the
        // total of three is checked at the end.
        QCOMPARE(runner.Failed().last, RuleProgramRunner::Failure::ExitStatus);
        QCOMPARE(runner.Failed().lastDetail, std::string("3"));
        runner.Run(RunOf({folder.filePath("missing").toStdString()}));
        WaitUntilQuiet(runner);
        QCOMPARE(runner.Failed().last, RuleProgramRunner::Failure::DidNotStart);
        QCOMPARE(runner.Failed().lastProgram, folder.filePath("missing").toStdString());
        runner.Run(RunOf({hanging.toStdString()}));
        WaitUntilQuiet(runner);
        QCOMPARE(runner.Failed().last, RuleProgramRunner::Failure::TooLong);
        QCOMPARE(runner.Failed().failed, uint64_t(3));
        QCOMPARE(changed.count(), 3);
    }

    void RunsAtMostFourAtOnceTheRestInTurnAndSkipsWhatFindsNoPlace() {
        const QString slow = Script("slow", "#!/bin/sh\nsleep 0.3\n");
        RuleProgramRunner runner;
        QSignalSpy finished(&runner, &RuleProgramRunner::Finished);
        const size_t asked = RuleProgramRunner::kRunning + RuleProgramRunner::kWaiting + 3;
        for (size_t i = 0; i < asked; ++i) runner.Run(RunOf({slow.toStdString()}));
        // The event loop has not turned since the runs were asked for, so the count shows how many
        // start at once.
        QCOMPARE(runner.Running(), RuleProgramRunner::kRunning);
        QCOMPARE(runner.Failed().skipped, uint64_t(3));
        int most = 0;
        // The three skipped runs are left out of the wait. Sampling between ends catches a waiting
        // run that starts before a place is free.
        while (finished.count() < int(asked - 3)) {
            most = std::max(most, runner.Running());
            QVERIFY(finished.wait(20'000));
        }
        QCOMPARE(most, RuleProgramRunner::kRunning);
        QCOMPARE(runner.Running(), 0);
    }
};

}  // namespace

QTEST_GUILESS_MAIN(RuleProgramRunnerTest)
#include "RuleProgramRunnerTest.moc"
