#include "startup/gui/WindowedStart.h"

#include "net/ServiceDispatch.h"
#include "platform/os/PostedTurn.h"
#include "platform/ui/gui/AwaitedDialog.h"
#include "startup/StartUpSequence.h"
#include "startup/StartValues.h"
#include "startup/gui/DuruzaDU.h"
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
    // The main window's work goes no further from here on: it opens no
    // listener and loads nothing more. The boxes and the password window still
    // up then close as when the operator closes them (nothing else would), and
    // the work waiting for each takes that answer at once, its windows still
    // there, and ends. Then the windows go, with those they opened.
    if (main_)
        main_->logic().retire();
    ui::gui::closeStandAloneDialogs();
    delete panel_.data();
    delete main_.data();
}

PasswordPanelWindow *WindowedStart::panelWindow() const
{
    return panel_;
}

DuruzaDU *WindowedStart::mainWindow() const
{
    return main_;
}

void WindowedStart::showPanel(std::unique_ptr<PasswordPanelLogic> panel)
{
    // A start whose box the program's end closed shows nothing more.
    if (os::programEnding())
        return;
    delete panel_.data();
    panel_ = new PasswordPanelWindow(
        std::move(panel), [this] { showMainWindow(); }, [this](int code) { endProgram(code); }, prompt_);
    panel_->setAttribute(Qt::WA_DeleteOnClose);
    panel_->show();
}

void WindowedStart::showMainWindow()
{
    if (startValues().programEnding || os::programEnding())
        return;
    if (!main_) {
        DuruzaDU::Callbacks callbacks;
        callbacks.showLoginPanel = [this] { showPanelAgain(); };
        callbacks.endProgram = [this](int code) { endProgram(code); };
        try {
            main_ = new DuruzaDU(std::move(callbacks));
        } catch (const net::InstallError &error) {
            // A command handler the services cannot take: nothing may serve.
            reportStartFailure(QString::fromLocal8Bit(error.what()));
            endProgram(1);
            return;
        }
        main_->setAttribute(Qt::WA_DeleteOnClose);
    }
    announceMainWindow();
    main_->load();
}

QCoro::Task<> WindowedStart::showPanelAgain()
{
    auto panel = std::make_unique<PasswordPanelLogic>(newServerRow());
    co_await panel->load();
    showPanel(std::move(panel));
}

void WindowedStart::endProgram(int exitCode)
{
    startValues().programEnding = true;
    // A work the program's end cut short asks for no code of its own: the
    // end gives 0.
    QCoreApplication::exit(os::programEnding() ? 0 : exitCode);
}

} // namespace cc::startup::gui
