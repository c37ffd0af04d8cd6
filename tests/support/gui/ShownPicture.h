// What the screen shows of a window's control now, read back from the
// window's backing store as the platform last had it: not a fresh painting
// of the control, so that a control the window failed to paint shows as the
// patch of background it left. And whether a picture is nothing but one
// colour, as such a patch is.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace cc::test {

inline QImage shownOnScreen(QWidget &window, QWidget &control)
{
    const QRect place(control.mapTo(&window, QPoint(0, 0)), control.size());
    return window.screen()
        ->grabWindow(window.winId(), place.x(), place.y(), place.width(), place.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

inline bool onlyOneColour(const QImage &picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != picture.pixel(0, 0))
                return false;
    return true;
}

} // namespace cc::test
