// Dialogs opened and awaited, never run with exec(): a coroutine opens the
// dialog with QDialog::open() and is suspended until the dialog has closed. The
// event loop is never entered a second time, so while the dialog is open every
// connection goes on being served and only the coroutine that opened it waits.
#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>

class QWindow;

namespace cc::ui::gui {

// Opens the dialog and answers its result, QDialog::Rejected when the dialog
// went away without one (its parent was deleted). A dialog without a parent
// widget stands over the window the operator works in (ownerWindow()), modal to
// it without belonging to it, so it lives until it is answered. The dialog is
// deleted afterwards.
QCoro::Task<int> openAndAwait(QDialog *dialog);

// The window a new dialog stands over: the active modal window, else the active
// window; none when the program shows no window.
QWindow *ownerWindow();

// Tells the end of one dialog: its result, or its destruction.
class DialogEnd : public QObject {
    Q_OBJECT
public:
    explicit DialogEnd(QDialog *dialog);
Q_SIGNALS:
    void ended(int result);
};

} // namespace cc::ui::gui
