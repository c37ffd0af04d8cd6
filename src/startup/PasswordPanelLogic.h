// The set-up and log-in panel's behaviour, apart from its widgets. On a
// computer not yet set up it makes the computer the module's server; on a
// server it proves the typed log-in password by opening MainZOTA with it; at
// the first showing after the start it also changes the log-in password.
#pragma once

#include "startup/ComputerSetupRows.h"
#include "startup/PasswordDialog.h"

#include <QString>

namespace cc::startup {

namespace panel {
inline const QString kCaption = QStringLiteral("Password Panel - CALLS-CYCLE Module by Vantrel International");
inline const QString kChangeButton = QStringLiteral("&CHANGE   -   PASSWORD");
inline const QString kLoginButton = QStringLiteral("&PASSWORD TO LOGIN");
inline const QString kMakeServerButton = QStringLiteral("Make &SERVER");
inline const QString kExitButton = QStringLiteral("&EXIT THIS CALLS-CYCLE Module");
inline const QString kFirstTimeTitle = QStringLiteral("FIRST TIME INSTALLATION");
inline const QString kFirstTimeLine1 = QStringLiteral("This Module had been developed to be used as a SERVER");
inline const QString kFirstTimeLine2 =
    QStringLiteral("you can set up in any type of processor such as Intel 486DX  up to Pentium IV 1,5 GigaHertz");
inline const QString kPictureTip = QStringLiteral("Vuver-Uveru zuvaviv");
inline const QString kLoginPictureTip = QStringLiteral("Advance in ON-LINE System");
inline const QString kPictureFile = QStringLiteral("LsPic.G7i");
inline const QString kLoginCaption = QStringLiteral("PASSWORD TO LOGIN by Vantrel Corporation");
inline const QString kLoginLabel = QStringLiteral("Enter your CURRENT Password here");
inline const QString kMaintenanceCaption = QStringLiteral("PASSWORD MAINTENANCE by Vantrel Corporation");
inline const QString kMakeServerQuestion =
    QStringLiteral("You have selected to Make SERVER.\r\nAre you sure to continue ?");
inline const QString kWrongLogin = QStringLiteral("You have entered a WRONG Password !");
inline const QString kWrongCurrent = QStringLiteral("Wrong Password !");
inline const QString kTooLong = QStringLiteral("Password too long!");
inline const QString kChanged = QStringLiteral("Password changed!");
inline constexpr int kMaxPasswordLength = 14;
} // namespace panel

// How the panel looks after its load.
struct PanelLook {
    bool firstTimeSetup = false;   // first-time face; else the log-in face
    bool changeButtonVisible = false;
    QString loginButtonCaption;
};

enum class LoginOutcome {
    Unchanged,   // cancelled, refused or failed: the panel stays
    MainWindow,  // logged in on a server: the main window opens, the panel closes
    PanelClosed, // logged in on a computer that is not a server: the program ends
    ProgramEnds, // the program's end began meanwhile: nothing more is shown or told
};

class PasswordPanelLogic {
public:
    explicit PasswordPanelLogic(NewServerRow newServer = NewServerRow::fromSettings());

    // The load: chooses the face from the role; on a set-up computer refreshes
    // the link-port table and reads the set-up again.
    [[nodiscard]] QCoro::Task<PanelLook> load();
    const PanelLook &look() const { return look_; }

    // "Make SERVER" or "PASSWORD TO LOGIN". The password window and the boxes
    // are awaited; the prompt and this panel outlive the task. Once the
    // program's end has begun no password is asked again, a refused open is
    // no wrong password, and the answer is ProgramEnds whatever came before.
    [[nodiscard]] QCoro::Task<LoginOutcome> loginOrSetup(PasswordPrompt &prompt);
    // "CHANGE - PASSWORD". True when the password was changed.
    [[nodiscard]] QCoro::Task<bool> changePassword(PasswordPrompt &prompt);

    // The passwords typed for the last change.
    const QString &oldLoginPassword() const { return oldLoginPassword_; }
    const QString &newLoginPassword() const { return newLoginPassword_; }

private:
    QCoro::Task<LoginOutcome> loginPasses(PasswordPrompt &prompt, bool firstTimeMode);
    QCoro::Task<bool> proveCurrentPassword(PasswordPrompt &prompt);
    QCoro::Task<bool> askNewPassword(PasswordPrompt &prompt);

    NewServerRow newServer_;
    PanelLook look_;
    bool firstTimeSetup_ = false;
    QString oldLoginPassword_;
    QString newLoginPassword_;
};

} // namespace cc::startup
