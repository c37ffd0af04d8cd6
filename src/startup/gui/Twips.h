// Places and sizes of the windows are given in 1/1440 inch (twips); on a
// screen of 96 dots per inch 15 of them make one pixel.
#pragma once

#include <QRect>

namespace cc::startup::gui {

inline constexpr int kTwipsPerPixel = 15;

inline constexpr int px(int twips)
{
    return twips / kTwipsPerPixel;
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

} // namespace cc::startup::gui
