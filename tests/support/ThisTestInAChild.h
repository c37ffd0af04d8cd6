// The running test case run again, alone, in a child of the test program,
// with variables of its own over the test's environment: for a test whose
// checks need a process of their own (an X display of its own, an allocator
// as at the program's start). The child's run tells the test that it runs
// there (by those variables) and goes on with its checks.
#pragma once

#include "support/EndProgram.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace cc::test {

// How a run of the test in a child ended.
struct ChildRun {
    bool finished = false; // within the time given; else it was ended
    int exitCode = -1;
    QString output; // what it wrote on standard output
};

// Runs the running test case again, alone, in a child with `variables` over
// the test's environment, and waits up to `withinMs` for its end.
inline ChildRun runThisTestInAChild(const QProcessEnvironment &variables, int withinMs)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variables);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
    ChildRun run;
    run.finished = child.waitForFinished(withinMs);
    if (!run.finished)
        endProgram(child);
    run.exitCode = child.exitCode();
    run.output = QString::fromLocal8Bit(child.readAllStandardOutput());
    return run;
}

// In a child that a kill test runs: the points of the work it runs are
// counted as they come (`operator()`), and at the point numbered by the
// child's variable the process ends at once (as a kill does: nothing more is
// written or closed) with exit code 0, after a line "killed at <point>" on
// standard output.
class KillAtPoint {
public:
    explicit KillAtPoint(int at)
        : at_(at)
    { }
    void operator()(const QString &point)
    {
        if (++points_ < at_)
            return;
        std::printf("%s%s\n", kKilledAtLine, qPrintable(point));
        std::fflush(stdout);
        std::_Exit(0);
    }

    static constexpr auto kKilledAtLine = "killed at ";

    // The point a child's output names.
    static QString killedAt(const QString &output)
    {
        return output.split(u'\n').filter(QLatin1String(kKilledAtLine)).value(0);
    }

private:
    int at_;
    int points_ = 0;
};

// True when the test ran in the child within `withinMs` and passed there
// (neither skipped nor filtered away); otherwise false, and the test fails
// with the child's output, named by `where`.
inline bool passesInAChild(const QProcessEnvironment &variables, int withinMs, const std::string &where)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variables);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
    if (!child.waitForFinished(withinMs)) {
        endProgram(child);
        ADD_FAILURE() << "the test did not end " << where << " within " << withinMs << " ms:\n"
                      << child.readAll().toStdString();
        return false;
    }
    const QByteArray output = child.readAll();
    const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && output.contains("[  PASSED  ] 1 test.") && !output.contains("[  SKIPPED ]");
    EXPECT_TRUE(passed) << where << ":\n" << output.toStdString();
    return passed;
}

} // namespace cc::test
