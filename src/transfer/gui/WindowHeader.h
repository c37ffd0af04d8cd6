// The top of the price-list transfer windows: the header picture (Picture1,
// "LsPic.G7i" of the program folder (--home), left out when it cannot be loaded),
// the sign-in strip and the box "Internal Price List" (Check1).
#pragma once

class QCheckBox;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace cc::transfer::gui {

struct WindowHeader {
    QLabel *logo = nullptr;
    QCheckBox *internal = nullptr;
};

WindowHeader addWindowHeader(QWidget *window, QVBoxLayout *layout, QWidget *signInStrip);
void loadHeaderPicture(QLabel *logo);

} // namespace cc::transfer::gui
