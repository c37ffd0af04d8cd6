#include "platform/ui/gui/EscapeKey.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>

namespace cc::ui::gui {

namespace {

// Watches the dialog: an Esc key that reaches it (typed in it or passed on
// by a box) stops there instead of rejecting the dialog.
class EscapeSwallower : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepOpenOnEscape(QDialog *dialog)
{
    dialog->installEventFilter(new EscapeSwallower(dialog));
}

} // namespace cc::ui::gui
