#include "transfer/gui/ImportPriceList.h"

#include "transfer/FilesBrowserPaths.h"
#include "transfer/gui/ImportWindowParts.h"
#include "transfer/gui/SignInStrip.h"
#include "transfer/gui/WindowHeader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cc::transfer::gui {

namespace {

using namespace importtext;

QList<GridColumn> gridColumns()
{
    QList<GridColumn> columns{{QStringLiteral("Seq"), 585, Qt::AlignRight},
                              {QStringLiteral("Verified"), 1200, Qt::AlignHCenter},
                              {QStringLiteral("ItemCode (Key)"), 1470, Qt::AlignHCenter},
                              {QStringLiteral("% Tax"), 660, Qt::AlignRight}};
    for (int i = 1; i <= 10; ++i)
        columns.append({QStringLiteral("Price %1").arg(i), 1260, Qt::AlignRight});
    return columns;
}

} // namespace

ImportPriceList::ImportPriceList(OperatorSignIn::Services signIn, PriceListImport::Services services, QWidget *parent)
    : QDialog(parent)
{
    strip_ = new SignInStrip(std::move(signIn), this);
    logic_ = PriceListImport::create(strip_->logic(), std::move(services));
    build();
    const QPointer<ImportPriceList> alive(this);
    PriceListImport::View view;
    view.changed = [alive] {
        if (alive)
            alive->refresh();
    };
    bindFileNameBox(view, fileName_);
    logic_->setView(std::move(view));
    connect(strip_, &SignInStrip::stateChanged, this, &ImportPriceList::signInChanged);
    receiveInFileNameBox(kPriceListImportCaller, fileName_);
    logic_->relock();
    refresh();
}

ImportPriceList::~ImportPriceList()
{
    releaseFileNameBox(kPriceListImportCaller);
    logic_->close();
}

void ImportPriceList::load()
{
    loadHeaderPicture(logo_);
}

