// The start without windows: the panel's questions are answered from the
// settings ([Unattended]), every box is written to standard error, and a
// start that cannot log in ends the program instead of waiting for a person.
#pragma once

#include "platform/ui/BoxPresenter.h"
#include "startup/PasswordDialog.h"
#include "startup/StartUpSequence.h"
#include "startup/UnattendedSettings.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace cc::startup {

class UnattendedMainWindow;

// Answers the password window from a list, in order; once the list is used
// up the window is cancelled, so no loop around it runs for ever. What it
// types is never written anywhere.
class UnattendedPasswordPrompt : public PasswordPrompt {
public:
    using Sink = std::function<void(const QString &block)>;
    explicit UnattendedPasswordPrompt(QStringList answers, Sink sink = {});
    QCoro::Task<> show(QString caption = QString(), QString label1 = QString()) override;

private:
    QStringList answers_;
    Sink sink_;
};

// Answers "Make SERVER ?" from the setting; hands every other box to the
// presenter it replaced.
class UnattendedSetUpBoxes : public ui::BoxPresenter {
public:
    UnattendedSetUpBoxes(bool makeServer, std::shared_ptr<ui::BoxPresenter> others);
    QCoro::Task<ui::Answer> showMessage(ui::MessageBoxRequest request) override;
    QCoro::Task<std::optional<QString>> showInput(ui::InputBoxRequest request) override;

private:
    bool makeServer_;
    std::shared_ptr<ui::BoxPresenter> others_;
};

class UnattendedStart : public StartUpWindows {
public:
    UnattendedStart();
    ~UnattendedStart() override;
    void showPanel(std::unique_ptr<PasswordPanelLogic> panel) override;
    void showMainWindow() override;
    void endProgram(int exitCode) override;
    NewServerRow newServerRow() const override { return settings_.newServer; }

    // The main window once it is open.
    UnattendedMainWindow *mainWindow() const { return main_.get(); }

private:
    QCoro::Task<> runPanel(std::unique_ptr<PasswordPanelLogic> panel);

    UnattendedSettings settings_;
    std::unique_ptr<UnattendedMainWindow> main_;
};

} // namespace cc::startup
