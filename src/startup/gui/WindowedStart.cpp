#include "startup/gui/WindowedStart.h"

#include "startup/gui/MainWindowShell.h"
#include "startup/gui/PasswordPanelWindow.h"

#include <QGuiApplication>

namespace cc::startup::gui {

// The program ends when the start says so, not when a box closes while no
// other window is open yet.
WindowedStart::WindowedStart()
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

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
        // Closing the main window ends the program.
        QObject::connect(main_, &QObject::destroyed, [] { QCoreApplication::exit(0); });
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
