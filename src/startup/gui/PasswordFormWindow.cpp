/*
 * Shows the password form and passes keys, texts and buttons to logic_, which decides what they
 * mean. Key events of both boxes come through eventFilter before the boxes see them; OK waits for
 * the logic's answer and closes the form only when it is accepted. Every ending by accept() or
 * reject() runs through done(), which unloads the logic once. GuiPasswordPrompt opens a new form
 * for each question and waits for it to end.
 */
#include "startup/gui/PasswordFormWindow.h"

#include "platform/ui/gui/AwaitedDialog.h"
#include "platform/ui/gui/PasswordEcho.h"
#include "platform/ui/gui/TextFit.h"
#include "platform/ui/KeyFilters.h"
#include "startup/gui/Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace cc::startup::gui {

namespace {

QLabel *centredLabel(const QString &text, const QRect &place, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(place);
    return label;
}

// The character code of a pressed key as the key filters take it; 0 for keys
// that type nothing (arrows, function keys).
int characterCode(const QKeyEvent &event)
{
    // These keys are recognised by key and not by text, so Return and the keypad's Enter give the
    // same code. Other keys give the first character they type: Shift+A yields "A", code 65.
    switch (event.key()) {
    case Qt::Key_Escape: return ui::kKeyEscape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return ui::kKeyEnter;
    case Qt::Key_Backspace: return ui::kKeyBackspace;
    default: break;
    }
    const QString text = event.text();
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

} // namespace

PasswordFormWindow::PasswordFormWindow(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("PasswordForm"));
    setWindowTitle(passwordform::kCaption);
    setModal(true);
    label3_ = centredLabel(QString(), twipsRect(240, 0, 2655, 255), QStringLiteral("Label3"), this);
    label1_ = centredLabel(logic_.label1(), twipsRect(240, 360, 2655, 255), QStringLiteral("Label1"), this);
    label2_ = centredLabel(logic_.label2(), twipsRect(240, 1080, 2655, 255), QStringLiteral("Label2"), this);
    const int tops[2] = {600, 1320};
    for (int i = 0; i < 2; ++i) {
        text_[i] = new QLineEdit(this);
        text_[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        ui::gui::echoStars(*text_[i]);
        text_[i]->setAlignment(Qt::AlignCenter);
        text_[i]->setGeometry(twipsRect(240, tops[i], 2655, 315));
        text_[i]->installEventFilter(this);
    }
    ok_ = new QPushButton(passwordform::kOk, this);
    ok_->setObjectName(QStringLiteral("Command1"));
    ok_->setGeometry(twipsRect(3360, 120, 1095, 375));
    ok_->setDefault(true);
    cancel_ = new QPushButton(passwordform::kCancel, this);
    cancel_->setObjectName(QStringLiteral("Command2"));
    cancel_->setGeometry(twipsRect(3360, 600, 1095, 375));
    // Keeps Cancel from becoming the default button when it has the focus.
    cancel_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &PasswordFormWindow::onOk);
    connect(cancel_, &QPushButton::clicked, this, &PasswordFormWindow::onCancel);

    // The second box is only hidden in the one-box form, never left out, because onOk and the
    // event filter use text_[1] in either case.
    label2_->setVisible(logic_.twoBoxes());
    text_[1]->setVisible(logic_.twoBoxes());
    move(px(3975), px(2565));
    setFixedSize(px(4680), px(logic_.heightTwips()));
    ui::gui::growToText(*this);
}

void PasswordFormWindow::setLabel1(const QString &text)
{
    label1_->setText(text);
    ui::gui::growToText(*this);
}

void PasswordFormWindow::showEvent(QShowEvent *event)
{
    // Each time the form is shown, the first box has the focus with its text selected, so typing
    // replaces what was left there.
    QDialog::showEvent(event);
    text_[0]->selectAll();
    text_[0]->setFocus();
}

int PasswordFormWindow::boxIndex(QObject *object) const
{
    return object == text_[0] ? 0 : object == text_[1] ? 1 : -1;
}

bool PasswordFormWindow::eventFilter(QObject *watched, QEvent *event)
{
    const int box = boxIndex(watched);
    if (box < 0 || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QDialog::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);

    if (event->type() == QEvent::KeyRelease) {
        // Only the Up and Down arrows carry a code here; other keys pass 0. The logic answers with
        // the index of the box to go to, or nothing to stay.
        const int code = keyEvent->key() == Qt::Key_Down ? ui::kKeyDown : keyEvent->key() == Qt::Key_Up ? ui::kKeyUp : 0;
        if (const auto target = logic_.keyUp(box, code)) {
            text_[*target]->selectAll();
            text_[*target]->setFocus();
        }
        return false;
    }

    const int code = characterCode(*keyEvent);
    if (code == 0)
        return false;
    // The first box's text goes along whichever box has the focus. The hint is read afterwards,
    // since the key may have changed it.
    const PasswordFormLogic::KeyPress press = logic_.keyPress(box, code, text_[0]->text());
    label3_->setText(logic_.hint());
    if (press.cancel) {
        reject();
        return true;
    }
    if (press.emptyFirstBox) {
        text_[0]->clear();
        return true;
    }
    // Enter never types into a box; it goes on to the default button.
    if (code == ui::kKeyEnter) {
        // The key is consumed after this call; passed on, the same Enter could also press the
        // default button and start a second OK. The call returns at the first wait and the rest
        // runs later.
        onOk();
        return true;
    }
    // A key of 0 swallows the character. Any other value lets the original event go on to the box.
    return press.key == 0;
}

QCoro::Task<> PasswordFormWindow::onOk()
{
    // The form can be deleted while the answer is awaited, so no member may be used after the wait
    // until this pointer has been checked.
    const QPointer<PasswordFormWindow> alive(this);
    const bool accepted = co_await logic_.ok(text_[0]->text(), text_[1]->text());
    if (!alive)
        co_return;
    if (accepted) {
        accept();
        co_return;
    }
    // A refusal leaves the form open with the second box selected for another try.
    text_[1]->selectAll();
    text_[1]->setFocus();
}

void PasswordFormWindow::onCancel()
{
    logic_.cancel();
    reject();
}

void PasswordFormWindow::done(int result)
{
    // The flag makes a repeated call harmless to the logic. The logic is unloaded before
    // QDialog::done, which emits finished, so whoever waits for that signal finds the logic
    // already settled.
    if (!unloaded_) {
        unloaded_ = true;
        if (!logic_.closed())
            logic_.cancel();  // closed otherwise than by OK or Cancel
        logic_.unload();
    }
    QDialog::done(result);
}

// An empty caption or label keeps the text the form's constructor gave it. The task itself brings
// back no result, only the moment the form has ended.
QCoro::Task<> GuiPasswordPrompt::show(QString caption, QString label1)
{
    auto *form = new PasswordFormWindow;
    if (!caption.isEmpty())
        form->setWindowTitle(caption);
    if (!label1.isEmpty())
        form->setLabel1(label1);
    co_await ui::gui::openAndAwait(form);
}

} // namespace cc::startup::gui
