#include "transfer/gui/ImportPriceList.h"

#include "platform/ui/gui/AwaitedDialog.h"
#include "transfer/FilesBrowserPaths.h"
#include "transfer/gui/FilesBrowser.h"
#include "transfer/gui/SignInStrip.h"
#include "transfer/gui/WindowHeader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace cc::transfer::gui {

namespace {

using namespace importtext;

constexpr int kColumns = 14;
constexpr int kStandardHeight = 5610;  // 1/1440 inch
constexpr int kCsvHeight = 8970;
constexpr int kWidth = 10665;

int px(int twips)
{
    return twips / 15;
}

struct GridColumn {
    QString header;
    int twips;
    Qt::Alignment alignment;
};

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

QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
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
    view.selectFileName = [alive] {
        if (alive) {
            alive->fileName_->selectAll();
            alive->fileName_->setFocus();
        }
    };
    view.focusFileName = [alive] {
        if (alive)
            alive->fileName_->setFocus();
    };
    view.emptyFileName = [alive] {
        if (alive)
            alive->fileName_->clear();
    };
    logic_->setView(std::move(view));
    connect(strip_, &SignInStrip::stateChanged, this, &ImportPriceList::signInChanged);
    FilesBrowser::setReceiver(kPriceListImportCaller, [alive](const QString &path) {
        if (alive) {
            alive->fileName_->setText(path);
            alive->fileName_->selectAll();
            alive->fileName_->setFocus();
        }
    });
    logic_->relock();
    refresh();
}

ImportPriceList::~ImportPriceList()
{
    FilesBrowser::setReceiver(kPriceListImportCaller, {});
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

    frame_ = new QGroupBox(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    auto *frameLayout = new QGridLayout(frame_);
    auto *nameLabel = new QLabel(QStringLiteral("Enter Incoming Filename :"), frame_);
    nameLabel->setObjectName(QStringLiteral("Label2_1"));
    fileName_ = new QLineEdit(frame_);
    fileName_->setObjectName(QStringLiteral("Text1_1"));
    fileName_->setMaxLength(200);
    fileName_->installEventFilter(this);
    picker_ = new QPushButton(QStringLiteral("..."), frame_);
    picker_->setObjectName(QStringLiteral("Command2"));
    picker_->setAutoDefault(false);
    layouts_ = new QComboBox(frame_);
    layouts_->setObjectName(QStringLiteral("Combo1"));
    layouts_->addItems({QLatin1String(kStandardLayout), QLatin1String(kCsvLayout)});
    load_ = new QPushButton(QStringLiteral("&Load"), frame_);
    load_->setObjectName(QStringLiteral("Command5"));
    load_->setAutoDefault(false);
    frameLayout->addWidget(nameLabel, 0, 0);
    frameLayout->addWidget(fileName_, 0, 1, 1, 3);
    frameLayout->addWidget(picker_, 0, 4);
    frameLayout->addWidget(layouts_, 1, 1);
    frameLayout->addWidget(load_, 1, 2);
    progress_ = new QProgressBar(frame_);
    progress_->setObjectName(QStringLiteral("ProgressBar2"));
    frameLayout->addWidget(progress_, 2, 0, 1, 5);
    const char *captions[] = {"Item Code ", "Description ", "Largest Unit ", "Content ", "Smallest Unit "};
    for (int i = 0; i < 5; ++i) {
        auto *caption = new QLabel(QLatin1String(captions[i]), frame_);
        caption->setObjectName(QStringLiteral("SSPanel3_%1").arg(i));
        panels_[size_t(i)] = new QLabel(frame_);
        panels_[size_t(i)]->setObjectName(QStringLiteral("SSPanel3_%1").arg(i + 5));
        panels_[size_t(i)]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        frameLayout->addWidget(caption, 3 + i, 0);
        frameLayout->addWidget(panels_[size_t(i)], 3 + i, 1, 1, 4);
    }
    layout->addWidget(frame_);

    auto *buttons = new QHBoxLayout;
    auto makeButton = [this](const char *text, const char *name) {
        auto *button = new QPushButton(QLatin1String(text), this);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        return button;
    };
    verify_ = makeButton("&Verify Incoming File", "Command4");
    accept_ = makeButton("&Accept Now", "Command3");
    close_ = makeButton("&C l o s e", "Command1");
    buttons->addWidget(verify_);
    buttons->addWidget(accept_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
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
    grid_->setColumnCount(kColumns);
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont bold = grid_->horizontalHeader()->font();
    bold.setBold(true);
    grid_->horizontalHeader()->setFont(bold);
    const QList<GridColumn> columns = gridColumns();
    for (int c = 0; c < kColumns; ++c) {
        grid_->setHorizontalHeaderItem(c, new QTableWidgetItem(columns[c].header));
        grid_->setColumnWidth(c, px(columns[c].twips));
    }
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
    FilesBrowserPath() = fileName_->text().trimmed();
    FilesBrowserCaller() = kPriceListImportCaller;
    const QPointer<ImportPriceList> alive(this);
    co_await ui::gui::openAndAwait(new FilesBrowser(this));
    if (alive)
        fileName_->setFocus();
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
    accept_->setVisible(logic.acceptVisible());
    accept_->setEnabled(logic.acceptVisible());
    setEnabled(logic.windowEnabled());
    progress_->setVisible(logic.progressVisible());
    progress_->setRange(0, std::max(logic.progressMaximum(), 1));
    progress_->setValue(logic.progress());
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
        resize(px(kWidth), px(csv ? kCsvHeight : kStandardHeight));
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
        grid_->setItem(r, 0, cell(row.sequence, columns[0].alignment));
        grid_->setItem(r, 1, cell(row.status, columns[1].alignment));
        grid_->setItem(r, 2, cell(row.itemCode, columns[2].alignment));
        for (int c = 3; c < kColumns; ++c)
            grid_->setItem(r, c, cell(row.numbers.value(c - 3), columns[c].alignment));
    }
    for (int c = 0; c < kColumns; ++c)
        grid_->setItem(int(rows.size()), c, cell(QString(), columns[c].alignment));
}

bool ImportPriceList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fileName_ && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, fileName_, &QLineEdit::selectAll);
    if (watched == fileName_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            logic_->enterInFileName(fileName_->text());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace cc::transfer::gui
