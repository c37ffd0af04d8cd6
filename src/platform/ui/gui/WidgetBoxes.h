// On-screen boxes: the presenter of the windowed program, built on QMessageBox
// and QInputDialog. The GUI library installs it at start.
#pragma once

#include "platform/ui/BoxPresenter.h"

#include <QCoreApplication>

#include <memory>

namespace cc::ui::gui {

class WidgetBoxes : public BoxPresenter {
public:
    Answer showMessage(const MessageBoxRequest &request) override;
    std::optional<QString> showInput(const InputBoxRequest &request) override;
};

// Makes the windowed application object and installs the on-screen boxes.
std::unique_ptr<QCoreApplication> startWindowedApplication(int &argc, char **argv);

} // namespace cc::ui::gui
