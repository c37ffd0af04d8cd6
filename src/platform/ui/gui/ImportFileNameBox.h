// The file-name box of an operator's import window and the view it gives the
// import: the box selects its whole text when it takes the focus, Esc in it
// asks the running loop to stop, Enter starts the search (never the dialog's
// own Esc or default button) and a key pressed with Alt types nothing; the
// view refreshes the window, puts the focus in the box or selects its text,
// as long as the window lives.
#pragma once

#include "platform/ui/ImportSession.h"

#include <QObject>

#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace cc::ui::gui {

// True for a key pressed with Alt (not as AltGr) that would type its
// character. Such a key reaches a text box only when no enabled button took
// it as its access key (the button is disabled while a loop runs): like the
// system's own text boxes, an import window's file-name box types nothing for
// it, so the file name stays and so does what was loaded or verified from it.
bool typesWithAlt(const QKeyEvent &key);

class ImportFileNameBox : public QObject {
    Q_OBJECT
public:
    // `onKey`, when given, runs first at every key pressed in the box.
    ImportFileNameBox(QLineEdit *box, std::function<void()> onEsc, std::function<void()> onEnter,
                      std::function<void()> onKey = {});

    // The view of an import shown by `window`; `refresh` redraws it.
    ImportSession::View view(QWidget *window, std::function<void()> refresh) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *box_;
    std::function<void()> onEsc_;
    std::function<void()> onEnter_;
    std::function<void()> onKey_;
};

} // namespace cc::ui::gui
