#include "startup/gui/WindowedStart.h"

#include "startup/gui/MainWindowShell.h"
#include "startup/gui/PasswordPanelWindow.h"

#include <QCoreApplication>

namespace cc::startup::gui {

WindowedStart::WindowedStart() = default;

WindowedStart::~WindowedStart()
{
    delete panel_.data();
    delete main_.data();
}

PasswordPanelWindow *WindowedStart::panelWindow() const
{
    return panel_;
}

MainWindowShell *WindowedStart::mainWindow() const
{
    return main_;
}

void WindowedStart::showPanel(std::unique_ptr<PasswordPanelLogic> panel)
{
    delete panel_.data();
    panel_ = new PasswordPanelWindow(
        std::move(panel), [this] { showMainWindow(); }, [this](int code) { endProgram(code); }, prompt_);
    panel_->setAttribute(Qt::WA_DeleteOnClose);
    panel_->show();
}

void WindowedStart::showMainWindow()
{
    if (!main_) {
        main_ = new MainWindowShell();
        main_->setAttribute(Qt::WA_DeleteOnClose);
    }
    main_->restoreScreenPosition();
    main_->show();
    announceMainWindow();
}

void WindowedStart::endProgram(int exitCode)
{
    QCoreApplication::exit(exitCode);
}

} // namespace cc::startup::gui
