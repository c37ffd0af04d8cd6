// What the import windows of the transfer folder (price list, secondary
// sub-routes) build alike: the working frame with the file-name box
// (Text1_1), the picker button (Command2), the layout list (Combo1), "&Load"
// (Command5), the progress bar (ProgressBar2) and five captioned status
// panels (SSPanel3_0 to SSPanel3_9); the action buttons; the grid with its
// bold header and widths in 1/1440 inch; and the file-name box's share of the
// window: Enter, selection on focus, the picker's hand-over and the steps the
// import logic asks of it; and ImportWindow, the dialog both windows are.
#pragma once

#include "platform/ui/GridChanges.h"
#include "platform/ui/gui/PacedRepaint.h"
#include "transfer/ImportSteps.h"
#include "transfer/OperatorSignIn.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QBoxLayout;
class QComboBox;
class QEvent;
class QGroupBox;
class QLabel;
class QObject;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QWidget;

namespace cc::transfer::gui {

class SignInStrip;

// Window sizes are given in 1/1440 inch.
int pixelsOf(int twips);

// The window's size by the entry of its layout list: 10665 wide, 5610 high on
// the first entry ("ZUK Standard File"), 8970 on the second.
void sizeForLayout(QWidget *window, bool commaSeparated);

struct GridColumn {
    QString header;
    int twips;
    Qt::Alignment alignment;
};

// Column count, bold captions aligned like their cells, widths; not editable.
void setUpImportGrid(QTableWidget *grid, const QList<GridColumn> &columns);
// Row `row` of the grid, one text per column (missing ones empty), each cell
// aligned as its column.
void setGridRow(QTableWidget *grid, int row, const QList<GridColumn> &columns, const QStringList &texts);

// A button that Enter in a box never presses.
QPushButton *windowButton(QWidget *parent, const char *text, const char *name);

struct ImportFrame {
    QGroupBox *frame = nullptr;
    QLineEdit *fileName = nullptr;
    QPushButton *picker = nullptr;
    QComboBox *layouts = nullptr;
    QPushButton *load = nullptr;
    QProgressBar *progress = nullptr;
    std::array<QLabel *, 5> panels{};  // SSPanel3_5 to SSPanel3_9
};

// The working frame "Frame1" with its controls, the layout list holding "ZUK
// Standard File" and "Comma's Delimiter (.csv)"; `window` watches the
// file-name box's events (see fileNameBoxEvent).
ImportFrame addImportFrame(QWidget *window, const std::array<const char *, 5> &panelCaptions);

struct ImportButtons {
    QPushButton *verify = nullptr;  // "&Verify Incoming File" (Command4)
    QPushButton *accept = nullptr;  // "&Accept Now" (Command3)
    QPushButton *close = nullptr;   // "&C l o s e" (Command1)
};
// The three buttons side by side, added to `layout`.
ImportButtons addImportButtons(QWidget *window, QBoxLayout *layout);

// What every import window shows of its steps alike: "&Accept Now" shown and
// enabled while offered, the progress bar, the window enabled or not.
void showImportSteps(QWidget *window, const ImportSteps &steps, QPushButton *accept, QProgressBar *progress);

// Enter in the file-name box runs `enter` (the key goes no further: true), a
// key pressed with Alt types nothing (ui::gui::typesWithAlt); focus selects
// the whole text.
bool fileNameBoxEvent(QLineEdit *box, QEvent *event, const std::function<void()> &enter);

// The steps an import's logic asks of its file-name box.
template <class View>
void bindFileNameBox(View &view, QLineEdit *box)
{
    const QPointer<QLineEdit> alive(box);
    view.selectFileName = [alive] {
        if (alive) {
            alive->selectAll();
            alive->setFocus();
        }
    };
    view.focusFileName = [alive] {
        if (alive)
            alive->setFocus();
    };
    view.emptyFileName = [alive] {
        if (alive)
            alive->clear();
    };
}

// The picker's choice for caller `caller` goes into the box, selected, with
// the focus; the window's going ends that with releaseFileNameBox.
void receiveInFileNameBox(int caller, QLineEdit *box);
void releaseFileNameBox(int caller);

// The picture button: the picker as caller `caller`, starting from the box's
// trimmed text; afterwards the focus goes back to the box.
QCoro::Task<> openFilesBrowserFor(QWidget *window, QLineEdit *box, int caller);

// The dialog an import window of this folder is: the sign-in strip, the
// working frame and buttons (addImportFrame, addImportButtons), the sample
// frame and the grid; the picker's hand-over as its caller while the window
// lives; Enter in the file-name box; what every such window shows alike.
class ImportWindow : public QDialog {
    Q_OBJECT
public:
    ~ImportWindow() override;

