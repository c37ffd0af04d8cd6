#include "transfer/gui/ImportSecondarySubroute.h"

#include "platform/ui/gui/AwaitedDialog.h"
#include "transfer/FilesBrowserPaths.h"
#include "transfer/gui/FilesBrowser.h"
#include "transfer/gui/SignInStrip.h"
#include "transfer/gui/WindowHeader.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace cc::transfer::gui {

namespace {

using namespace subroutetext;

constexpr int kColumns = 35;
constexpr int kFirstSecondaryColumn = 5;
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
                              {QStringLiteral("Salesman (Key)"), 1470, Qt::AlignHCenter},
                              {QStringLiteral("Outlet (Key)"), 1470, Qt::AlignHCenter},
                              {QStringLiteral("P.SubRoute (Key)"), 1570, Qt::AlignHCenter}};
    for (int k = 2; k <= 31; ++k)
        columns.append({QStringLiteral("SubRoute%1").arg(k), 1500, Qt::AlignHCenter});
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

ImportSecondarySubroute::ImportSecondarySubroute(OperatorSignIn::Services signIn,
                                                 SecondarySubRouteImport::Services services, QWidget *parent)
    : QDialog(parent)
{
    strip_ = new SignInStrip(std::move(signIn), this);
    logic_ = SecondarySubRouteImport::create(strip_->logic(), std::move(services));
    build();
    const QPointer<ImportSecondarySubroute> alive(this);
    SecondarySubRouteImport::View view;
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
    connect(strip_, &SignInStrip::stateChanged, this, &ImportSecondarySubroute::signInChanged);
    FilesBrowser::setReceiver(kSubRouteImportCaller, [alive](const QString &path) {
        if (alive) {
            alive->fileName_->setText(path);
            alive->fileName_->selectAll();
            alive->fileName_->setFocus();
        }
    });
    refresh();
}

ImportSecondarySubroute::~ImportSecondarySubroute()
{
    FilesBrowser::setReceiver(kSubRouteImportCaller, {});
    logic_->close();
}

void ImportSecondarySubroute::load()
{
    loadHeaderPicture(logo_);
}

