#include "transfer/gui/ImportWindowParts.h"

#include "platform/ui/gui/AwaitedDialog.h"
#include "platform/ui/gui/ContentHeight.h"
#include "platform/ui/gui/EscapeKey.h"
#include "platform/ui/gui/FixedColumns.h"
#include "platform/ui/gui/ImportFileNameBox.h"
#include "platform/ui/gui/ImportGrid.h"
#include "platform/ui/gui/ScreenFit.h"
#include "transfer/FilesBrowserPaths.h"
#include "transfer/TransferRecords.h"
#include "transfer/gui/FilesBrowser.h"
#include "transfer/gui/SignInStrip.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace cc::transfer::gui {

int pixelsOf(int twips)
{
    return twips / 15;
}

void sizeForLayout(QWidget *window, bool commaSeparated)
{
    constexpr int kStandardHeight = 5610;
    constexpr int kCsvHeight = 8970;
    constexpr int kWidth = 10665;
    window->resize(pixelsOf(kWidth), pixelsOf(commaSeparated ? kCsvHeight : kStandardHeight));
}

void setUpImportGrid(QTableWidget *grid, const QList<GridColumn> &columns)
{
    grid->setColumnCount(int(columns.size()));
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont bold = grid->horizontalHeader()->font();
    bold.setBold(true);
    grid->horizontalHeader()->setFont(bold);
    for (int c = 0; c < columns.size(); ++c) {
        auto *header = new QTableWidgetItem(columns[c].header);
        header->setTextAlignment(columns[c].alignment | Qt::AlignVCenter);
        grid->setHorizontalHeaderItem(c, header);
        grid->setColumnWidth(c, pixelsOf(columns[c].twips));
    }
    // Whole captions, and the status column holds "Not Verified" on one line.
    ui::gui::widenToHeaders(grid);
    ui::gui::widenToText(grid, 1, QLatin1String(importtext::kNotVerified));
}

void setGridRow(QTableWidget *grid, int row, const QList<GridColumn> &columns, const QStringList &texts)
{
    for (int c = 0; c < columns.size(); ++c) {
        auto *item = new QTableWidgetItem(texts.value(c));
        item->setTextAlignment(columns[c].alignment | Qt::AlignVCenter);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(row, c, item);
    }
}

