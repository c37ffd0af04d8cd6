/*
 * Joins the two ways a dialog can end, finishing or being destroyed, into the one signal that the
 * coroutine awaits.
 */
#include "startup/gui/ModalWindow.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

namespace cc::startup::gui {

DialogEnd::DialogEnd(QDialog *dialog)
{
    connect(dialog, &QDialog::finished, this, &DialogEnd::ended);
    connect(dialog, &QObject::destroyed, this, [this] { Q_EMIT ended(QDialog::Rejected); });
}

QCoro::Task<int> runModal(QDialog *dialog)
{
    QPointer<QDialog> guard(dialog);
    DialogEnd end(dialog);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    const int result = co_await qCoro(&end, &DialogEnd::ended);
    // The guard is null when the dialog was destroyed during the wait; deleting it again would
    // touch freed memory.
    if (guard)
        guard->deleteLater();
    co_return result;
}

} // namespace cc::startup::gui
