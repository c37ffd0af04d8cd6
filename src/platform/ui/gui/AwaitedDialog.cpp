#include "platform/ui/gui/AwaitedDialog.h"

#include "platform/os/PostedTurn.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QEvent>
#include <QList>
#include <QWindow>

namespace cc::ui::gui {

namespace {

// The dialogs awaited now, in the order they were opened.
QList<DialogEnd *> &awaitedNow()
{
    static QList<DialogEnd *> ends;
    return ends;
}

} // namespace

DialogEnd::DialogEnd(QDialog *dialog) : dialog_(dialog)
{
    connect(dialog, &QDialog::finished, this, &DialogEnd::end);
    connect(dialog, &QObject::destroyed, this, [this] { end(QDialog::Rejected); });
    awaitedNow().append(this);
}

DialogEnd::~DialogEnd()
{
    awaitedNow().removeOne(this);
}

void DialogEnd::end(int result)
{
    if (ended_)
        return;
    ended_ = true;
    Q_EMIT ended(result);
}

void DialogEnd::endStandingAlone()
{
    if (!dialog_ || dialog_->parentWidget())
        return;
    const QPointer<DialogEnd> alive(this);
    if (!ended_)
        dialog_->done(QDialog::Rejected);
    if (alive && !ended_)
        delete dialog_.data();
    // The awaiting coroutine is resumed by a call posted to this object.
    if (alive)
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void closeStandAloneDialogs()
{
    // Taken first: a coroutine run on may end other waits (it opens no dialog
    // any more, the end having begun).
    QList<QPointer<DialogEnd>> newestFirst;
    for (DialogEnd *end : awaitedNow())
        newestFirst.prepend(end);
    for (const QPointer<DialogEnd> &end : newestFirst) {
        if (end)
            end->endStandingAlone();
    }
}

QWindow *ownerWindow()
{
    QWidget *active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activeWindow();
    return active ? active->window()->windowHandle() : nullptr;
}

QCoro::Task<int> openAndAwait(QDialog *dialog)
{
    if (os::programEnding()) {
        dialog->done(QDialog::Rejected);
        dialog->deleteLater();
        co_return QDialog::Rejected;
    }
    QPointer<QDialog> guard(dialog);
    DialogEnd end(dialog);
    if (!dialog->parentWidget()) {
        QWindow *owner = ownerWindow();
        dialog->winId();  // makes the dialog's own window, to stand over the owner
        dialog->windowHandle()->setTransientParent(owner);
    }
    dialog->open();
    const int result = co_await qCoro(&end, &DialogEnd::ended);
    if (guard)
        guard->deleteLater();
    co_return result;
}

} // namespace cc::ui::gui
