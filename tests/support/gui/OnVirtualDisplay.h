// Window tests that look at the windows as an X server shows them. Such a
// test begins with `if (!cc::test::onVirtualDisplay()) return;`: run off
// screen (as CTest runs the window tests), it runs again in a child of the
// test program on a virtual X display of its own (Xvfb, Qt's xcb platform),
// passes or fails with that run and ends there; on an X display it goes on
// with its checks. Skipped where Xvfb is not installed.
#pragma once

#include "support/ServerWaits.h"
#include "support/ThisTestInAChild.h"
#include "support/VirtualDisplay.h"

#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

namespace cc::test {

// How long the child may take for one test.
inline constexpr int kDisplayRunWithinMs = serverWait(120000);

// True on an X display: the test goes on. Elsewhere false, once the test has
// run in the child on a display of its own and taken its outcome.
inline bool onVirtualDisplay()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return true;
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        [] { GTEST_SKIP() << "Xvfb is not installed: this test looks at the windows on a virtual X display"; }();
        return false;
    }
    VirtualDisplay display;
    if (display.name().isEmpty()) {
        ADD_FAILURE() << "Xvfb did not start: " << qPrintable(display.errors());
        return false;
    }
    QProcessEnvironment variables;
    variables.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    variables.insert(QStringLiteral("DISPLAY"), display.name());
    passesInAChild(variables, kDisplayRunWithinMs, "on the display " + display.name().toStdString());
    return false;
}

} // namespace cc::test
