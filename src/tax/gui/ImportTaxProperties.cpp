#include "tax/gui/ImportTaxProperties.h"

#include "platform/registry/RegionalSettings.h"
#include "platform/ui/gui/ImportFileNameBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cc::tax::gui {

namespace {

using namespace importtext;

constexpr int kColumns = 10;

// Column headers and widths (1/1440 inch).
struct GridColumn {
    const char *header;
    int twips;
};
constexpr GridColumn kGrid[kColumns] = {
    {"Seq", 960},        {"Verified", 960},    {"Customer Code (Key 1)", 2100}, {"Customer Name", 1905},
    {"Address1", 1635},  {"Address2", 3630},   {"City", 1185},                  {"Region", 900},
    {"Country", 1290},   {"Zip", 1350},
};

int px(int twips)
{
    return twips / 15;
}

QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

ImportTaxProperties::ImportTaxProperties(TaxPropertiesImport::Services services, QWidget *parent)
    : QDialog(parent), logic_(TaxPropertiesImport::create(std::move(services)))
{
    build();
    auto *keys = new ui::gui::ImportFileNameBox(
        fileName_, [this] { logic_->escPressed(); }, [this] { startSearch(); },
        [] { cc::registry::EnsureRegionalSettings(); });
    TaxPropertiesImport::View view = keys->view(this, [this] { refresh(); });
    logic_->setView(std::move(view));
    refresh();
}

ImportTaxProperties::~ImportTaxProperties()
{
    logic_->close();
}

void ImportTaxProperties::load()
{
    const QPixmap logo(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("LsPic.G7i")));
    if (!logo.isNull())
        logo_->setPixmap(logo);
    logic_->load();
    refresh();
}

