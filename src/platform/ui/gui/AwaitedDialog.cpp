#include "platform/ui/gui/AwaitedDialog.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QWindow>

namespace cc::ui::gui {

DialogEnd::DialogEnd(QDialog *dialog)
{
    connect(dialog, &QDialog::finished, this, &DialogEnd::ended);
    connect(dialog, &QObject::destroyed, this, [this] { Q_EMIT ended(QDialog::Rejected); });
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
