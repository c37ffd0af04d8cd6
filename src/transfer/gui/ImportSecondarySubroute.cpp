#include "transfer/gui/ImportSecondarySubroute.h"

#include "transfer/FilesBrowserPaths.h"
#include "transfer/gui/ImportWindowParts.h"
#include "transfer/gui/SignInStrip.h"
#include "transfer/gui/WindowHeader.h"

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
using namespace subroutetext;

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
    bindFileNameBox(view, fileName_);
    logic_->setView(std::move(view));
    connect(strip_, &SignInStrip::stateChanged, this, &ImportSecondarySubroute::signInChanged);
    receiveInFileNameBox(kSubRouteImportCaller, fileName_);
    refresh();
}

ImportSecondarySubroute::~ImportSecondarySubroute()
{
    releaseFileNameBox(kSubRouteImportCaller);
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

    const ImportFrame parts = addImportFrame(
        this, {"Customer Code ", "Primary SubRoute ", "Salesman Code", "Secondary SubRoute", "System Report"});
    frame_ = parts.frame;
    frame_->setTitle(QLatin1String(kFrame));
    fileName_ = parts.fileName;
    picker_ = parts.picker;
    layouts_ = parts.layouts;
    layouts_->hide();
    load_ = parts.load;
    progress_ = parts.progress;
    panels_ = parts.panels;
    layout->addWidget(frame_);

    const ImportButtons buttons = addImportButtons(this, layout);
    verify_ = buttons.verify;
    accept_ = buttons.accept;
    close_ = buttons.close;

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
    setUpImportGrid(grid_, gridColumns());
    gridLayout->addWidget(grid_);
    layout->addWidget(gridFrame_, 1);

    connect(fileName_, &QLineEdit::textChanged, this, [this] { logic_->fileNameChanged(); });
    connect(picker_, &QPushButton::clicked, this, [this] { openFilesBrowser(); });
    connect(load_, &QPushButton::clicked, this, [this] { logic_->load(fileName_->text()); });
    connect(verify_, &QPushButton::clicked, this, [this] { logic_->verify(); });
    connect(accept_, &QPushButton::clicked, this, [this] { logic_->accept(); });
    connect(close_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

QCoro::Task<> ImportSecondarySubroute::openFilesBrowser()
{
    return openFilesBrowserFor(this, fileName_, kSubRouteImportCaller);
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
    showImportSteps(this, logic, accept_, progress_);
    const SecondarySubRouteImport::Panels &panels = logic.panels();
    const QString values[] = {panels.outlet, panels.primarySubRoute, panels.salesman, panels.secondarySubRoute,
                              panels.report};
    for (int i = 0; i < 5; ++i)
        panels_[size_t(i)]->setText(values[i]);
    grid_->setVisible(logic.gridVisible());
    showGrid();
    if (csv != shownCsv_) {
        shownCsv_ = csv;
        sizeForLayout(this, csv);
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
        setGridRow(grid_, r, columns,
                   QStringList{row.sequence, row.status, row.salesman, row.outlet, row.primarySubRoute} + row.secondary);
    }
    setGridRow(grid_, int(rows.size()), columns, {});
}

bool ImportSecondarySubroute::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fileName_ && fileNameBoxEvent(fileName_, event, [this] { logic_->enterInFileName(fileName_->text()); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

} // namespace cc::transfer::gui
