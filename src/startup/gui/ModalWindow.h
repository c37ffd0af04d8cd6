// Shows a dialog modal and waits, as a coroutine, until it has closed: the
// event loop is not entered again, so every connection goes on being served.
#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>

namespace cc::startup::gui {

// The dialog's result (QDialog::Rejected when it went away without one). The
// dialog is deleted afterwards.
QCoro::Task<int> runModal(QDialog *dialog);

// Tells the end of one dialog: its result, or its destruction.
class DialogEnd : public QObject {
    Q_OBJECT
public:
    explicit DialogEnd(QDialog *dialog);
Q_SIGNALS:
    void ended(int result);
};

} // namespace cc::startup::gui