QPushButton *windowButton(QWidget *parent, const char *text, const char *name)
{
    auto *button = new QPushButton(QLatin1String(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

ImportFrame addImportFrame(QWidget *window, const std::array<const char *, 5> &panelCaptions)
{
    ImportFrame parts;
    parts.frame = new QGroupBox(window);
    parts.frame->setObjectName(QStringLiteral("Frame1"));
    auto *frameLayout = new QGridLayout(parts.frame);
    auto *nameLabel = new QLabel(QStringLiteral("Enter Incoming Filename :"), parts.frame);
    nameLabel->setObjectName(QStringLiteral("Label2_1"));
    parts.fileName = new QLineEdit(parts.frame);
    parts.fileName->setObjectName(QStringLiteral("Text1_1"));
    parts.fileName->setMaxLength(200);
    parts.fileName->installEventFilter(window);
    parts.picker = windowButton(parts.frame, "...", "Command2");
    parts.layouts = new QComboBox(parts.frame);
    parts.layouts->setObjectName(QStringLiteral("Combo1"));
    parts.layouts->addItems({QLatin1String(importtext::kStandardLayout), QLatin1String(importtext::kCsvLayout)});
    parts.load = windowButton(parts.frame, "&Load", "Command5");
    frameLayout->addWidget(nameLabel, 0, 0);
    frameLayout->addWidget(parts.fileName, 0, 1, 1, 3);
    frameLayout->addWidget(parts.picker, 0, 4);
    frameLayout->addWidget(parts.layouts, 1, 1);
    frameLayout->addWidget(parts.load, 1, 2);
    parts.progress = new QProgressBar(parts.frame);
    parts.progress->setObjectName(QStringLiteral("ProgressBar2"));
    frameLayout->addWidget(parts.progress, 2, 0, 1, 5);
    for (int i = 0; i < 5; ++i) {
        auto *caption = new QLabel(QLatin1String(panelCaptions[size_t(i)]), parts.frame);
        caption->setObjectName(QStringLiteral("SSPanel3_%1").arg(i));
        auto *panel = new QLabel(parts.frame);
        panel->setObjectName(QStringLiteral("SSPanel3_%1").arg(i + 5));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        parts.panels[size_t(i)] = panel;
        frameLayout->addWidget(caption, 3 + i, 0);
        frameLayout->addWidget(panel, 3 + i, 1, 1, 4);
    }
    return parts;
}

ImportButtons addImportButtons(QWidget *window, QBoxLayout *layout)
{
    ImportButtons buttons;
    auto *row = new QHBoxLayout;
    buttons.verify = windowButton(window, "&Verify Incoming File", "Command4");
    buttons.accept = windowButton(window, "&Accept Now", "Command3");
    buttons.close = windowButton(window, "&C l o s e", "Command1");
    row->addWidget(buttons.verify);
    row->addWidget(buttons.accept);
    row->addWidget(buttons.close);
    layout->addLayout(row);
    return buttons;
}

void showImportSteps(QWidget *window, const ImportSteps &steps, QPushButton *accept, QProgressBar *progress)
{
    accept->setVisible(steps.acceptVisible());
    accept->setEnabled(steps.acceptVisible());
    window->setEnabled(steps.windowEnabled());
    progress->setVisible(steps.progressVisible());
    progress->setRange(0, std::max(steps.progressMaximum(), 1));
    progress->setValue(steps.progress());
}

bool fileNameBoxEvent(QLineEdit *box, QEvent *event, const std::function<void()> &enter)
{
    if (event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            enter();
            return true;
        }
        if (ui::gui::typesWithAlt(*key))
            return true;
    }
    return false;
}

void receiveInFileNameBox(int caller, QLineEdit *box)
{
    const QPointer<QLineEdit> alive(box);
    FilesBrowser::setReceiver(caller, [alive](const QString &path) {
        if (alive) {
            alive->setText(path);
            alive->selectAll();
            alive->setFocus();
        }
    });
}

void releaseFileNameBox(int caller)
{
    FilesBrowser::setReceiver(caller, {});
}

QCoro::Task<> openFilesBrowserFor(QWidget *window, QLineEdit *box, int caller)
{
    FilesBrowserPath() = box->text().trimmed();
    FilesBrowserCaller() = caller;
    const QPointer<QLineEdit> alive(box);
    co_await ui::gui::openAndAwait(new FilesBrowser(window));
    if (alive)
        alive->setFocus();
}

ImportWindow::ImportWindow(OperatorSignIn::Services signIn, int caller, QWidget *parent)
    : QDialog(parent), caller_(caller)
{
    strip_ = new SignInStrip(std::move(signIn), this);
    ui::gui::keepOpenOnEscape(this);
}

ImportWindow::~ImportWindow()
{
    releaseFileNameBox(caller_);
}

QCoro::Task<> ImportWindow::openFilesBrowser()
{
    return openFilesBrowserFor(this, fileName_, caller_);
}

void ImportWindow::takeFrame(const ImportFrame &parts)
{
    frame_ = parts.frame;
    fileName_ = parts.fileName;
    picker_ = parts.picker;
    layouts_ = parts.layouts;
    load_ = parts.load;
    progress_ = parts.progress;
    panels_ = parts.panels;
}

void ImportWindow::takeButtons(const ImportButtons &buttons)
{
    verify_ = buttons.verify;
    accept_ = buttons.accept;
    close_ = buttons.close;
}

void ImportWindow::addSampleAndGrid(QBoxLayout *layout, const QString &fields, const QString &example,
                                    const QList<GridColumn> &columns, int fixedColumns, int highlightFrom)
{
    highlightFrom_ = highlightFrom;
    sample_ = new QGroupBox(QStringLiteral("Sample Format for Comma's Deliimiter (.cvs)"), this);
    auto *sampleLayout = new QVBoxLayout(sample_);
    sampleLayout->addWidget(new QLabel(fields, sample_));
    sampleLayout->addWidget(new QLabel(example, sample_));
    layout->addWidget(sample_);

    gridFrame_ = new QGroupBox(QStringLiteral("Content of Your File looks like below"), this);
    auto *gridLayout = new QVBoxLayout(gridFrame_);
    grid_ = new QTableWidget(gridFrame_);
    grid_->setObjectName(QStringLiteral("Flex1"));
    setUpImportGrid(grid_, columns);
    ui::gui::fixColumns(grid_, fixedColumns);
    ui::gui::keepRowsInView(grid_);
    ui::gui::keepOnScreen(this, grid_);
    gridLayout->addWidget(grid_);
    layout->addWidget(gridFrame_, 1);
}

void ImportWindow::connectImport(std::function<void()> fileNameChanged, std::function<void()> load,
                                 std::function<void()> verify, std::function<void()> accept)
{
    connect(fileName_, &QLineEdit::textChanged, this, std::move(fileNameChanged));
    connect(picker_, &QPushButton::clicked, this, [this] { openFilesBrowser(); });
    connect(load_, &QPushButton::clicked, this, std::move(load));
    connect(verify_, &QPushButton::clicked, this, std::move(verify));
    connect(accept_, &QPushButton::clicked, this, std::move(accept));
    connect(close_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

void ImportWindow::bindSteps(ImportSteps &steps, std::function<void()> enterInFileName)
{
    enterInFileName_ = std::move(enterInFileName);
    const QPointer<ImportWindow> alive(this);
    ImportView view;
    view.changed = [alive] {
        if (alive)
            alive->refresh();
    };
    bindFileNameBox(view, fileName_);
    steps.setView(std::move(view));
    connect(strip_, &SignInStrip::stateChanged, this, [this] { signInChanged(); });
    receiveInFileNameBox(caller_, fileName_);
}

void ImportWindow::signInChanged()
{
    const bool signedInNow = strip_->logic()->signedIn();
    if (!signedInNow && wasSignedIn_)
        signedOut();
    if (signedInNow && !wasSignedIn_) {
        signedIn();
        fileName_->setFocus();
    }
    wasSignedIn_ = signedInNow;
    refresh();
}

void ImportWindow::showFrame(const ImportSteps &steps, bool signedIn, bool loadVisible, bool verifyVisible,
                             const std::array<QString, 5> &panels)
{
    frame_->setVisible(signedIn);
    frame_->setEnabled(signedIn);
    fileName_->setEnabled(signedIn);
    layouts_->setEnabled(signedIn);
    load_->setVisible(loadVisible);
    verify_->setVisible(verifyVisible);
    verify_->setEnabled(signedIn);
    showImportSteps(this, steps, accept_, progress_);
    for (size_t i = 0; i < panels.size(); ++i)
        panels_[i]->setText(panels[i]);
}

void ImportWindow::showRows(const QList<GridColumn> &columns, const ui::GridChanges &changes, int count,
                            const std::function<QStringList(int)> &texts, bool running)
{
    paced_.changed(running);
    const ui::ShownGrid::Repaint repaint = shownGrid_.catchUp(changes);
    if (running && !grid_->selectedRanges().isEmpty())
        grid_->clearSelection();
    if (repaint.all) {
        grid_->setRowCount(count + 1);
        for (int r = 0; r < count; ++r)
            setGridRow(grid_, r, columns, texts(r));
        setGridRow(grid_, count, columns, {});
        // Wider than drawn once the numbers pass 999 ("1.000").
        ui::gui::widenToCells(grid_, 0);
        if (!running)
            ui::gui::highlightRow(grid_, 0, highlightFrom_, int(columns.size()) - 1);
        return;
    }
    for (int r : repaint.rows)
        if (r >= 0 && r < count)
            setGridRow(grid_, r, columns, texts(r));
}

void ImportWindow::sizeFor(bool commaSeparated)
{
    if (commaSeparated == shownCsv_)
        return;
    shownCsv_ = commaSeparated;
    // The parts this entry hid no longer hold the window's minimum up (the
    // layouts would take their hiding at a later turn of the event loop, after
    // the resize, which the old minimum would then have undone).
    ui::gui::settleLayouts(*this);
    // The entry's height whole: the window's own layout puts the room its
    // controls leave where the window has it. A loaded grid may still grow
    // the window to show its rows.
    sizeForLayout(this, commaSeparated);
}

bool ImportWindow::eventFilter(QObject *watched, QEvent *event)
{
    const auto enter = [this] {
        if (enterInFileName_)
            enterInFileName_();
    };
    if (watched == fileName_ && fileNameBoxEvent(fileName_, event, enter))
        return true;
    return QDialog::eventFilter(watched, event);
}

} // namespace cc::transfer::gui
