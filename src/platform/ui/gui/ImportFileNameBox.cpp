/*
 * Filters the events of a file-name box and turns its keys into the callbacks given at
 * construction, and builds the three callbacks through which an import reaches its window. A key
 * handled here goes no further, neither to the box nor to the dialog around it.
 */
#include "platform/ui/gui/ImportFileNameBox.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace cc::ui::gui {

bool typesWithAlt(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    // AltGr can arrive as Ctrl+Alt, so Ctrl lets its characters through. Alt with a key that has
    // no text, such as an arrow, is not held back either.
    return modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier) && !key.text().isEmpty();
}

ImportFileNameBox::ImportFileNameBox(QLineEdit *box, std::function<void()> onEsc, std::function<void()> onEnter,
                                     std::function<void()> onKey)
    : QObject(box), box_(box), onEsc_(std::move(onEsc)), onEnter_(std::move(onEnter)), onKey_(std::move(onKey))
{
    box_->installEventFilter(this);
}

ImportSession::View ImportFileNameBox::view(QWidget *window, std::function<void()> refresh) const
{
    // The view may outlive the widgets, so its callbacks hold guarded pointers and do nothing once
    // these are gone.
    const QPointer<QWidget> alive(window);
    const QPointer<QLineEdit> box(box_);
    ImportSession::View view;
    view.changed = [alive, refresh] {
        if (alive)
            refresh();
    };
    view.focusFileName = [box] {
        if (box)
            box->setFocus();
    };
    view.selectFileName = [box] {
        if (box) {
            box->selectAll();
            box->setFocus();
        }
    };
    return view;
}

bool ImportFileNameBox::eventFilter(QObject *watched, QEvent *event)
{
    // Selecting waits for the event loop, because a mouse press that brings the focus would place
    // the cursor afterwards and undo the selection.
    if (watched == box_ && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, box_, &QLineEdit::selectAll);
    if (watched == box_ && event->type() == QEvent::KeyPress) {
        if (onKey_)
            onKey_();
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            if (onEsc_)
                onEsc_();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (onEnter_)
                onEnter_();
            return true;
        }
        if (typesWithAlt(*key))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace cc::ui::gui
