// The password window on screen: one box for a password to check, or two for
// a new password and its confirmation. Its behaviour is PasswordFormLogic's.
#pragma once

#include "startup/PasswordDialog.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace cc::startup::gui {

class PasswordFormWindow : public QDialog {
    Q_OBJECT
public:
    explicit PasswordFormWindow(QWidget *parent = nullptr);

    void setLabel1(const QString &text);
    const PasswordFormLogic &logic() const { return logic_; }

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> onOk();
    void onCancel();
    int boxIndex(QObject *object) const;

    PasswordFormLogic logic_;
    QLabel *label3_;
    QLabel *label1_;
    QLabel *label2_;
    QLineEdit *text_[2];
    QPushButton *ok_;
    QPushButton *cancel_;
    bool unloaded_ = false;
};

// Opens the password window over the active window and awaits its closing.
class GuiPasswordPrompt : public PasswordPrompt {
public:
    QCoro::Task<> show(QString caption = QString(), QString label1 = QString()) override;
};

} // namespace cc::startup::gui
