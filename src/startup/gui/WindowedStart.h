// The start with windows: the panel and the main window on screen.
#pragma once

#include "startup/StartUpSequence.h"
#include "startup/gui/PasswordFormWindow.h"

#include <QPointer>

namespace cc::startup::gui {

class MainWindowShell;
class PasswordPanelWindow;

class WindowedStart : public StartUpWindows {
public:
    WindowedStart();
    ~WindowedStart() override;

    void showPanel(std::unique_ptr<PasswordPanelLogic> panel) override;
    void showMainWindow() override;
    void endProgram(int exitCode) override;

    PasswordPanelWindow *panelWindow() const;
    MainWindowShell *mainWindow() const;

private:
    GuiPasswordPrompt prompt_;
    QPointer<PasswordPanelWindow> panel_;
    QPointer<MainWindowShell> main_;
};

} // namespace cc::startup::gui
