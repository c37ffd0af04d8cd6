/*
 * Builds the customer import window and mirrors the state of its CustomerDataImport object. Clicks
 * and edits go to that object, and refresh() copies its state back into the widgets, so the window
 * decides nothing about the import itself. The grid is filled anew only when the object's grid
 * generation changes; between such fills just the status texts and the current row are brought up
 * to date. Column widths travel in twips and are converted to pixels for the grid. The window
 * detaches its callback and closes the object when it is destroyed.
 */
#include "transfer/gui/DataImportFacility.h"

#include "platform/settings/Settings.h"
#include "platform/ui/gui/FixedColumns.h"
#include "platform/ui/gui/ImportGrid.h"
#include "platform/ui/gui/ScreenFit.h"
#include "platform/ui/gui/TextFit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cc::transfer::gui {

namespace {

using namespace customertext;

// Used in both directions, and the division drops the remainder: a width of 1000 twips is drawn as
// 66 pixels and would be saved as 990.
constexpr int kTwipsPerPixel = 15;
constexpr int kBoxColumns = 3;
// The widest count a value panel shows: at most 8998 records are placed,
// though the records begun while loading may count past that.
constexpr auto kWidestCount = "99999";

Qt::Alignment alignmentOf(int column)
{
    if (column == customercol::kSeq || column == customercol::kCode || column == 26)
        return Qt::AlignRight;
    if (column == customercol::kStatus || (column >= customercol::kSubRoute && column <= customercol::kOutletType))
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

// The flags leave out Qt::ItemIsEditable, so a cell can be selected but not typed into. The caller
// passes the item to the grid, which then owns it.
QTableWidgetItem *cell(const QString &text, int column)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignmentOf(column) | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// The base class is initialised first and keeps the new object in state_; logic_ is a second,
// typed pointer to that same object. The downcast holds because state_ was filled by
// CustomerDataImport::create() just before.
DataImportFacility::DataImportFacility(CustomerDataImport::Services services, QWidget *parent)
    : ImportDialog(CustomerDataImport::create(std::move(services)), parent),
      logic_(std::static_pointer_cast<CustomerDataImport>(state_))
{
    build();
    // The last handler starts a search without going through the Search button, so it checks the
    // button itself; otherwise a search could start at a moment when refresh() has disabled it.
    connectImport([this] { startSearch(); }, [this] { logic_->verify(); }, [this] { logic_->accept(); },
                  [this] {
                      if (search_->isEnabled())
                          startSearch();
                  });
    connect(grid_, &QTableWidget::cellClicked, this, &DataImportFacility::saveColumnWidths);
    // The loader reads the whole file without giving way: its running count is
    // painted as it moves (at most once per frame), not left for the end.
    logic_->countShown = [this] {
        inProgressValue_->setText(logic_->inProgress());
        paced_.paintNow(inProgressValue_);
    };
    // Must follow build(), since refresh() writes to the boxes, buttons and panels made there.
    refresh();
}

DataImportFacility::~DataImportFacility()
{
    // The callback captures this window, while the object is shared and may live on in another
    // holder. Clearing it before close() keeps a late count from painting into a label that is
    // gone.
    logic_->countShown = nullptr;
    logic_->close();
}

void DataImportFacility::load()
{
    showLogo(settings::Settings::programFolder());
    logic_->load();
    refresh();
}

QGroupBox *DataImportFacility::buildSample()
{
    auto *sample = new QGroupBox(QStringLiteral("Incoming 'Comma-Delimited' ( *.csv format) File - Sample Structure"), this);
    auto *layout = new QVBoxLayout(sample);
    layout->addWidget(new QLabel(
        QStringLiteral("Incoming File must be in csv format with comma's delimiter which is contained as follows :"),
        sample));
    layout->addWidget(new QLabel(QStringLiteral("Field Sample : Seq #, Sub-RouteCode , SalesmanCode  ,  OutletType , "
                                                "CustomerCode  , ...  CustomerName ...., ..."),
                                 sample));
    layout->addWidget(new QLabel(QStringLiteral("Expression Sample : 1 , SR001$d$DIV01 , SLS01    , RT$0     , "
                                                "C000123   , Sumber Rejeki    "),
                                 sample));
    auto *boxes = new QGridLayout;
    // Box b stands for grid column b + kFirstCellColumn, and the same b is its index in boxes_ and
    // in the object's column boxes. The boxes fill row by row, three to a row: box 4 lands in row
    // 1, column 1, both counted from 0.
    for (int b = 0; b < kColumnBoxes; ++b) {
        const CustomerGridColumn &column = kCustomerGrid[b + kFirstCellColumn];
        auto *box = new QCheckBox(QLatin1String(column.boxCaption), sample);
        box->setObjectName(QStringLiteral("Check1_%1").arg(b));
        box->setChecked(true);
        // Boxes before kFirstOptionalBox are disabled, so the user cannot clear those columns.
        box->setEnabled(b >= kFirstOptionalBox);
        boxes->addWidget(box, b / kBoxColumns, b % kBoxColumns);
        // clicked is sent for user actions and not for setChecked(), so a state written by
        // refresh() does not come back here as a choice of the user.
        connect(box, &QCheckBox::clicked, this, [this, b](bool checked) { logic_->setColumnBox(b, checked); });
        boxes_[b] = box;
    }
    layout->addLayout(boxes);
    // The longest line of the window wraps rather than widen it past a
    // screen 1024 pixels wide with its frame.
    auto *keys = new QLabel(QStringLiteral("If not 'OK' sign appear in Verified Column, please check your Key1, "
                                           "Key 2 or Key 3 where those keys must be available before accepting "
                                           "data from other package."),
                            sample);
    keys->setWordWrap(true);
    layout->addWidget(keys);
    auto *safety = new QLabel(
        QStringLiteral("For Your SAFETY, we remind you to make BACK-UP on your DataBase before starting this FUNCTION."),
        sample);
    safety->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(safety);
    return sample;
}

void DataImportFacility::build()
{
    setObjectName(QStringLiteral("DataImportFacility"));
    setWindowTitle(QLatin1String(customertext::kCaption));
    auto *layout = new QVBoxLayout(this);

    auto *strip = new QHBoxLayout;
    // Has to run before the lines below, which place the logo and the buttons in the strip.
    makeStripButtons();
    strip->addWidget(logo_);
    strip->addWidget(close_);
    strip->addWidget(accept_);
    strip->addWidget(verify_);
    strip->addWidget(panel(QStringLiteral("Only for Expert Person"), QStringLiteral("SSPanel2_0")), 1);
    strip->addWidget(panel(QStringLiteral("DO NOT USE COMMA IN YOUR DATA"), QStringLiteral("SSPanel2_1")), 1);
    layout->addLayout(strip);

    layout->addWidget(buildSample());

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Please Enter Your File Name :"), this));
    makeFileNameBox("Text1_29");
    nameRow->addWidget(fileName_, 1);
    nameRow->addWidget(search_);
    layout->addLayout(nameRow);

    gridFrame_ = new QGroupBox(QStringLiteral("Content of Your File looks like below"), this);
    auto *gridLayout = new QVBoxLayout(gridFrame_);
    grid_ = new QTableWidget(gridFrame_);
    grid_->setObjectName(QStringLiteral("Flex1"));
    grid_->setColumnCount(kCustomerGridColumns);
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont bold = grid_->horizontalHeader()->font();
    bold.setBold(true);
    grid_->horizontalHeader()->setFont(bold);
    for (int c = 0; c < kCustomerGridColumns; ++c) {
        grid_->setHorizontalHeaderItem(c, new QTableWidgetItem(QLatin1String(kCustomerGrid[c].header)));
        grid_->setColumnWidth(c, kCustomerGrid[c].twips / kTwipsPerPixel);
    }
    // The widths stay as drawn (and as "Flex1.Col" writes them): the captions
    // wider than their columns take two lines. Only the status column widens
    // to its widest status: a status of one word ("SubRoute?") cannot wrap
    // and would be cut.
    for (const char *status : kRowStatuses)
        ui::gui::widenToText(grid_, customercol::kStatus, QLatin1String(status));
    ui::gui::wrapHeaders(grid_);
    ui::gui::fixColumns(grid_, 2);  // Seq and Verified
    ui::gui::keepRowsInView(grid_);
    ui::gui::keepOnScreen(this, grid_);
    gridLayout->addWidget(grid_);
    layout->addWidget(gridFrame_, 1);

    auto *status = new QHBoxLayout;
    makeProgress(QStringLiteral("SSPanel4_1"), QStringLiteral("SSPanel4_5"), QStringLiteral("SSPanel2_2"));
    status->addWidget(progress_, 1);
    status->addWidget(panel(QStringLiteral("Start from : "), QStringLiteral("SSPanel4_0")));
    status->addWidget(startValue_);
    status->addWidget(panel(QStringLiteral("In Progress : "), QStringLiteral("SSPanel4_2")));
    inProgressValue_ = panel(QString(), QStringLiteral("SSPanel4_3"));
    status->addWidget(inProgressValue_);
    status->addWidget(panel(QStringLiteral("Ending Sequence : "), QStringLiteral("SSPanel4_4")));
    status->addWidget(endValue_);
    // Room for the widest count is held from the start, so the row of panels does not shift while
    // the numbers grow.
    for (QLabel *value : {startValue_, inProgressValue_, endValue_})
        ui::gui::holdRoomFor(*value, QLatin1String(kWidestCount));
    layout->addLayout(status);
    layout->addWidget(escStrip_);

    // 12000 x 9000 twips come to 800 x 600 pixels.
    resize(12000 / kTwipsPerPixel, 9000 / kTwipsPerPixel);
}

void DataImportFacility::startSearch()
{
    logic_->search(fileName_->text());
}

// Takes the widths as they are on the screen, so a column the user has dragged is stored with its
// new width at the next click on a cell. The twips are whole multiples of 15 and therefore come
// back to the same pixel width when divided again.
void DataImportFacility::saveColumnWidths()
{
    std::array<int, kCustomerGridColumns> twips{};
    for (int c = 0; c < kCustomerGridColumns; ++c)
        twips[c] = grid_->columnWidth(c) * kTwipsPerPixel;
    SaveGridColumnWidths(settings::Settings::programFolder(), twips);
}

// Works in three steps whose order matters: place the rows if the generation has changed, bring
// the statuses up to date, then mark the current row. The later steps rely on the items and row
// count set by the first.
void DataImportFacility::showGrid()
{
    const QList<CustomerDataImport::Row> &rows = logic_->rows();
    // Despite its name, shownRows_ holds the generation last placed in the grid, not a number of
    // rows. Changed records with an unchanged generation would not be placed again; only their
    // statuses are followed below.
    if (shownRows_ != logic_->gridGeneration()) {
        // The records and one empty row after them.
        shownRows_ = logic_->gridGeneration();
        grid_->setRowCount(int(rows.size()) + 1);
        for (int r = 0; r < rows.size(); ++r) {
            const CustomerDataImport::Row &row = rows[r];
            grid_->setItem(r, customercol::kSeq, cell(row.sequence, customercol::kSeq));
            grid_->setItem(r, customercol::kStatus, cell(row.status, customercol::kStatus));
            // value() gives an empty text for an index past the end, so a record with fewer cells
            // than the grid has columns leaves the rest blank.
            for (int c = kFirstCellColumn; c < kCustomerGridColumns; ++c)
                grid_->setItem(r, c, cell(row.cells.value(c - kFirstCellColumn), c));
        }
        for (int c = 0; c < kCustomerGridColumns; ++c)
            grid_->setItem(int(rows.size()), c, cell(QString(), c));
        ui::gui::widenToCells(grid_, customercol::kSeq);
    }
    // While a loop runs only the statuses that changed since the last
    // refresh are written; afterwards every status is shown.
    const auto showStatus = [&](int r) {
        // item() returns null for a row the grid does not have, so a row number from outside the
        // grid is ignored. Comparing the texts first avoids a needless item change and repaint for
        // each row whose status is the same.
        QTableWidgetItem *item = grid_->item(r, customercol::kStatus);
        if (item && r >= 0 && r < rows.size() && item->text() != rows[r].status)
            item->setText(rows[r].status);
    };
    const ui::ShownGrid::Repaint changedStatuses = shownStatuses_.catchUp(logic_->gridChanges());
    // The full pass also runs during a loop when the change list reports "all", since its single
    // rows are then not enough to go by.
    if (!logic_->running() || changedStatuses.all) {
        for (int r = 0; r < rows.size(); ++r)
            showStatus(r);
    } else {
        for (int r : changedStatuses.rows)
            showStatus(r);
    }
    // Counted from 1, with 0 for no current row: a value of 5 marks grid row 4. The limit is the
    // grid's row count, so the empty row after the records can be marked too.
    const int current = logic_->currentRow();
    // A running loop shows its row without highlight; otherwise the row is
    // highlighted from column 2 to column 30.
    if (current > 0 && current <= grid_->rowCount()) {
        if (logic_->running()) {
            grid_->clearSelection();
            // NoUpdate moves the current cell without selecting it, which keeps the selection just
            // cleared empty.
            grid_->setCurrentCell(current - 1, customercol::kStatus, QItemSelectionModel::NoUpdate);
        } else {
            // With 32 columns, numbered 0 to 31, the last highlighted one is 32 - 2 = 30.
            ui::gui::highlightRow(grid_, current - 1, customercol::kSubRoute, kCustomerGridColumns - 2);
        }
    }
}

// Can be called at any time after build(): it reads the object's state afresh and keeps no
// assumption about what has changed. Only the grid part compares with what was shown before,
// because filling it is the costly step.
void DataImportFacility::refresh()
{
    const CustomerDataImport &logic = *logic_;
    for (int b = 0; b < kColumnBoxes; ++b) {
        // Keeps the box silent while its state is copied from the object, so the copy cannot set
        // off a handler that writes it back.
        const QSignalBlocker quiet(boxes_[b]);
        boxes_[b]->setChecked(logic.columnBoxes().checked(b));
    }
    search_->setEnabled(logic.searchEnabled());
    showGridFrame(gridFrame_, logic.gridVisible());
    grid_->setEnabled(logic.gridEnabled());
    if (logic.gridVisible()) {
        showGrid();
    } else if (shownRows_ != -1) {
        // A hidden grid gives up its rows. Setting the mark to -1 and forgetting the statuses
        // makes the next visible refresh fill the grid from the start instead of taking the
        // removed rows as still shown.
        grid_->setRowCount(0);
        shownRows_ = -1;
        shownStatuses_.forget();
    }
    inProgressValue_->setText(logic.inProgress());
    showButtonsAndProgress();
    paced_.changed(logic.running());
}

} // namespace cc::transfer::gui
