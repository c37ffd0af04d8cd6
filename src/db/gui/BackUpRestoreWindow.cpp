/*
 * Draws the back-up and restore dialog and mirrors the state of its BackupRestoreSession. The
 * constructor creates the widgets once and wires their signals; a signal calls a session handler,
 * and refresh() then rewrites the widgets from session_.state(). Two flags guard this circle:
 * refreshing_ mutes the signals that a refresh itself sets off, and busy_ turns away clicks and
 * closing while an awaited handler is suspended. The widgets show no session state until load()
 * has run.
 */
#include "db/gui/BackUpRestoreWindow.h"

#include "db/BackupRestoreTexts.h"

#include "platform/settings/Settings.h"
#include "platform/ui/gui/TextFit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <type_traits>

namespace cc::db::gui {

namespace {

using namespace backuptext;

// Places and sizes are kept in 1/1440 inch, as the window was drawn; 15 of
// them make a pixel at 96 dots per inch.
int px(int twips)
{
    // Whole pixels only: 9495 gives 633, and a value that is no multiple of 15 loses its
    // remainder.
    return twips / 15;
}

QRect place(int left, int top, int width, int height)
{
    return {px(left), px(top), px(width), px(height)};
}

QLabel *label(QWidget *parent, const char *text, const QRect &where, const char *name = nullptr)
{
    // The bytes are read as Latin-1, so a UTF-8 literal with letters beyond ASCII would show wrong
    // characters.
    auto *l = new QLabel(QLatin1String(text), parent);
    l->setGeometry(where);
    l->setWordWrap(true);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

void boldFont(QWidget *widget, qreal points)
{
    QFont font = widget->font();
    font.setBold(true);
    font.setPointSizeF(points);
    widget->setFont(font);
}

void line(QWidget *parent, const QRect &where, QFrame::Shape shape)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(shape);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(where);
}

void tooltipColours(QWidget *widget)
{
    QPalette palette = widget->palette();
    // Without a colour group, setColor() sets the active, inactive and disabled colours alike, so
    // the list looks the same when it loses the focus.
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    widget->setPalette(palette);
}

// Entries of the folder list that can be opened carry their full path under this role. The entry
// of the current folder has none, which the activation handler takes as nothing to open.
constexpr int kPathRole = Qt::UserRole;

} // namespace

BackUpRestoreWindow::BackUpRestoreWindow(QWidget *parent, BackupRestoreSession::Clock clock)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      session_(std::move(clock))
{
    build();
    session_.repaint = [this] {
        showBanner();
        // repaint() paints at once instead of at the next turn of the event loop, so the new text
        // is seen even when the work that follows keeps the loop from turning.
        banner_->repaint();
    };
}

QCoro::Task<> BackUpRestoreWindow::load()
{
    co_await refreshAfter(session_.load());
}

QCoro::Task<> BackUpRestoreWindow::refreshAfter(QCoro::Task<> handler)
{
    // The window may be deleted while the handler is suspended. The pointer lives in the
    // coroutine's frame and turns null then, so that no member is touched after the wait.
    const QPointer<BackUpRestoreWindow> alive(this);
    // A QCoro task starts when it is called, so the handler has already run to its first
    // suspension here; the busy state covers the waits that follow.
    setBusy(true);
    co_await handler;
    if (!alive)
        co_return;
    setBusy(false);
    refresh();
}

void BackUpRestoreWindow::setBusy(bool busy)
{
    busy_ = busy;
    close_->setEnabled(!busy);
    // The button needs both an idle window and the session's consent, so the end of a busy spell
    // does not enable it by itself. refresh() applies the same rule.
    action_->setEnabled(!busy && session_.state().actionEnabled);
}

void BackUpRestoreWindow::closeEvent(QCloseEvent *event)
{
    if (busy_) {
        // An ignored close event leaves the window open, whether it came from the title bar or
        // from the system.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void BackUpRestoreWindow::reject()
{
    // Escape reaches reject() without a close event, so the check in closeEvent() would not stop
    // it. The Close button calls accept(), which has no check of its own: setBusy() disables the
    // button instead.
    if (!busy_)
        QDialog::reject();
}

void BackUpRestoreWindow::build()
{
    setWindowTitle(QLatin1String(kWindowCaption));
    QFont small = font();
    small.setPointSizeF(7.5);
    // The widgets made below inherit this font; boldFont() starts from it and changes only weight
    // and size.
    setFont(small);
    setFixedSize(px(9495), px(7110));
    move(px(1185), px(1245));

    auto *header = new QFrame(this);
    header->setGeometry(place(0, 0, 9495, 1215));
    banner_ = label(header, "", place(120, 240, 6615, 615), "SSPanel5");
    banner_->setAlignment(Qt::AlignCenter);
    boldFont(banner_, 12);
    auto *picture = label(header, "", place(6840, 120, 2505, 975));
    const QPixmap pixmap(QDir(cc::settings::Settings::programFolder()).filePath(QLatin1String(kHeaderPicture)));
    // A picture that is missing or cannot be read gives a null pixmap: the label stays empty and
    // the window opens all the same.
    if (!pixmap.isNull())
        picture->setPixmap(pixmap.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    backUpOption_ = new QRadioButton(QLatin1String(kBackUpOption), this);
    backUpOption_->setObjectName(QStringLiteral("Option1_0"));
    backUpOption_->move(px(120), px(1440));
    restoreOption_ = new QRadioButton(QLatin1String(kRestoreOption), this);
    restoreOption_->setObjectName(QStringLiteral("Option1_1"));
    // Puts the round button to the right of its text.
    restoreOption_->setLayoutDirection(Qt::RightToLeft);
    restoreOption_->move(px(5640), px(1440));
    roleCaption_ = label(this, "", place(1320, 1320, 4095, 495), "Label4");
    roleCaption_->setAlignment(Qt::AlignCenter);
    boldFont(roleCaption_, 9.75);

    drives_ = new QComboBox(this);
    drives_->setObjectName(QStringLiteral("Drive1"));
    drives_->setGeometry(place(120, 2040, 6495, 240));
    // The drives are listed once, here. refresh() only selects among them, so a drive that appears
    // later is not offered by this window.
    drives_->addItems(BackupRestoreSession::drives());
    folders_ = new QListWidget(this);
    folders_->setObjectName(QStringLiteral("Dir1"));
    folders_->setGeometry(place(120, 2280, 6495, 990));
    logFiles_ = new QListWidget(this);
    logFiles_->setObjectName(QStringLiteral("File1"));
    logFiles_->setGeometry(place(120, 3240, 6495, 1065));
    for (QWidget *list : {static_cast<QWidget *>(drives_), static_cast<QWidget *>(folders_),
                          static_cast<QWidget *>(logFiles_)})
        tooltipColours(list);

    // This place lies inside the log-file list, which spans 3240 to 4305, so it suits only the
    // back-up mode, where that list is hidden. placeForMode() moves the caption for the other
    // mode.
    location_ = label(this, "", place(120, 3360, 6495, 240), "Label3");
    logPathBox_ = new QPlainTextEdit(this);
    logPathBox_->setObjectName(QStringLiteral("Text1_3"));
    // Sends the box's events through eventFilter() first, which restricts typing to digits.
    logPathBox_->installEventFilter(this);

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("Flex1"));
    grid_->setColumnCount(2);
    grid_->setHorizontalHeaderLabels({QLatin1String(kDirectoryHeader), QLatin1String(kRemarksHeader)});
    QFont headerFont = grid_->horizontalHeader()->font();
    headerFont.setBold(true);
    grid_->horizontalHeader()->setFont(headerFont);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Drawn 6400 and 4000 wide, which put "Remarks" beyond the grid's right
    // edge: the remarks column takes the width of its heading and its texts
    // (showGrid), the folders the rest, their paths wrapped on as many lines
    // as they need.
    grid_->horizontalHeader()->setStretchLastSection(false);
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    // Rows grow with their contents, which the wrapped folder paths need to be seen whole.
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette gridPalette = grid_->palette();
    // Gives the selected row the same colours when the focus is elsewhere, for example on the
    // Action button.
    gridPalette.setColor(QPalette::Inactive, QPalette::Highlight, gridPalette.color(QPalette::Active, QPalette::Highlight));
    gridPalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         gridPalette.color(QPalette::Active, QPalette::HighlightedText));
    grid_->setPalette(gridPalette);

    auto *warningTitle = label(this, kWarningTitle, place(6840, 1320, 2535, 330));
    boldFont(warningTitle, 12);
    label(this, kFirstWarning, place(6840, 1680, 2535, 1695));
    label(this, kSecondWarning, place(6840, 3480, 2535, 855));

    action_ = new QPushButton(QLatin1String(kActionButton), this);
    action_->setObjectName(QStringLiteral("Command1"));
    action_->setGeometry(place(6960, 4920, 2295, 735));
    close_ = new QPushButton(QLatin1String(kCloseButton), this);
    close_->setObjectName(QStringLiteral("Command4"));
    close_->setGeometry(place(6960, 5760, 2295, 735));

    auto *notice = label(this, kBottomNotice, place(120, 6600, 6735, 375));
    notice->setAlignment(Qt::AlignCenter);
    boldFont(notice, 8);
    QPalette noticePalette = notice->palette();
    noticePalette.setColor(QPalette::WindowText, Qt::red);
    notice->setPalette(noticePalette);

    line(this, place(0, 1200, 9495, 30), QFrame::HLine);
    line(this, place(0, 1920, 6720, 30), QFrame::HLine);
    line(this, place(0, 6480, 9495, 30), QFrame::HLine);
    // Starts at the header's line and ends at the bottom one: 1200 + 5280 = 6480.
    line(this, place(6720, 1200, 30, 5280), QFrame::VLine);

    // A handler that may show a box is awaited before the state is shown.
    auto after = [this](auto call) {
        // Takes whatever arguments a signal brings and ignores them, so one wrapper serves
        // activated(int) and clicked(bool) alike.
        return [this, call](auto &&...) {
            // refresh() sets widgets whose signals lead back here; without the first test it would
            // call the session again from inside itself. The second keeps another handler from
            // starting while one is suspended.
            if (refreshing_ || busy_)
                return;
            // Decided at compile time by what the handler returns: a plain one is done when call()
            // returns, while one that returns a task must be awaited before its state is shown.
            if constexpr (std::is_void_v<decltype(call())>) {
                call();
                refresh();
            } else {
                // Dropping the returned task does not cancel it: a QCoro coroutine runs on to its
                // end without an owner.
                refreshAfter(call());
            }
        };
    };
    // A change of mode makes both radio buttons emit toggled. Only the one switched on acts, so
    // selectMode() is called once per change.
    connect(backUpOption_, &QRadioButton::toggled, this, [this, after](bool on) {
        if (on)
            after([this] { session_.selectMode(BackupMode::BackUp); })();
    });
    connect(restoreOption_, &QRadioButton::toggled, this, [this, after](bool on) {
        if (on)
            after([this] { session_.selectMode(BackupMode::Restore); })();
    });
    // activated comes only from a choice by the user, not from the setCurrentText() in refresh().
    connect(drives_, &QComboBox::activated, this,
            after([this] { return session_.changeDrive(drives_->currentText()); }));
    connect(folders_, &QListWidget::itemActivated, this, [this, after](QListWidgetItem *item) {
        // The path is copied out first, because the refresh after the handler clears the list and
        // deletes this item.
        const QString path = item->data(kPathRole).toString();
        if (!path.isEmpty())
            after([this, path] { session_.changeFolder(path); })();
    });
    connect(logFiles_, &QListWidget::itemClicked, this, [this, after](QListWidgetItem *item) {
        const QString name = item->text();
        after([this, name] { session_.clickLogFile(name); })();
    });
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The session counts grid rows from 1, the widget from 0. A row of -1 means that no cell
        // is current and is not passed on.
        if (!refreshing_ && !busy_ && row >= 0)
            session_.setCurrentRow(row + 1);
    });
    connect(action_, &QPushButton::clicked, this, after([this] { return session_.action(); }));
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

bool BackUpRestoreWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == logPathBox_ && event->type() == QEvent::KeyPress) {
        // Only the digits and Backspace are typed; Enter and other characters are dropped.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        const bool digit = text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
        if (key->key() == Qt::Key_Backspace || digit)
            return false;
        // True swallows the key. An arrow key has no text and passes, so the cursor can still be
        // moved; "a" has text and is dropped.
        return !text.isEmpty() || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    }
    // Put off to the next turn of the event loop: a mouse click gives the focus first and then
    // places the cursor, which would undo a selection made right here.
    if (watched == logPathBox_ && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, logPathBox_, &QPlainTextEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void BackUpRestoreWindow::refresh()
{
    refreshing_ = true;
    const BackupRestoreState &state = session_.state();
    backUpOption_->setChecked(state.mode == BackupMode::BackUp);
    // Qt does not uncheck the checked button of an exclusive pair, so on a change to Restore the
    // call above does nothing, and this one switches both.
    restoreOption_->setChecked(state.mode == BackupMode::Restore);
    roleCaption_->setText(state.role.caption);
    drives_->setCurrentText(state.drive);
    showFolderList();
    logFiles_->clear();
    logFiles_->addItems(state.logFiles);
    // Clearing the list lost its selection, so it is set again from the state.
    logFiles_->setCurrentRow(state.selectedLogFile);
    location_->setText(state.locationCaption);
    // setPlainText() resets the cursor and the undo history, so the text is replaced only when it
    // differs.
    if (logPathBox_->toPlainText() != state.logPathBox)
        logPathBox_->setPlainText(state.logPathBox);
    logPathBox_->setEnabled(state.logPathBoxEnabled);
    QPalette boxPalette = logPathBox_->palette();
    boxPalette.setColor(QPalette::Base, state.mode == BackupMode::BackUp
                                            ? boxPalette.color(QPalette::Inactive, QPalette::Window)
                                            : boxPalette.color(QPalette::ToolTipBase));
    logPathBox_->setPalette(boxPalette);
    action_->setEnabled(state.actionEnabled && !busy_);
    // Puts the widgets back at their drawn places on each refresh, so any step that adjusts their
    // geometry has to come after it.
    placeForMode();
    showGrid();
    showBanner();
    // Drawn for other fonts: the captions of this state whole.
    ui::gui::growToText(*this);
    refreshing_ = false;
}

void BackUpRestoreWindow::showBanner()
{
    const BackupRestoreState &state = session_.state();
    banner_->setText(state.bannerText);
    // Style 0 marks an operation in progress, style 3 the state after it.
    banner_->setFrameStyle(state.bannerStyle == 0 ? QFrame::Panel | QFrame::Raised : QFrame::Panel | QFrame::Sunken);
}

void BackUpRestoreWindow::showFolderList()
{
    const QString folder = session_.state().folder;
    folders_->clear();
    auto *current = new QListWidgetItem(QDir::toNativeSeparators(folder), folders_);
    // Enabled but not selectable: this entry only shows where the list stands.
    current->setFlags(Qt::ItemIsEnabled);
    QFont bold = current->font();
    bold.setBold(true);
    current->setFont(bold);
    QDir dir(folder);
    // cdUp() fails at a root folder, which then gets no ".." entry.
    if (dir.cdUp()) {
        auto *up = new QListWidgetItem(QStringLiteral(".."), folders_);
        up->setData(kPathRole, dir.absolutePath());
    }
    const QDir here(folder);
    // Subfolders only, sorted without regard to case; hidden ones are left out, as QDir::Hidden is
    // not asked for. A folder that cannot be read gives no entries.
    for (const QString &name : here.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto *item = new QListWidgetItem(name, folders_);
        item->setData(kPathRole, here.filePath(name));
    }
}

void BackUpRestoreWindow::placeForMode()
{
    const bool backUp = session_.state().mode == BackupMode::BackUp;
    logFiles_->setVisible(!backUp);
    location_->move(px(120), px(backUp ? 3360 : 4440));
    logPathBox_->setGeometry(place(120, backUp ? 3600 : 4680, 6495, 525));
    // The grid ends at the same height in both modes, 4200 + 2175 = 5160 + 1215 = 6375, just above
    // the line at 6480. In Restore it gives up its upper part to the log-file list.
    grid_->setGeometry(place(120, backUp ? 4200 : 5160, 6495, backUp ? 2175 : 1215));
}

void BackUpRestoreWindow::showGrid()
{
    const BackupGrid &grid = session_.state().grid;
    // Filling the grid moves its current cell. With the signals blocked, the session's current row
    // is not overwritten while it is being shown.
    const QSignalBlocker blocker(grid_);
    grid_->clearContents();
    // One row more than there are entries, so the grid ends with a blank row and has a single
    // blank one when there are none.
    grid_->setRowCount(int(grid.entries.size()) + 1);
    for (int k = 0; k < grid.entries.size(); ++k) {
        for (int column = 0; column < 2; ++column) {
            // The Remarks column shows folderName, the same text that fitRemarksColumn() measures.
            const QString text = column == 0 ? grid.entries[k].folderPath : grid.entries[k].folderName;
            auto *cell = new QTableWidgetItem(text);
            cell->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            grid_->setItem(k, column, cell);
        }
    }
    fitRemarksColumn();
    grid_->setVisible(grid.visible);
    // The state counts from 1: a currentRow of 1 is widget row 0, and 0 would leave no cell
    // current.
    grid_->setCurrentCell(grid.currentRow - 1, 0);
    // Making a cell current also selects its row. The selection is taken away again, which keeps
    // the current cell, and comes back only when the state asks for a highlight.
    grid_->clearSelection();
    if (grid.highlighted)
        grid_->selectRow(grid.currentRow - 1);
    // Comes last, because setting the current cell may scroll the grid. When it scrolls by rows, a
    // topRow of 3 gives the value 2, and two rows lie above the view.
    grid_->verticalScrollBar()->setValue(grid.topRow - 1);
}

void BackUpRestoreWindow::fitRemarksColumn()
{
    const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid_);
    // Starts from the heading in its bold font, so the column is not narrower than its title even
    // without entries; the texts are measured in the grid's own font.
    int width = QFontMetrics(grid_->horizontalHeader()->font()).horizontalAdvance(QLatin1String(kRemarksHeader));
    for (const BackupLogEntry &entry : session_.state().grid.entries)
        width = std::max(width, grid_->fontMetrics().horizontalAdvance(entry.folderName));
    // Twice the doubled margin is added: a header margin of 4 makes margins 8, and a widest text
    // of 60 pixels gives 60 + 16 = 76. The folder column stretches over the rest.
    grid_->setColumnWidth(1, width + 2 * margins);
}

} // namespace cc::db::gui
