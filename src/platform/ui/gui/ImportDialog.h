// The dialog the customer-data and tax-properties import windows share: the
// buttons of its strip and the file-name row, the logo, the sunken panels, the
// progress with the start and end sequence, the Esc strip, and its life: Esc
// never closes it (only Close and the title bar's close box do), the focus
// goes to the file-name box when it shows, and Close or the close box end the
// import's session, so the service listeners listen again (a window's own
// destructor ends it too, while the window still refreshes). Each window builds its own layout from
// these parts and shows its own grid.
#pragma once

#include "platform/ui/ImportWindowState.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace cc::ui::gui {

class ImportDialog : public QDialog {
    Q_OBJECT
protected:
    ImportDialog(std::shared_ptr<ImportWindowState> state, QWidget *parent);

    // Close "&C l o s e" (Command1), Accept "&Accept Result" (Command3), Verify
    // "&Verify Incoming File" (Command2) and the logo (Picture1), not yet placed.
    void makeStripButtons();
    // The file-name box named `name` and Search "&Search" (Command4).
    void makeFileNameBox(const char *name);
    // A button that Enter in a box never presses.
    QPushButton *button(const char *text, const char *name);
    // A sunken panel.
    QLabel *panel(const QString &text, const QString &name);
    // The progress bar (ProgressBar1), the start and end values and the Esc
    // strip (`escStripName`), not yet placed.
    void makeProgress(const QString &startName, const QString &endName, const QString &escStripName);
    // The buttons' clicks and the file name's changes go to the import; Search
    // runs `search`. Esc in the file-name box sets the interrupt request, Enter
    // there runs `enter`, and `onKey` (when given) comes first at every key;
    // the import's view refreshes the window while it lives.
    void connectImport(std::function<void()> search, std::function<void()> verify, std::function<void()> accept,
                       std::function<void()> enter, std::function<void()> onKey = {});
    // The logo "LsPic.G7i" of `folder`, when there is one.
    void showLogo(const QString &folder);
    // Verify and Accept offered, the sequences, the progress and the Esc strip.
    void showButtonsAndProgress();
    // The frame that holds the grid shown or hidden; once it hid, the window
    // is no higher than the rest of its controls ask.
    void showGridFrame(QWidget *frame, bool visible);

    virtual void refresh() = 0;

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

public Q_SLOTS:
    void done(int result) override;

protected:
    std::shared_ptr<ImportWindowState> state_;
    QLineEdit *fileName_ = nullptr;
    QPushButton *search_ = nullptr;
    QPushButton *verify_ = nullptr;
    QPushButton *accept_ = nullptr;
    QPushButton *close_ = nullptr;
    QLabel *logo_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QLabel *startValue_ = nullptr;
    QLabel *endValue_ = nullptr;
    QLabel *escStrip_ = nullptr;
};

} // namespace cc::ui::gui
