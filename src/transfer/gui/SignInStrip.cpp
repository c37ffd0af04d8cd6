/*
 * Connects the user ID box and caption to the sign-in logic, which reaches the widgets only
 * through the callbacks of its View. Text changes and Enter go to the logic; its `changed`
 * callback rewrites the caption first and then emits stateChanged, so listeners find the caption
 * up to date.
 */
#include "transfer/gui/SignInStrip.h"

#include "platform/ui/gui/UpperAlphaNumValidator.h"
#include "transfer/TransferRecords.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace cc::transfer::gui {

using ui::gui::UpperAlphaNumValidator;

SignInStrip::SignInStrip(OperatorSignIn::Services services, QWidget *parent)
    : QWidget(parent), logic_(OperatorSignIn::create(std::move(services)))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QLatin1String(signintext::kUserIdCaption), this);
    label->setObjectName(QStringLiteral("Label1"));
    userId_ = new QLineEdit(this);
    userId_->setObjectName(QStringLiteral("Text1_0"));
    userId_->setMaxLength(8);
    userId_->setAlignment(Qt::AlignHCenter);
    userId_->setValidator(new UpperAlphaNumValidator(userId_));
    userId_->installEventFilter(this);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("SSPanel9"));
    caption_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout->addWidget(label);
    layout->addWidget(userId_);
    layout->addWidget(caption_, 1);

    // The logic is shared through logic() and can outlive the strip, so the callbacks hold a
    // guarded pointer and do nothing once the strip is gone.
    const QPointer<SignInStrip> alive(this);
    OperatorSignIn::View view;
    view.changed = [alive] {
        if (alive)
            alive->refresh();
    };
    view.focusUserId = [alive] {
        if (alive)
            alive->userId_->setFocus();
    };
    view.selectUserId = [alive] {
        if (alive) {
            alive->userId_->selectAll();
            alive->userId_->setFocus();
        }
    };
    logic_->setView(std::move(view));
    connect(userId_, &QLineEdit::textChanged, this, [this] { logic_->userIdChanged(); });
}

SignInStrip::~SignInStrip()
{
    logic_->close();
}

void SignInStrip::emptyUserId()
{
    userId_->clear();
    // On an already empty box clear() emits no textChanged; this direct call tells the logic in
    // that case too.
    logic_->userIdChanged();
}

void SignInStrip::refresh()
{
    caption_->setText(logic_->caption());
    Q_EMIT stateChanged();
}

bool SignInStrip::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the box handles its own focus event, so the selection waits for the
    // event loop; a click placing the cursor would otherwise undo it.
    if (watched == userId_ && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, userId_, &QLineEdit::selectAll);
    if (watched == userId_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            logic_->signIn(userId_->text());
            // Stopping the key here keeps Enter from pressing an enclosing dialog's default
            // button.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace cc::transfer::gui
