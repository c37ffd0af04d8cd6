// Window tests on a screen of a given size (the offscreen platform's screen,
// set by the test's registration): a window, once the events of its last
// change have run, lies wholly on the available screen, so that every one of
// its controls can be seen and reached.
#pragma once

#include "support/ListenersUnderTest.h"

#include <QApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace cc::test {

inline ::testing::AssertionResult onTheScreen(const QWidget &window)
{
    QApplication::processEvents();
    const QRect room = window.screen()->availableGeometry();
    waitUntil([&] { return room.contains(window.frameGeometry()); }, 1000);
    const QRect frame = window.frameGeometry();
    if (room.contains(frame))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window lies at " << frame.x() << "," << frame.y() << " "
                                         << frame.width() << "x" << frame.height() << ", the screen's room is "
                                         << room.x() << "," << room.y() << " " << room.width() << "x" << room.height();
}

} // namespace cc::test