void ImportTaxProperties::build()
{
    setWindowTitle(QLatin1String(kCaption));
    auto *layout = new QVBoxLayout(this);

    auto *strip = new QHBoxLayout;
    auto makeButton = [this](const char *text, const char *name) {
        auto *button = new QPushButton(QLatin1String(text), this);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        return button;
    };
    close_ = makeButton("&C l o s e", "Command1");
    accept_ = makeButton("&Accept Result", "Command3");
    verify_ = makeButton("&Verify Incoming File", "Command2");
    auto *expert = new QLabel(QStringLiteral("Only for Expert Person"), this);
    expert->setObjectName(QStringLiteral("SSPanel2"));
    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("Picture1"));
    strip->addWidget(logo_);
    strip->addWidget(close_);
    strip->addWidget(accept_);
    strip->addWidget(verify_);
    strip->addWidget(expert, 1);
    layout->addLayout(strip);

    auto *sample = new QGroupBox(QStringLiteral("Incoming 'Comma-Delimited' ( *.csv format) File - Sample Structure"), this);
    auto *sampleLayout = new QVBoxLayout(sample);
    sampleLayout->addWidget(new QLabel(
        QStringLiteral("Incoming File must be in csv format with comma's delimiter which is contained as follows :"),
        sample));
    sampleLayout->addWidget(new QLabel(QStringLiteral("Field Sample : Seq #, CustomerCode, CustomerName, Address1, "
                                                      "Address2, City      , Region        , Country    , ZipCode"),
                                       sample));
    sampleLayout->addWidget(new QLabel(QStringLiteral("Expression Sample : 1 , C000123 , Sumber Rejeki , Jl. Merdeka 10 "
                                                      ", Blok A , Bandung , Jawa Barat , Indonesia , 40111"),
                                       sample));
    layout->addWidget(sample);

    auto *nameRow = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Please Enter Your File Name :"), this);
    label->setObjectName(QStringLiteral("Label4"));
    fileName_ = new QLineEdit(this);
    fileName_->setObjectName(QStringLiteral("Text1"));
    search_ = makeButton("&Search", "Command4");
    nameRow->addWidget(label);
    nameRow->addWidget(fileName_, 1);
    nameRow->addWidget(search_);
    layout->addLayout(nameRow);

    auto *gridFrame = new QGroupBox(QStringLiteral("Content of Your File looks like below"), this);
    auto *gridLayout = new QVBoxLayout(gridFrame);
    grid_ = new QTableWidget(gridFrame);
    grid_->setObjectName(QStringLiteral("Flex1"));
    grid_->setColumnCount(kColumns);
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    QFont bold = grid_->horizontalHeader()->font();
    bold.setBold(true);
    grid_->horizontalHeader()->setFont(bold);
    for (int c = 0; c < kColumns; ++c) {
        grid_->setHorizontalHeaderItem(c, new QTableWidgetItem(QLatin1String(kGrid[c].header)));
        grid_->setColumnWidth(c, px(kGrid[c].twips));
    }
    gridLayout->addWidget(grid_);
    layout->addWidget(gridFrame, 1);

    auto *status = new QHBoxLayout;
    auto panel = [this](const QString &text, const char *name) {
        auto *p = new QLabel(text, this);
        p->setObjectName(QLatin1String(name));
        p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return p;
    };
    status->addWidget(panel(QStringLiteral("Start Sequence"), "SSPanel3_0"));
    startValue_ = panel(QString(), "SSPanel3_1");
    status->addWidget(startValue_);
    status->addWidget(panel(QStringLiteral("End Sequence"), "SSPanel3_2"));
    endValue_ = panel(QString(), "SSPanel3_3");
    status->addWidget(endValue_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    status->addWidget(progress_, 1);
    layout->addLayout(status);
    escStrip_ = panel(QStringLiteral("Press 'ESC' key to interrupt this process"), "SSPanel4");
    layout->addWidget(escStrip_);

    resize(px(11000), px(7500));

    connect(search_, &QPushButton::clicked, this, &ImportTaxProperties::startSearch);
    connect(verify_, &QPushButton::clicked, this, [this] { logic_->verify(); });
    connect(accept_, &QPushButton::clicked, this, [this] { logic_->accept(); });
    connect(close_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(fileName_, &QLineEdit::textChanged, this, [this] { logic_->fileNameChanged(); });
}

void ImportTaxProperties::startSearch()
{
    logic_->search(fileName_->text());
}

void ImportTaxProperties::showGrid()
{
    const QList<TaxPropertiesImport::Row> &rows = logic_->rows();
    // The header, the records and one empty row after them.
    grid_->setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        const TaxPropertiesImport::Row &row = rows[r];
        grid_->setItem(r, 0, cell(row.sequence, Qt::AlignRight));
        grid_->setItem(r, 1, cell(row.status, Qt::AlignHCenter));
        for (int c = 0; c < 8; ++c)
            grid_->setItem(r, c + 2, cell(row.cells.value(c), Qt::AlignHCenter));
    }
    for (int c = 0; c < kColumns; ++c)
        grid_->setItem(int(rows.size()), c, cell(QString(), Qt::AlignHCenter));
    if (logic_->currentRow() > 0 && logic_->currentRow() <= grid_->rowCount())
        grid_->setCurrentCell(logic_->currentRow() - 1, 2);
}

void ImportTaxProperties::refresh()
{
    const TaxPropertiesImport &logic = *logic_;
    verify_->setEnabled(logic.verifyEnabled());
    accept_->setEnabled(logic.acceptEnabled());
    grid_->parentWidget()->setVisible(logic.gridVisible());
    grid_->setEnabled(logic.gridEnabled());
    if (logic.gridVisible())
        showGrid();
    else
        grid_->setRowCount(0);
    startValue_->setText(logic.startSequence());
    endValue_->setText(logic.endSequence());
    progress_->setRange(0, logic.progressMaximum());
    progress_->setValue(logic.progress());
    escStrip_->setVisible(logic.escStripVisible());
}

void ImportTaxProperties::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the window: only Close and the close box do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ImportTaxProperties::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fileName_->setFocus();
}

void ImportTaxProperties::closeEvent(QCloseEvent *event)
{
    logic_->close();
    QDialog::closeEvent(event);
}

void ImportTaxProperties::done(int result)
{
    logic_->close();
    QDialog::done(result);
}

} // namespace cc::tax::gui
