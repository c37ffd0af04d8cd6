// The sign-in controls every transfer window carries: the caption "User  ID : "
// (Label1), the user ID box (Text1_0: at most 8 characters, centred, capitals
// and digits only), and the user caption (SSPanel9). Enter in the box starts
// the sign-in; any change of the box relocks the window.
#pragma once

#include "transfer/OperatorSignIn.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;

namespace cc::transfer::gui {

class SignInStrip : public QWidget {
    Q_OBJECT
public:
    SignInStrip(OperatorSignIn::Services services, QWidget *parent = nullptr);
    ~SignInStrip() override;

    const std::shared_ptr<OperatorSignIn> &logic() const { return logic_; }
    QLineEdit *userIdBox() const { return userId_; }
    // Empties the user ID box, which relocks the window.
    void emptyUserId();

Q_SIGNALS:
    // The window locked or unlocked, or the caption changed.
    void stateChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    std::shared_ptr<OperatorSignIn> logic_;
    QLineEdit *userId_ = nullptr;
    QLabel *caption_ = nullptr;
};

} // namespace cc::transfer::gui
