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

QList<GridColumn> subRouteGridColumns()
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
    : ImportWindow(std::move(signIn), kSubRouteImportCaller, parent),
      logic_(SecondarySubRouteImport::create(strip_->logic(), std::move(services)))
{
    build();
    bindSteps(*logic_, [this] { logic_->enterInFileName(fileName_->text()); });
    refresh();
}

ImportSecondarySubroute::~ImportSecondarySubroute()
{
    logic_->close();
}

void ImportSecondarySubroute::load()
{
    loadHeaderPicture(logo_);
}

void ImportSecondarySubroute::build()
{
    setWindowTitle(QLatin1String(subroutetext::kCaption));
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

    takeFrame(addImportFrame(
        this, {"Customer Code ", "Primary SubRoute ", "Salesman Code", "Secondary SubRoute", "System Report"}));
    frame_->setTitle(QLatin1String(subroutetext::kFrame));
    layouts_->hide();
    layout->addWidget(frame_);
    // On the first layout (locked) the grid frame is hidden: the room the
    // window's height leaves beyond its controls stands here, at the working
    // frame's place, and the buttons and the sample keep to the window's
    // bottom edge, none of them stretched. The grid frame takes all the room
    // with the comma-separated layout.
    layout->addStretch();

    takeButtons(addImportButtons(this, layout));

    addSampleAndGrid(
        layout, QStringLiteral("Seq, Salesman, Outlet, P.SubRoute, SubRoute2, SubRoute3, ... , SubRoute31 (34 values)"),
        QStringLiteral("1, SLS01, OUT0001, SR01, SR07, SR12, \" \", \" \", ... , \" \""), subRouteGridColumns(),
        5, 5);
    sample_->setObjectName(QStringLiteral("Frame2"));
    gridFrame_->setObjectName(QStringLiteral("Frame3"));

    connectImport([this] { logic_->fileNameChanged(); }, [this] { logic_->load(fileName_->text()); },
                  [this] { logic_->verify(); }, [this] { logic_->accept(); });
}

void ImportSecondarySubroute::signedOut()
{
    logic_->relock();
}

void ImportSecondarySubroute::signedIn()
{
    logic_->unlocked();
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
    workingArea_->setVisible(!signedIn);
    const SecondarySubRouteImport::Panels &panels = logic.panels();
    showFrame(logic, signedIn, logic.loadVisible(), logic.verifyVisible(),
              {panels.outlet, panels.primarySubRoute, panels.salesman, panels.secondarySubRoute, panels.report});
    // On the first entry (locked) the grid frame lies below the window: a
    // grid kept from a load before a relock must not hold the window high.
    gridFrame_->setVisible(csv);
    grid_->setVisible(logic.gridVisible());
    const QList<SecondarySubRouteImport::Row> &rows = logic.rows();
    showRows(subRouteGridColumns(), logic.gridChanges(), int(rows.size()), [&rows](int r) {
        const SecondarySubRouteImport::Row &row = rows[r];
        return QStringList{row.sequence, row.status, row.salesman, row.outlet, row.primarySubRoute} + row.secondary;
    }, logic.running());
    sizeFor(csv);
}

} // namespace cc::transfer::gui
