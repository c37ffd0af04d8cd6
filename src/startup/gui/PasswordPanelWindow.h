// The set-up and log-in panel on screen: the first-time face ("Make SERVER")
// or the log-in face, with the change of password at the first showing. Its
// behaviour is PasswordPanelLogic's.
#pragma once

#include "startup/PasswordPanelLogic.h"

#include <QDialog>

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;

namespace cc::startup::gui {

class PasswordPanelWindow : public QDialog {
    Q_OBJECT
public:
    // `openMainWindow` runs after a good log-in on a server; `endProgram`
    // when the operator leaves or the computer turns out not to be a server.
    PasswordPanelWindow(std::unique_ptr<PasswordPanelLogic> logic, std::function<void()> openMainWindow,
                        std::function<void(int)> endProgram, PasswordPrompt &prompt, QWidget *parent = nullptr);

    PasswordPanelLogic &logic() { return *logic_; }

    // The buttons; the first two await the password window and the boxes.
    QCoro::Task<> changePassword();  // Command1
    QCoro::Task<> loginOrSetup();    // Command2
    void exitProgram();              // Command3

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The close box ends the program, as the exit button does.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildFirstTimePanel();
    void buildLoginPicture();
    void applyLook();

    std::unique_ptr<PasswordPanelLogic> logic_;
    std::function<void()> openMainWindow_;
    std::function<void(int)> endProgram_;
    PasswordPrompt &prompt_;
    QLabel *picture1_;
    QFrame *firstTimePanel_;
    QFrame *loginPicture_;
    QPushButton *command1_;
    QPushButton *command2_;
    QPushButton *command3_;
    bool handedOver_ = false;  // closed because the main window took over
};

} // namespace cc::startup::gui
