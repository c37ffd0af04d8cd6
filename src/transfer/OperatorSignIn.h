// The operator sign-in of the transfer windows (price-list export, price-list
// import, secondary sub-route import). A window opens locked and unlocks when
// an operator signs in with a user ID and its password, against the users
// table of the current database, or, when the module map gives the
// general-ledger module an address, against that module ("@@FindGLUser@@").
//
// The password step gives four tries: the first three wrong entries each get
// "Wrong password !", the fourth the error box and ends the step. The hint
// step that may follow asks the stored hint question, at most three wrong
// answers. The two directories differ in when the hint step is offered (local:
// only after the fourth wrong entry; general ledger: also after a Cancel) and
// in what a failed hint step leaves in the user caption.
//
// Any change of the user ID relocks the window, also while a sign-in is still
// waiting: that attempt then ends without unlocking. So does the program's
// end: an attempt whose wait it cut short (a look-up, a box, the password
// window) asks nothing more.
#pragma once

#include "transfer/PeerQuestion.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace cc::transfer {

// The values of a user that the sign-in reads, trimmed.
struct SignInUser {
    QString description;
    QString password;
    QString hint;
    QString hintAnswer;
};

class OperatorSignIn : public std::enable_shared_from_this<OperatorSignIn> {
public:
    struct Services {
        // The general-ledger module; an empty host makes the sign-in local.
        std::function<PeerLink()> generalLedger;
        // The user of the local users table; nothing when there is none or the
        // table cannot be read.
        std::function<QCoro::Task<std::optional<SignInUser>>(QString userId)> findLocalUser;
        // The password window with one box: the typed text, trimmed; nothing
        // after Cancel or Esc.
        std::function<QCoro::Task<std::optional<QString>>()> askPassword;
    };

    struct View {
        std::function<void()> changed;       // lock state or user caption
        std::function<void()> focusUserId;   // the focus to the user ID box
        std::function<void()> selectUserId;  // its whole text selected, the focus in it
    };

    static std::shared_ptr<OperatorSignIn> create(Services services);
    void setView(View view) { view_ = std::move(view); }

    // Enter in the user ID box, with the box's text.
    QCoro::Task<> signIn(QString userIdText);
    // The user ID box changed: the window locks again, the caption empties.
    void userIdChanged();
    // The window goes: nothing is shown any more, a waiting attempt ends.
    void close();

    bool signedIn() const { return signedIn_; }
    const QString &caption() const { return caption_; }
    // The user ID that signed in, trimmed; empty while locked.
    const QString &userId() const { return userId_; }

private:
    explicit OperatorSignIn(Services services);

    enum class PasswordOutcome { Passed, Cancelled, Failed };
    QCoro::Task<PasswordOutcome> askUserPassword(QString stored);
    QCoro::Task<bool> hintStep(QString hint, QString answer);
    QCoro::Task<> signInLocal(QString userId, quint64 attempt);
    QCoro::Task<> signInGeneralLedger(PeerLink link, QString userId, QString boxText, quint64 attempt);
    // False once the window went, the user ID changed or the program's end
    // began (its box or password window closed by the end): the attempt ends
    // there, showing and unlocking nothing.
    bool current(quint64 attempt) const;
    void unlock(quint64 attempt, const QString &userId, const QString &caption);
    void setCaption(const QString &caption);
    void focusUserId();
    void selectUserId();

    Services services_;
    View view_;
    bool signedIn_ = false;
    bool closed_ = false;
    quint64 attempt_ = 0;
    QString caption_;
    QString userId_;
    QString localDescription_;
};

} // namespace cc::transfer
