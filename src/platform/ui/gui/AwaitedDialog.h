// Dialogs opened and awaited, never run with exec(): a coroutine opens the
// dialog with QDialog::open() and is suspended until the dialog has closed. The
// event loop is never entered a second time, so while the dialog is open every
// connection goes on being served and only the coroutine that opened it waits.
//
// At the program's end a dialog with a parent window goes with that window;
// nothing closes those that stand on their own (every box, the password
// window) but closeStandAloneDialogs(), which the windows' end calls before
// they go.
#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>

class QWindow;

namespace cc::ui::gui {

// Opens the dialog and answers its result, QDialog::Rejected when the dialog
// went away without one (its parent was deleted). A dialog without a parent
// widget stands over the window the operator works in (ownerWindow()), modal to
// it without belonging to it, so it lives until it is answered. The dialog is
// deleted afterwards. Once the program's end has begun nothing would answer a
// dialog: it is not shown but ended at once with QDialog::Rejected (its own
// done() runs, as when its Cancel is pressed), which the task answers.
QCoro::Task<int> openAndAwait(QDialog *dialog);

// For the program's end, before the windows go: every dialog awaited now that
// has no parent widget is ended with QDialog::Rejected, the newest first (a
// box answers as when the operator closes it: WidgetBoxes.h), and the
// coroutine that awaited it runs on at once, its windows still there, up to
// its next wait; the end having begun, it opens no dialog any more. A dialog
// that stays open all the same is deleted. Dialogs with a parent are left to
// go with their parent.
void closeStandAloneDialogs();

// The window a new dialog stands over: the active modal window, else the active
// window; none when the program shows no window.
QWindow *ownerWindow();

// Tells the end of one awaited dialog, once: its result, or its destruction.
// Each lives while its dialog is awaited; closeStandAloneDialogs() finds them.
class DialogEnd : public QObject {
    Q_OBJECT
public:
    explicit DialogEnd(QDialog *dialog);
    ~DialogEnd() override;

    // Ends the dialog if it stands on its own and has not ended, and delivers
    // the call that resumes its awaiting coroutine now.
    void endStandingAlone();

Q_SIGNALS:
    void ended(int result);

private:
    void end(int result);

    QPointer<QDialog> dialog_;
    bool ended_ = false;
};

} // namespace cc::ui::gui
