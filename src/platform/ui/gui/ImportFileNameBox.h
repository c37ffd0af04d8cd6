// The file-name box of an operator's import window and the view it gives the
// import: the box selects its whole text when it takes the focus, Esc in it
// asks the running loop to stop and Enter starts the search (never the
// dialog's own Esc or default button); the view refreshes the window, puts the
// focus in the box or selects its text, as long as the window lives.
#pragma once

#include "platform/ui/ImportSession.h"

#include <QObject>

#include <functional>

class QLineEdit;
class QWidget;

namespace cc::ui::gui {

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
