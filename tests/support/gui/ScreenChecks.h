// Window tests on a screen of a given size (the offscreen platform's screen,
// set by the test's registration): a window, once the events of its last
// change have run, lies wholly on the available screen with the frame a
// window manager draws around it (off screen there is none: the frame the
// settings assume), so that every one of its controls can be seen and reached.
#pragma once

#include "support/ListenersUnderTest.h"

#include "platform/ui/gui/ScreenFit.h"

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
    waitUntil([&] { return room.contains(cc::ui::gui::framedGeometry(window)); }, 1000);
    const QRect frame = cc::ui::gui::framedGeometry(window);
    if (room.contains(frame))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window with its frame lies at " << frame.x() << "," << frame.y() << " "
                                         << frame.width() << "x" << frame.height() << ", the screen's room is "
                                         << room.x() << "," << room.y() << " " << room.width() << "x" << room.height();
}

} // namespace cc::test
