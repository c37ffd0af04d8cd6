// The main window without widgets, for the unattended start: the same load,
// services and close-all, with every window answered at once and what the
// window would show written to standard error. A load that leaves the
// services closed (no calendar, a refused log-in, a port in use) is tried
// again by itself, as the operator's Refresh would: every [Unattended]
// RefreshSeconds seconds (60 by default; 0 never). So is a service that
// cannot listen again after the close-all: it is written to standard error
// and Refresh tries it again. A Refresh that opens the services that waited
// says so on standard error, as the load does ("the services listen on
// ports ...").
#pragma once

#include "startup/MainWindowFace.h"
#include "startup/MainWindowLogic.h"
#include "startup/UnattendedStart.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace cc::startup {

// The refresh interval of the settings; zero: no refresh.
std::chrono::milliseconds unattendedRefreshInterval();

class UnattendedMainWindow : public QObject, public MainWindowFace {
    Q_OBJECT

public:
    using EndProgram = std::function<void(int exitCode)>;
    explicit UnattendedMainWindow(EndProgram endProgram, QObject *parent = nullptr);
    ~UnattendedMainWindow() override;

    MainWindowLogic &logic() { return *logic_; }

    // Makes the calendar when the settings ask for it, then runs the load.
    QCoro::Task<> start();

    // MainWindowFace
    void loadEnded(LoadEnd end) override;
    QCoro::Task<int> showCalendarWindow() override;
    QCoro::Task<> showItemWindow(MenuItem item) override;
    PasswordPrompt &passwordPrompt() override { return prompt_; }
    void setBusy(const QString &caption) override;
    void setIdle(const QStringList &notDone) override;
    // Its box has said it on standard error already.
    void closeAllAbandoned() override {}
    void endProgram(int exitCode) override;

private:
    // The next Refresh after the interval of the settings (none with 0).
    void refreshLater();

    EndProgram endProgram_;
    UnattendedPasswordPrompt prompt_{QStringList()};
    std::unique_ptr<MainWindowLogic> logic_;
    QTimer refresh_;
};

} // namespace cc::startup
