// On-screen boxes: the presenter of the windowed program, built on QMessageBox
// and QInputDialog. Each box is opened and awaited (AwaitedDialog.h): while it
// is open only the coroutine that shows it waits. A message box closed without
// a button (by the window manager, or by the program's end) answers as its Esc
// key does: Cancel or Abort, else No, else its one button; an input box answers
// nothing. The GUI library installs it at start.
#pragma once

#include "platform/ui/BoxPresenter.h"

#include <QCoreApplication>

#include <memory>

namespace cc::ui::gui {

class WidgetBoxes : public BoxPresenter {
public:
    QCoro::Task<Answer> showMessage(MessageBoxRequest request) override;
    QCoro::Task<std::optional<QString>> showInput(InputBoxRequest request) override;
};

// Makes the windowed application object and installs the on-screen boxes.
std::unique_ptr<QCoreApplication> startWindowedApplication(int &argc, char **argv);

} // namespace cc::ui::gui
