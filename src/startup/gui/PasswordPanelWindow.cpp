/*
 * Builds the panel's widgets in the constructor and sets them once from the look that the logic
 * object reports. The change and log-in buttons start coroutines that lend the password prompt to
 * the logic; the log-in's outcome then leaves the window open, closes it or hands over to the main
 * window. Leaving by the exit button or by closing the window ends the program with code 0, unless
 * handedOver_ was set before the close.
 */
#include "startup/gui/PasswordPanelWindow.h"

#include "platform/settings/Settings.h"
#include "platform/ui/gui/TextFit.h"
#include "startup/gui/Twips.h"

#include <QDir>
#include <QFrame>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace cc::startup::gui {

namespace {

// The parent owns the button and deletes it with itself, so the members that point to buttons need
// no clean-up.
QPushButton *button(const QString &text, const QRect &place, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(place);
    return b;
}

QLabel *line(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The prompt is kept as a reference, so its owner must outlive this window. The logic is owned
// here and goes with the window.
PasswordPanelWindow::PasswordPanelWindow(std::unique_ptr<PasswordPanelLogic> logic,
                                         std::function<void()> openMainWindow, std::function<void(int)> endProgram,
                                         PasswordPrompt &prompt, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      logic_(std::move(logic)), openMainWindow_(std::move(openMainWindow)), endProgram_(std::move(endProgram)),
      prompt_(prompt)
{
    setObjectName(QStringLiteral("PasswordPanel"));
    setWindowTitle(panel::kCaption);
    // Twips become whole pixels: the position is 3, 25 and the fixed size 784 by 542.
    move(px(45), px(375));
    setFixedSize(px(11760), px(8130));

    picture1_ = new QLabel(this);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->setGeometry(twipsRect(360, 360, 2505, 975));
    picture1_->setToolTip(panel::kPictureTip);
    picture1_->setScaledContents(true);
    QPixmap picture;
    // A picture that does not load leaves the label without one, and the panel opens all the same.
    if (picture.load(QDir(settings::Settings::programFolder()).filePath(panel::kPictureFile)))
        picture1_->setPixmap(picture);

    command1_ = button(panel::kChangeButton, twipsRect(7680, 1920, 3855, 1575), QStringLiteral("Command1"), this);
    command2_ = button(panel::kLoginButton, twipsRect(7680, 3600, 3855, 1575), QStringLiteral("Command2"), this);
    command3_ = button(panel::kExitButton, twipsRect(7680, 5400, 3855, 1575), QStringLiteral("Command3"), this);
    // QDialog makes its buttons auto-default, so Enter would press whichever has the focus. With
    // that off for these two, Enter stays with the log-in button.
    command1_->setAutoDefault(false);
    command3_->setAutoDefault(false);
    command2_->setDefault(true);
    connect(command1_, &QPushButton::clicked, this, &PasswordPanelWindow::changePassword);
    connect(command2_, &QPushButton::clicked, this, &PasswordPanelWindow::loginOrSetup);
    connect(command3_, &QPushButton::clicked, this, &PasswordPanelWindow::exitProgram);

    // Both faces must exist before applyLook, which uses their pointers. The fitting to the text
    // comes last, once the look has set the captions.
    buildFirstTimePanel();
    buildLoginPicture();
    applyLook();
    ui::gui::growToText(*this);
}

void PasswordPanelWindow::buildFirstTimePanel()
{
    firstTimePanel_ = new QFrame(this);
    firstTimePanel_->setObjectName(QStringLiteral("SSPanel1"));
    firstTimePanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    firstTimePanel_->setLineWidth(2);
    firstTimePanel_->setGeometry(twipsRect(360, 1920, 6855, 5055));
    QFont title(QStringLiteral("Garamond"));
    title.setPointSizeF(21.75);
    title.setBold(true);
    title.setUnderline(true);
    QFont body(QStringLiteral("MS Sans Serif"));
    body.setPointSizeF(9.75);
    auto *layout = new QVBoxLayout(firstTimePanel_);
    QLabel *label1 = line(panel::kFirstTimeTitle, title, firstTimePanel_);
    label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label1);
    layout->addWidget(line(panel::kFirstTimeLine1, body, firstTimePanel_));
    layout->addWidget(line(panel::kFirstTimeLine2, body, firstTimePanel_));
}

// The log-in face: the product's lettering on raised panels.
void PasswordPanelWindow::buildLoginPicture()
{
    // This frame starts at the same corner as the first-time panel and covers nearly the same
    // area, so only one of the two may be visible at a time.
    loginPicture_ = new QFrame(this);
    loginPicture_->setObjectName(QStringLiteral("Picture2"));
    loginPicture_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    loginPicture_->setGeometry(twipsRect(360, 1920, 6885, 5025));
    loginPicture_->setToolTip(panel::kLoginPictureTip);
    QFont logo;
    logo.setPointSize(28);
    logo.setBold(true);
    QFont small;
    small.setPointSize(11);
    auto *layout = new QVBoxLayout(loginPicture_);
    for (const auto &[text, font] : {std::pair{QStringLiteral("ZUK\u00AE"), logo},
                                     std::pair{QStringLiteral("CALLS-CYCLE Module"), small},
                                     std::pair{panel::kLoginPictureTip, small}}) {
        QLabel *label = line(text, font, loginPicture_);
        label->setFrameStyle(QFrame::Panel | QFrame::Raised);
        layout->addWidget(label);
    }
}

// Shows exactly one of the two faces. An empty caption in the look means the standard log-in
// caption, and during first-time set-up the change button is disabled even where the look makes it
// visible.
void PasswordPanelWindow::applyLook()
{
    const PanelLook &look = logic_->look();
    firstTimePanel_->setVisible(look.firstTimeSetup);
    loginPicture_->setVisible(!look.firstTimeSetup);
    command2_->setText(look.loginButtonCaption.isEmpty() ? panel::kLoginButton : look.loginButtonCaption);
    command1_->setVisible(look.changeButtonVisible);
    command1_->setEnabled(!look.firstTimeSetup);
}

QCoro::Task<> PasswordPanelWindow::changePassword()
{
    // Nothing of the window is used after this wait, so there is no check that it still exists, as
    // loginOrSetup needs.
    co_await logic_->changePassword(prompt_);
}

QCoro::Task<> PasswordPanelWindow::loginOrSetup()
{
    // The window can be deleted while the logic waits for the operator. This pointer lives in the
    // coroutine's own frame and turns null then, so it can be tested before any member is used.
    const QPointer<PasswordPanelWindow> alive(this);
    const LoginOutcome outcome = co_await logic_->loginOrSetup(prompt_);
    if (!alive)
        co_return;
    switch (outcome) {
    case LoginOutcome::Unchanged:
    case LoginOutcome::ProgramEnds:
        co_return;
    case LoginOutcome::MainWindow:
        // Must be set before close(), because closeEvent would otherwise take the hand-over for
        // the operator leaving and end the program.
        handedOver_ = true;
        openMainWindow_();
        close();
        co_return;
    case LoginOutcome::PanelClosed:
        close();  // no window remains: the program ends
        co_return;
    }
}

void PasswordPanelWindow::exitProgram()
{
    endProgram_(0);
}

void PasswordPanelWindow::closeEvent(QCloseEvent *event)
{
    // The base class goes first because it may ignore the event, and the program must end only for
    // a close that really happens. After PanelClosed the flag is still false, so that close ends
    // the program here.
    QDialog::closeEvent(event);
    if (event->isAccepted() && !handedOver_)
        endProgram_(0);
}

// Esc does not close the panel: only its exit button and its close box do.
void PasswordPanelWindow::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject the dialog on Escape, so the key stops here. Other keys go on to
    // QDialog, which lets Enter press the default button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace cc::startup::gui
