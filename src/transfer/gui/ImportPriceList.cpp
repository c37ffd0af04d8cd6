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
#include <QSizePolicy>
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
    : ImportWindow(std::move(signIn), kPriceListImportCaller, parent),
      logic_(PriceListImport::create(strip_->logic(), std::move(services)))
{
    build();
    bindSteps(*logic_, [this] { logic_->enterInFileName(fileName_->text()); });
    // Opened locked on the first layout: "&Verify Incoming File" shows,
    // disabled; a later relock hides it.
    refresh();
}

ImportPriceList::~ImportPriceList()
{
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

    takeFrame(addImportFrame(this, {"Item Code ", "Description ", "Largest Unit ", "Content ", "Smallest Unit "}));
    // Hidden until the operator signs in, the working frame keeps its room:
    // what shows before the sign-in stands where it stands after it.
    QSizePolicy keepRoom = frame_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    frame_->setSizePolicy(keepRoom);
    layout->addWidget(frame_);
    // On the first layout the sample and the grid are hidden: the room the
    // window's height leaves beyond its controls stands here, under the
    // working frame, and the buttons and the note keep to the window's
    // bottom edge, none of them stretched. The grid frame takes all the room
    // with the comma-separated layout.
    layout->addStretch();

    takeButtons(addImportButtons(this, layout));
    auto *note = new QLabel(QStringLiteral("To use this function, all other KOV modules must be activated. Import wil "
                                           "verify all related-data to be imported"),
                            this);
    note->setObjectName(QStringLiteral("Label11_1"));
    note->setWordWrap(true);
    layout->addWidget(note);

    addSampleAndGrid(layout,
                     QStringLiteral("Seq,   Itemcode  , % Tax,   Price1  ,   Price2  ,   Price3  ,   "
                                    "Price4  ,  Price5  ,   Price6  ,  Price7  ,  Price8  ,   Price9  ,"
                                    "  Price10"),
                     QStringLiteral("1, ITEM001, 10, 15000, 14500, 14000, 13500, 13000, 12500, 12000, "
                                    "11500, 11000, 10500"),
                     gridColumns(), 3, 3);

    connect(internal_, &QCheckBox::toggled, this, [this](bool checked) { logic_->setInternal(checked); });
    connect(layouts_, &QComboBox::currentIndexChanged, this, [this](int index) {
        logic_->setLayout(index == 1 ? PriceListImport::Layout::CommaSeparated : PriceListImport::Layout::Standard);
    });
    connectImport([this] { logic_->fileNameChanged(); }, [this] { logic_->load(fileName_->text()); },
                  [this] { logic_->verify(fileName_->text()); }, [this] { logic_->accept(); });
}

void ImportPriceList::signedOut()
{
    QSignalBlocker block(layouts_);
    layouts_->setCurrentIndex(0);
    logic_->relock();
}

void ImportPriceList::signedIn()
{
    logic_->setLayout(logic_->layout());
}

void ImportPriceList::refresh()
{
    const PriceListImport &logic = *logic_;
    const bool signedIn = strip_->logic()->signedIn();
    const bool csv = logic.layout() == PriceListImport::Layout::CommaSeparated;
    const bool internal = logic.internal();
    setWindowTitle(QLatin1String(internal ? importtext::kInternalCaption : importtext::kCaption));
    frame_->setTitle(QLatin1String(internal ? importtext::kInternalFrame : importtext::kFrame));
    internal_->setEnabled(logic.internalEnabled());
    const PriceListImport::Panels &panels = logic.panels();
    showFrame(logic, signedIn, csv, logic.verifyVisible(),
              {panels.code, panels.description, panels.largestUnit, panels.content, panels.smallestUnit});
    sample_->setVisible(csv);
    gridFrame_->setVisible(csv);
    grid_->setVisible(logic.gridVisible());
    const QList<PriceListImport::Row> &rows = logic.rows();
    showRows(gridColumns(), logic.gridChanges(), int(rows.size()), [&rows](int r) {
        const PriceListImport::Row &row = rows[r];
        return QStringList{row.sequence, row.status, row.itemCode} + row.numbers;
    }, logic.running());
    sizeFor(csv);
}

} // namespace cc::transfer::gui
