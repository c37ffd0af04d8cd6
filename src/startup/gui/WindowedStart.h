// The start with windows: the panel and the main window on screen.
#pragma once

#include "startup/StartUpSequence.h"
#include "startup/gui/PasswordFormWindow.h"

#include <QPointer>

namespace cc::startup::gui {

class DuruzaDU;
class PasswordPanelWindow;

class WindowedStart : public StartUpWindows {
public:
    WindowedStart();
    ~WindowedStart() override;

    void showPanel(std::unique_ptr<PasswordPanelLogic> panel) override;
    void showMainWindow() override;
    void endProgram(int exitCode) override;

    PasswordPanelWindow *panelWindow() const;
    DuruzaDU *mainWindow() const;

private:
    // The normal-mode exit of the main window: the log-in panel again.
    QCoro::Task<> showPanelAgain();

    GuiPasswordPrompt prompt_;
    QPointer<PasswordPanelWindow> panel_;
    QPointer<DuruzaDU> main_;
};

} // namespace cc::startup::gui