void ImportPriceList::build()
{
    auto *layout = new QVBoxLayout(this);
    const WindowHeader header = addWindowHeader(this, layout, strip_);
    logo_ = header.logo;
    internal_ = header.internal;

    const ImportFrame parts =
        addImportFrame(this, {"Item Code ", "Description ", "Largest Unit ", "Content ", "Smallest Unit "});
    frame_ = parts.frame;
    fileName_ = parts.fileName;
    picker_ = parts.picker;
    layouts_ = parts.layouts;
    load_ = parts.load;
    progress_ = parts.progress;
    panels_ = parts.panels;
    layout->addWidget(frame_);

    const ImportButtons buttons = addImportButtons(this, layout);
    verify_ = buttons.verify;
    accept_ = buttons.accept;
    close_ = buttons.close;
    auto *note = new QLabel(QStringLiteral("To use this function, all other KOV modules must be activated. Import wil "
                                           "verify all related-data to be imported"),
                            this);
    note->setObjectName(QStringLiteral("Label11_1"));
    note->setWordWrap(true);
    layout->addWidget(note);

    sample_ = new QGroupBox(QStringLiteral("Sample Format for Comma's Deliimiter (.cvs)"), this);
    auto *sampleLayout = new QVBoxLayout(sample_);
    sampleLayout->addWidget(new QLabel(QStringLiteral("Seq,   Itemcode  , % Tax,   Price1  ,   Price2  ,   Price3  ,   "
                                                      "Price4  ,  Price5  ,   Price6  ,  Price7  ,  Price8  ,   Price9  ,"
                                                      "  Price10"),
                                       sample_));
    sampleLayout->addWidget(new QLabel(QStringLiteral("1, ITEM001, 10, 15000, 14500, 14000, 13500, 13000, 12500, 12000, "
                                                      "11500, 11000, 10500"),
                                       sample_));
    layout->addWidget(sample_);

    gridFrame_ = new QGroupBox(QStringLiteral("Content of Your File looks like below"), this);
    auto *gridLayout = new QVBoxLayout(gridFrame_);
    grid_ = new QTableWidget(gridFrame_);
    grid_->setObjectName(QStringLiteral("Flex1"));
    setUpImportGrid(grid_, gridColumns());
    gridLayout->addWidget(grid_);
    layout->addWidget(gridFrame_, 1);

    connect(internal_, &QCheckBox::toggled, this, [this](bool checked) { logic_->setInternal(checked); });
    connect(layouts_, &QComboBox::currentIndexChanged, this, [this](int index) {
        logic_->setLayout(index == 1 ? PriceListImport::Layout::CommaSeparated : PriceListImport::Layout::Standard);
    });
    connect(fileName_, &QLineEdit::textChanged, this, [this] { logic_->fileNameChanged(); });
    connect(picker_, &QPushButton::clicked, this, [this] { openFilesBrowser(); });
    connect(load_, &QPushButton::clicked, this, [this] { logic_->load(fileName_->text()); });
    connect(verify_, &QPushButton::clicked, this, [this] { logic_->verify(fileName_->text()); });
    connect(accept_, &QPushButton::clicked, this, [this] { logic_->accept(); });
    connect(close_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

QCoro::Task<> ImportPriceList::openFilesBrowser()
{
    return openFilesBrowserFor(this, fileName_, kPriceListImportCaller);
}

void ImportPriceList::signInChanged()
{
    const bool signedIn = strip_->logic()->signedIn();
    if (!signedIn && wasSignedIn_) {
        QSignalBlocker block(layouts_);
        layouts_->setCurrentIndex(0);
        logic_->relock();
    }
    if (signedIn && !wasSignedIn_) {
        logic_->setLayout(logic_->layout());
        fileName_->setFocus();
    }
    wasSignedIn_ = signedIn;
    refresh();
}

void ImportPriceList::refresh()
{
    const PriceListImport &logic = *logic_;
    const bool signedIn = strip_->logic()->signedIn();
    const bool csv = logic.layout() == PriceListImport::Layout::CommaSeparated;
    const bool internal = logic.internal();
    setWindowTitle(QLatin1String(internal ? kInternalCaption : kCaption));
    frame_->setTitle(QLatin1String(internal ? kInternalFrame : kFrame));
    frame_->setVisible(signedIn);
    frame_->setEnabled(signedIn);
    fileName_->setEnabled(signedIn);
    layouts_->setEnabled(signedIn);
    internal_->setEnabled(logic.internalEnabled());
    load_->setVisible(csv);
    verify_->setVisible(signedIn && logic.verifyVisible());
    verify_->setEnabled(signedIn);
    showImportSteps(this, logic, accept_, progress_);
    const PriceListImport::Panels &panels = logic.panels();
    const QString values[] = {panels.code, panels.description, panels.largestUnit, panels.content,
                              panels.smallestUnit};
    for (int i = 0; i < 5; ++i)
        panels_[size_t(i)]->setText(values[i]);
    sample_->setVisible(csv);
    gridFrame_->setVisible(csv);
    grid_->setVisible(logic.gridVisible());
    showGrid();
    if (csv != shownCsv_) {
        shownCsv_ = csv;
        sizeForLayout(this, csv);
    }
}

void ImportPriceList::showGrid()
{
    const QList<PriceListImport::Row> &rows = logic_->rows();
    const QList<GridColumn> columns = gridColumns();
    // The records and one empty row after them.
    grid_->setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        const PriceListImport::Row &row = rows[r];
        setGridRow(grid_, r, columns, QStringList{row.sequence, row.status, row.itemCode} + row.numbers);
    }
    setGridRow(grid_, int(rows.size()), columns, {});
}

bool ImportPriceList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fileName_ && fileNameBoxEvent(fileName_, event, [this] { logic_->enterInFileName(fileName_->text()); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

} // namespace cc::transfer::gui
