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

#include <string>

namespace cc::test {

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