void ImportSecondarySubroute::build()
{
    setWindowTitle(QLatin1String(kCaption));
    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("Picture1"));
    auto *closedCaption = new QLabel(QLatin1String(kAllClosed), this);
    closedCaption->setObjectName(QStringLiteral("SSPanel5"));
    header->addWidget(logo_);
    header->addWidget(closedCaption, 1);
    layout->addLayout(header);
    layout->addWidget(strip_);
    auto *note = new QLabel(QStringLiteral("To use this function, all other KOV modules must be activated. Import wil "
                                           "verify all related-data to be imported"),
                            this);
    note->setObjectName(QStringLiteral("Label11_1"));
    note->setWordWrap(true);
    layout->addWidget(note);

    workingArea_ = new QLabel(QLatin1String(kWorkingArea), this);
    workingArea_->setObjectName(QStringLiteral("SSPanel4_1"));
    workingArea_->setAlignment(Qt::AlignCenter);
    workingArea_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    layout->addWidget(workingArea_);

    frame_ = new QGroupBox(QLatin1String(kFrame), this);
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
    layouts_->hide();
    load_ = new QPushButton(QStringLiteral("&Load"), frame_);
    load_->setObjectName(QStringLiteral("Command5"));
    load_->setAutoDefault(false);
    frameLayout->addWidget(nameLabel, 0, 0);
    frameLayout->addWidget(fileName_, 0, 1, 1, 3);
    frameLayout->addWidget(picker_, 0, 4);
    frameLayout->addWidget(load_, 1, 1);
    progress_ = new QProgressBar(frame_);
    progress_->setObjectName(QStringLiteral("ProgressBar2"));
    frameLayout->addWidget(progress_, 2, 0, 1, 5);
    const char *captions[] = {"Customer Code ", "Primary SubRoute ", "Salesman Code", "Secondary SubRoute",
                              "System Report"};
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

    sample_ = new QGroupBox(QStringLiteral("Sample Format for Comma's Deliimiter (.cvs)"), this);
    sample_->setObjectName(QStringLiteral("Frame2"));
    auto *sampleLayout = new QVBoxLayout(sample_);
    sampleLayout->addWidget(new QLabel(
        QStringLiteral("Seq, Salesman, Outlet, P.SubRoute, SubRoute2, SubRoute3, ... , SubRoute31 (34 values)"),
        sample_));
    sampleLayout->addWidget(new QLabel(QStringLiteral("1, SLS01, OUT0001, SR01, SR07, SR12, \" \", \" \", ... , \" \""),
                                       sample_));
    layout->addWidget(sample_);

    gridFrame_ = new QGroupBox(QStringLiteral("Content of Your File looks like below"), this);
    gridFrame_->setObjectName(QStringLiteral("Frame3"));
    auto *gridLayout = new QVBoxLayout(gridFrame_);
    grid_ = new QTableWidget(gridFrame_);
    grid_->setObjectName(QStringLiteral("Flex1"));
    buildGrid();
    gridLayout->addWidget(grid_);
    layout->addWidget(gridFrame_, 1);

    connect(fileName_, &QLineEdit::textChanged, this, [this] { logic_->fileNameChanged(); });
    connect(picker_, &QPushButton::clicked, this, [this] { openFilesBrowser(); });
    connect(load_, &QPushButton::clicked, this, [this] { logic_->load(fileName_->text()); });
    connect(verify_, &QPushButton::clicked, this, [this] { logic_->verify(); });
    connect(accept_, &QPushButton::clicked, this, [this] { logic_->accept(); });
    connect(close_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

void ImportSecondarySubroute::buildGrid()
{
    grid_->setColumnCount(kColumns);
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont bold = grid_->horizontalHeader()->font();
    bold.setBold(true);
    grid_->horizontalHeader()->setFont(bold);
    const QList<GridColumn> columns = gridColumns();
    for (int c = 0; c < kColumns; ++c) {
        auto *header = new QTableWidgetItem(columns[c].header);
        header->setTextAlignment(columns[c].alignment | Qt::AlignVCenter);
        grid_->setHorizontalHeaderItem(c, header);
        grid_->setColumnWidth(c, px(columns[c].twips));
    }
}

QCoro::Task<> ImportSecondarySubroute::openFilesBrowser()
{
    FilesBrowserPath() = fileName_->text().trimmed();
    FilesBrowserCaller() = kSubRouteImportCaller;
    const QPointer<ImportSecondarySubroute> alive(this);
    co_await ui::gui::openAndAwait(new FilesBrowser(this));
    if (alive)
        fileName_->setFocus();
}

void ImportSecondarySubroute::signInChanged()
{
    const bool signedIn = strip_->logic()->signedIn();
    if (!signedIn && wasSignedIn_)
        logic_->relock();
    if (signedIn && !wasSignedIn_) {
        logic_->unlocked();
        fileName_->setFocus();
    }
    wasSignedIn_ = signedIn;
    refresh();
}

void ImportSecondarySubroute::refresh()
{
    const SecondarySubRouteImport &logic = *logic_;
    const bool signedIn = strip_->logic()->signedIn();
    const bool csv = logic.layout() == SecondarySubRouteImport::Layout::CommaSeparated;
    {
        const QSignalBlocker block(layouts_);
        layouts_->setCurrentIndex(csv ? 1 : 0);
    }
    frame_->setVisible(signedIn);
    frame_->setEnabled(signedIn);
    workingArea_->setVisible(!signedIn);
    fileName_->setEnabled(signedIn);
    layouts_->setEnabled(signedIn);
    load_->setVisible(logic.loadVisible());
    verify_->setVisible(logic.verifyVisible());
    verify_->setEnabled(signedIn);
    accept_->setVisible(logic.acceptVisible());
    accept_->setEnabled(logic.acceptVisible());
    setEnabled(logic.windowEnabled());
    progress_->setVisible(logic.progressVisible());
    progress_->setRange(0, std::max(logic.progressMaximum(), 1));
    progress_->setValue(logic.progress());
    const SecondarySubRouteImport::Panels &panels = logic.panels();
    const QString values[] = {panels.outlet, panels.primarySubRoute, panels.salesman, panels.secondarySubRoute,
                              panels.report};
    for (int i = 0; i < 5; ++i)
        panels_[size_t(i)]->setText(values[i]);
    grid_->setVisible(logic.gridVisible());
    showGrid();
    if (csv != shownCsv_) {
        shownCsv_ = csv;
        resize(px(kWidth), px(csv ? kCsvHeight : kStandardHeight));
    }
}

void ImportSecondarySubroute::showGrid()
{
    const QList<SecondarySubRouteImport::Row> &rows = logic_->rows();
    const QList<GridColumn> columns = gridColumns();
    // The records and one empty row after them.
    grid_->setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        const SecondarySubRouteImport::Row &row = rows[r];
        const QString values[] = {row.sequence, row.status, row.salesman, row.outlet, row.primarySubRoute};
        for (int c = 0; c < kFirstSecondaryColumn; ++c)
            grid_->setItem(r, c, cell(values[c], columns[c].alignment));
        for (int c = kFirstSecondaryColumn; c < kColumns; ++c)
            grid_->setItem(r, c, cell(row.secondary.value(c - kFirstSecondaryColumn), columns[c].alignment));
    }
    for (int c = 0; c < kColumns; ++c)
        grid_->setItem(int(rows.size()), c, cell(QString(), columns[c].alignment));
}

bool ImportSecondarySubroute::eventFilter(QObject *watched, QEvent *event)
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