    SignInStrip *signInStrip() const { return strip_; }

    // The picture button: the picker, as the window's caller, from the file-name box.
    QCoro::Task<> openFilesBrowser();

protected:
    // The sign-in strip is made here, first of the window's widgets.
    ImportWindow(OperatorSignIn::Services signIn, int caller, QWidget *parent);

    // The controls of the working frame and of the button row.
    void takeFrame(const ImportFrame &parts);
    void takeButtons(const ImportButtons &buttons);
    // The sample frame with its two lines and the grid frame with the grid
    // (Flex1) of `columns`, its first `fixedColumns` fixed, added to `layout`;
    // a loaded grid highlights its first row from column `highlightFrom` on.
    void addSampleAndGrid(QBoxLayout *layout, const QString &fields, const QString &example,
                          const QList<GridColumn> &columns, int fixedColumns, int highlightFrom);
    // The file name's changes, the picker, "&Load", Verify, Accept and Close.
    void connectImport(std::function<void()> fileNameChanged, std::function<void()> load,
                       std::function<void()> verify, std::function<void()> accept);
    // After the build: `steps` show themselves in the window and its file-name
    // box, the sign-in's changes reach the window, the picker's choice the box.
    void bindSteps(ImportSteps &steps, std::function<void()> enterInFileName);

    // The frame and the buttons as the sign-in and the steps have them; the
    // five panels show `panels`.
    void showFrame(const ImportSteps &steps, bool signedIn, bool loadVisible, bool verifyVisible,
                   const std::array<QString, 5> &panels);
    // The grid: one row of texts per record (`texts` of a record's index) and
    // one empty row after them; only the rows `changes` name since the last
    // call are painted again, all of them when the rows were replaced. A
    // newly loaded grid highlights its first row, and its sequence column
    // grows to its widest number; while `running` nothing is highlighted and
    // the window is painted once per frame (PacedRepaint).
    void showRows(const QList<GridColumn> &columns, const ui::GridChanges &changes, int count,
                  const std::function<QStringList(int)> &texts, bool running);
    // The window's size follows its layout list when that changed, whether
    // the operator or a relock changed it: the entry's size (sizeForLayout);
    // called once the parts the entry shows and hides are shown and hidden.
    void sizeFor(bool commaSeparated);

    virtual void refresh() = 0;
    // The operator signed out: the import locks again.
    virtual void signedOut() = 0;
    // The operator signed in: the import opens (the focus then goes to the box).
    virtual void signedIn() = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

    SignInStrip *strip_ = nullptr;
    QGroupBox *frame_ = nullptr;
    QLineEdit *fileName_ = nullptr;
    QPushButton *picker_ = nullptr;
    QComboBox *layouts_ = nullptr;
    QPushButton *load_ = nullptr;
    QProgressBar *progress_ = nullptr;
    std::array<QLabel *, 5> panels_{};
    QPushButton *verify_ = nullptr;
    QPushButton *accept_ = nullptr;
    QPushButton *close_ = nullptr;
    QGroupBox *sample_ = nullptr;
    QGroupBox *gridFrame_ = nullptr;
    QTableWidget *grid_ = nullptr;
    QLabel *logo_ = nullptr;

private:
    void signInChanged();

    int caller_;
    bool wasSignedIn_ = false;
    std::function<void()> enterInFileName_;
    std::optional<bool> shownCsv_;
    ui::ShownGrid shownGrid_;
    ui::gui::PacedRepaint paced_{this};
    int highlightFrom_ = 0;
};

} // namespace cc::transfer::gui
