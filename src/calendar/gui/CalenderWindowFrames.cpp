// The frames of the calendar window: widgets, their names, captions and
// limits. The handlers are in CalenderWindow.cpp.
#include "calendar/gui/CalenderWindow.h"

#include "calendar/editing/CalendarWindowTexts.h"
#include "calendar/gui/RangeCalendar.h"
#include "calendar/gui/RowSideButtons.h"

#include "platform/settings/Settings.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/gui/PasswordEcho.h"
#include "platform/ui/gui/TextFit.h"
#include "platform/ui/gui/UpperAlphaNumValidator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace cc::calendar::gui {

namespace {

using namespace windowtext;

// Sizes of the original window in points; 96 / 72 pixels each.
constexpr int points(double pt)
{
    // Adding 0.5 before the cast rounds to the nearest pixel, for sizes of zero or more: 13 points
    // give 17.33 and so 17, 28.5 points give 38.
    return static_cast<int>(pt * 96.0 / 72.0 + 0.5);
}

constexpr int kAddressWidth = 15;
constexpr int kPasswordWidth = 8;
constexpr int kLocationWidth = 10;
const auto kLogoFile = "LsPic.G7i";

using ui::gui::UpperAlphaNumValidator;

QLabel *label(const char *text, QWidget *parent, const char *name = nullptr)
{
    auto *l = new QLabel(QLatin1String(text), parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

// Room for `characters` wide characters in a box, and its frame.
int boxWidth(const QWidget &edit, int characters)
{
    constexpr int kFrameAndMargins = 12;
    // Integer arithmetic that multiplies before it divides: with a W 12 pixels wide, 15 characters
    // give 180, four fifths of that is 144, and the frame makes it 156. The font is the one the
    // box has at this moment, so a later change of font does not widen the box.
    return edit.fontMetrics().horizontalAdvance(QString(characters, u'W')) * 4 / 5 + kFrameAndMargins;
}

QLineEdit *box(QWidget *parent, const QString &name, int maxLength, bool password = false, bool centred = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // The limit holds for texts set by code as well as for typing: with a limit of 8, a ninth
    // character is cut off without notice.
    edit->setMaxLength(maxLength);
    // As wide as its longest text, no wider: the window keeps close to its
    // drawn size.
    edit->setFixedWidth(boxWidth(*edit, maxLength));
    if (password)
        ui::gui::echoStars(*edit);
    if (centred)
        edit->setAlignment(Qt::AlignCenter);
    return edit;
}

// The width is fixed at the text's room plus 12 pixels, but not below twice the natural height:
// with a height of 24, a text room of 20 gives 48 and one of 60 gives 72. An empty caption leaves
// the width free, and the caller sets the size itself, as buildCalendarFrame() does for the
// closing buttons.
QPushButton *button(const char *caption, QWidget *parent, const QString &name)
{
    auto *b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(name);
    // In a dialog, Enter pressed in a text box clicks an auto-default button; with this switched
    // off, Enter there starts none of these buttons.
    b->setAutoDefault(false);
    // The style's least button width is wider than short captions need.
    if (!b->text().isEmpty())
        b->setFixedWidth(std::max(ui::gui::textRoom(*b).width() + 12, b->sizeHint().height() * 2));
    return b;
}

void bold(QWidget *widget)
{
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

QTableWidgetItem *headerItem(const QString &text, bool boldText)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    // Enabled but neither selectable nor editable: the cell keeps its normal colours and still
    // reports double-clicks, yet does not join the selection.
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(QPalette().brush(QPalette::Button));
    if (boldText) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    return item;
}

} // namespace

// Makes the widgets frame by frame and then adjusts them in passes over all layouts and text
// boxes. The passes find only what already exists, so a new frame has to be built above them. The
// loop over the layouts also reads monthView_, which buildCalendarFrame() sets.
void CalenderWindow::build()
{
    setObjectName(QStringLiteral("Calender"));
    setWindowTitle(QLatin1String(kCaption));
    // With CustomizeWindowHint the title bar carries only what is named here: a title, without
    // system menu or close box.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *root = new QVBoxLayout(this);
    root->addWidget(buildTopRow());
    auto *middle = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(buildSetupFrame());
    left->addWidget(buildModuleMapFrame());
    middle->addLayout(left);
    middle->addWidget(buildCalendarFrame(), 0, Qt::AlignTop);
    root->addLayout(middle);
    root->addWidget(buildBottomRow());
    // Close spacing: the window was drawn for smaller fonts.
    for (QLayout *each : findChildren<QLayout *>()) {
        if (monthView_->isAncestorOf(each->parentWidget()) || each->parentWidget() == monthView_)
            continue;  // the month calendar's own inside
        each->setContentsMargins(3, 3, 3, 3);
        // A grid whose two spacings differ reports -1 here, so the module map, with its vertical
        // spacing of 1, keeps its own spacings.
        if (each->spacing() > 3)
            each->setSpacing(3);
    }
    // Has to follow the loop, which finds the root layout too and gives it margins of 3.
    root->setContentsMargins(6, 6, 6, 6);
    // The window is held at its layout's size hint: the operator cannot resize it, and it adapts
    // by itself when a hidden widget is shown.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Runs last so that the boxes of all frames exist. The search goes through all levels, so it
    // also reaches the text box inside the month calendar's year field, and the window's event
    // filter sees that one's events too.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->installEventFilter(this);
}

QWidget *CalenderWindow::buildTopRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    exit_ = button(kExitButton, row, QStringLiteral("Command1"));
    saveExit_ = button(kSaveExitButton, row, QStringLiteral("Command2"));
    auto *banner = label("ZUK(R) System - Local Calender Setting", row, "SSPanel2");
    banner->setFrameShape(QFrame::Panel);
    banner->setFrameShadow(QFrame::Raised);
    banner->setAlignment(Qt::AlignCenter);
    bold(banner);
    auto *logo = label("", row, "Picture1");
    logo->setToolTip(QStringLiteral("Vuver-Uveru zuvaviv"));
    logo->setFixedSize(points(60), points(30));
    // An image that is missing or unreadable gives a null pixmap; the label then stays blank but
    // keeps its 80 by 40 pixels, so the row does not shift. Scaling keeps the proportions: a
    // square image becomes 40 by 40.
    const QPixmap picture(QDir(settings::Settings::programFolder()).filePath(QLatin1String(kLogoFile)));
    if (!picture.isNull())
        logo->setPixmap(picture.scaled(logo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    layout->addWidget(exit_);
    layout->addWidget(saveExit_);
    layout->addWidget(banner, 1);
    layout->addWidget(logo);
    connect(exit_, &QPushButton::clicked, this, [this] { exitClicked(); });
    connect(saveExit_, &QPushButton::clicked, this, [this] { saveExitClicked(); });
    return row;
}

QGroupBox *CalenderWindow::buildSetupFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("COMPUTER SETUP"), this);
    auto *layout = new QGridLayout(frame);
    // Both option buttons have this frame as parent, so Qt makes them exclude each other without a
    // button group.
    serverOption_ = new QRadioButton(QStringLiteral("As &Server"), frame);
    serverOption_->setObjectName(QStringLiteral("Option1"));
    workStationOption_ = new QRadioButton(QStringLiteral("As &Work-Station"), frame);
    workStationOption_->setObjectName(QStringLiteral("Option2"));
    workStationOption_->hide();
    layout->addWidget(serverOption_, 0, 0, 1, 2);
    layout->addWidget(workStationOption_, 0, 2, 1, 2);

    address_ = box(frame, QStringLiteral("Text1"), kAddressWidth, false, true);
    layout->addWidget(label("Info-Center Address :", frame), 1, 0);
    layout->addWidget(address_, 1, 1);
    module_ = new QComboBox(frame);
    module_->setObjectName(QStringLiteral("Combo2"));
    // The list is filled in the order of modules(), so the index that moduleChosen() receives is a
    // position in modules().
    for (const ModuleInfo &info : modules())
        module_->addItem(QLatin1String(info.listText));
    layout->addWidget(label("Module", frame), 1, 2);
    layout->addWidget(module_, 1, 3);

    loginPassword_ = box(frame, QStringLiteral("Text3"), kPasswordWidth, true);
    layout->addWidget(label("Login Password :", frame), 2, 0);
    layout->addWidget(loginPassword_, 2, 1);
    pingInfoCenter_ = button("&Ping", frame, QStringLiteral("Command3"));
    layout->addWidget(pingInfoCenter_, 2, 2);
    infoCenterResult_ = label("", frame, "Label8");
    layout->addWidget(infoCenterResult_, 2, 3);

    weeklyClosing_ = new QCheckBox(QStringLiteral("&Weekly Closing instead of Monthly Closing"), frame);
    weeklyClosing_->setObjectName(QStringLiteral("Check2"));
    weeklyClosing_->hide();
    layout->addWidget(weeklyClosing_, 3, 0, 1, 4);
    layout->addWidget(buildRegistrationFrame(), 4, 0, 1, 4);

    // The clicked signal, like activated on the lists, comes from the operator's action and not
    // from setChecked() or setCurrentIndex(), so code can set these widgets without starting the
    // handlers.
    connect(serverOption_, &QRadioButton::clicked, this, [this] { serverChosen(); });
    connect(workStationOption_, &QRadioButton::clicked, this, [this] { workStationChosen(); });
    connect(module_, &QComboBox::activated, this, &CalenderWindow::moduleChosen);
    connect(pingInfoCenter_, &QPushButton::clicked, this, [this] { pingInfoCenter(); });
    connect(weeklyClosing_, &QCheckBox::clicked, this, [this](bool ticked) { weeklyClosingChosen(ticked); });
    return frame;
}

QGroupBox *CalenderWindow::buildRegistrationFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("WORK STATION REGISTRATION"), this);
    auto *layout = new QGridLayout(frame);
    workStationName_ = box(frame, QStringLiteral("Text2"), kWorkStationNameWidth);
    // The validator is made a child of the box and is deleted with it; setValidator() alone would
    // not take ownership.
    workStationName_->setValidator(new UpperAlphaNumValidator(workStationName_));
    workStationPassword_ = box(frame, QStringLiteral("Text4"), kPasswordWidth, true);
    addWorkStation_ = button("&Add New", frame, QStringLiteral("Command4"));
    removeWorkStation_ = button("Re&move", frame, QStringLiteral("Command5"));
    workStations_ = new QComboBox(frame);
    workStations_->setObjectName(QStringLiteral("Combo1"));
    // The ampersand in a label works as a shortcut only through a buddy: Alt+R puts the focus in
    // the list of work-stations.
    auto *listLabel = label("&Registered Work-Station Name :", frame);
    listLabel->setBuddy(workStations_);
    layout->addWidget(label("Work-Station Name  :", frame), 0, 0);
    layout->addWidget(workStationName_, 0, 1);
    layout->addWidget(addWorkStation_, 0, 2);
    layout->addWidget(label("Password  :", frame), 1, 0);
    layout->addWidget(workStationPassword_, 1, 1);
    layout->addWidget(removeWorkStation_, 1, 2);
    layout->addWidget(listLabel, 2, 0);
    layout->addWidget(workStations_, 2, 1, 1, 2);

    connect(addWorkStation_, &QPushButton::clicked, this, [this] { addWorkStationClicked(); });
    connect(removeWorkStation_, &QPushButton::clicked, this, [this] { removeWorkStationClicked(); });
    // The position in the list is passed on as the index in moduleMap_, so the list has to be
    // filled in the same order.
    connect(workStations_, &QComboBox::activated, this, [this](int index) {
        moduleMap_.selectWorkStation(index);
        showWorkStations();
    });
    return frame;
}

QGroupBox *CalenderWindow::buildModuleMapFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("ZUK(R) System - MODULE MAP"), this);
    auto *layout = new QGridLayout(frame);
    layout->setVerticalSpacing(1);
    const char *headings[] = {"Module Installed", "TCP / IP", "Password", "Ping", "Result"};
    for (int column = 0; column < 5; ++column) {
        QLabel *heading = label(headings[column], frame);
        bold(heading);
        layout->addWidget(heading, 0, column, Qt::AlignCenter);
    }
    // k numbers the module everywhere: in modules(), in the widget arrays, in the entries of
    // moduleMap_ and in the object names. Only the grid row is one higher, as the headings take
    // row 0: module 2 stands in row 3 with Text5_2 and Command6_2.
    for (int k = 0; k < kModuleCount; ++k) {
        const auto index = static_cast<std::size_t>(k);
        const int row = k + 1;
        layout->addWidget(label(modules()[index].caption, frame), row, 0);
        mapAddress_[index] = box(frame, QStringLiteral("Text5_%1").arg(k), kAddressWidth, false, true);
        mapPassword_[index] = box(frame, QStringLiteral("Text6_%1").arg(k), kPasswordWidth, true);
        mapPing_[index] = button("Ping", frame, QStringLiteral("Command6_%1").arg(k));
        mapResult_[index] = label(kPingNotTried, frame);
        mapResult_[index]->setObjectName(QStringLiteral("Label24_%1").arg(k));
        mapResult_[index]->setMinimumWidth(points(36));
        layout->addWidget(mapAddress_[index], row, 1);
        layout->addWidget(mapPassword_[index], row, 2);
        layout->addWidget(mapPing_[index], row, 3);
        layout->addWidget(mapResult_[index], row, 4);
        // Typed text goes into moduleMap_ at each change, so no separate step has to gather it
        // from the boxes. textEdited is silent on setText(), so filling a box from an entry does
        // not write the entry again. The entry is looked up by index each time, so no reference to
        // it is kept between edits.
        connect(mapAddress_[index], &QLineEdit::textEdited, this,
                [this, index](const QString &text) { moduleMap_.entries()[index].address = text; });
        connect(mapPassword_[index], &QLineEdit::textEdited, this,
                [this, index](const QString &text) { moduleMap_.entries()[index].password = text; });
        connect(mapPing_[index], &QPushButton::clicked, this, [this, k] { pingModule(k); });
    }
    return frame;
}

QGroupBox *CalenderWindow::buildCalendarFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("CALENDER SYSTEM SETUP"), this);
    auto *layout = new QVBoxLayout(frame);

    auto *chooser = new QGroupBox(QStringLiteral("International Calender - Choose Date :"), frame);
    auto *chooserLayout = new QVBoxLayout(chooser);
    monthView_ = new RangeCalendar(chooser);
    monthView_->setObjectName(QStringLiteral("MonthView1"));
    chooserLayout->addWidget(monthView_);
    layout->addWidget(chooser);

    auto *period = new QGroupBox(QStringLiteral("Set Your Local Period"), frame);
    auto *periodLayout = new QGridLayout(period);
    auto *weekRow = new QHBoxLayout;
    weekRow->addWidget(label("International Week is", period, "Label4"));
    internationalWeek_ = label("", period, "Label10");
    bold(internationalWeek_);
    weekRow->addWidget(internationalWeek_);
    weekRow->addStretch();
    periodLayout->addLayout(weekRow, 0, 0, 1, 2);

    // Row 0 serves as the heading, as the table's own headers are hidden below; week r therefore
    // lies in row r, from 1 to kGridWeeks.
    grid_ = new QTableWidget(kGridWeeks + 1, 3, period);
    grid_->setObjectName(QStringLiteral("Flex1"));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Drawn 13 points high; higher where the font needs it.
    const int rowHeight = std::max(points(13), grid_->fontMetrics().height() + 4);
    const int headerHeight = std::max(points(15), grid_->fontMetrics().height() + 6);
    grid_->setColumnWidth(0, points(28.5) + 10);
    grid_->setColumnWidth(1, points(58.5) + 8);
    grid_->setColumnWidth(2, points(58.5) + 8);
    grid_->setRowHeight(0, headerHeight);
    grid_->setItem(0, 0, headerItem(QLatin1String(kGridWeek), true));
    grid_->setItem(0, 1, headerItem(QLatin1String(kGridFrom), true));
    grid_->setItem(0, 2, headerItem(QLatin1String(kGridTo), true));
    // Only the first column gets items here; in the other two, item() returns nullptr until
    // something sets them.
    for (int r = 1; r <= kGridWeeks; ++r) {
        grid_->setRowHeight(r, rowHeight);
        grid_->setItem(r, 0, headerItem(WeekGrid::rowHeading(r), false));
    }
    // The frame is counted once on each side: columns of 48, 86 and 86 pixels with a frame of 1
    // give a width of 222.
    const int frameWidth = 2 * grid_->frameWidth();
    grid_->setFixedSize(grid_->columnWidth(0) + grid_->columnWidth(1) + grid_->columnWidth(2) + frameWidth,
                        headerHeight + kGridWeeks * rowHeight + frameWidth);
    periodLayout->addWidget(label("Double-Click Table to Accept Chosen-Date", period, "Label7"), 1, 0);
    periodLayout->addWidget(label("Click Closing Week Here", period, "Label6"), 1, 1);
    periodLayout->addWidget(grid_, 2, 0);

    // Element i stands beside row i + 1, wherever the grid draws that row.
    auto *buttons = new RowSideButtons(*grid_, period);
    for (int i = 0; i < kGridWeeks; ++i) {
        auto *panel = button("", buttons, QStringLiteral("SSPanel1_%1").arg(i));
        // Set before add(), since the column of buttons takes its width from its widest button.
        // The height equals the row's, so neighbouring buttons meet without overlapping.
        panel->setFixedSize(points(30), rowHeight);
        panel->setCheckable(true);  // the window sets its state after every click
        buttons->add(i + 1, panel);
        closingButtons_[static_cast<std::size_t>(i)] = panel;
        connect(panel, &QPushButton::clicked, this, [this, i] { closingButtonClicked(i); });
    }
    periodLayout->addWidget(buttons, 2, 1, Qt::AlignLeft | Qt::AlignTop);

    auto *today = new QGroupBox(QStringLiteral("Today Local Calender"), period);
    auto *todayLayout = new QGridLayout(today);
    todayLayout->addWidget(label("Local Periode : ", today, "Label14"), 0, 0);
    periodLabel_ = label("", today, "Label15");
    todayLayout->addWidget(periodLabel_, 0, 1);
    todayLayout->addWidget(label("Local Week : ", today, "Label16"), 1, 0);
    todayWeek_ = label("", today, "Label13");
    todayLayout->addWidget(todayWeek_, 1, 1);
    for (QLabel *number : {periodLabel_, todayWeek_})
        bold(number);
    periodLayout->addWidget(today, 3, 0, 1, 2);
    layout->addWidget(period);

    // This signal comes whenever the shown page changes, also when setRange() selects a start in
    // another month, so shownMonthChanged() can run without the operator turning a page.
    connect(monthView_, &QCalendarWidget::currentPageChanged, this,
            [this](int year, int month) { shownMonthChanged(year, month); });
    // The heading cells are enabled, so a double-click on them arrives too, as row 0.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { gridDoubleClicked(row); });
    return frame;
}

QWidget *CalenderWindow::buildBottomRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    bypass_ = new QCheckBox(QStringLiteral("Bypass Server Login-Password"), row);
    bypass_->setObjectName(QStringLiteral("Check11"));
    location_ = box(row, QStringLiteral("Text7"), kLocationWidth, false, true);
    location_->setValidator(new UpperAlphaNumValidator(location_));
    closingPanel_ = label("Closing Week", row, "SSPanel3");
    closingPanel_->setFrameShape(QFrame::Panel);
    closingPanel_->setFrameShadow(QFrame::Sunken);
    // A hidden widget takes no room in the layout, so the location box stands at the right edge
    // until the panel is shown.
    closingPanel_->hide();
    layout->addWidget(bypass_);
    layout->addStretch();
    layout->addWidget(label("Please enter your Location Name : ", row));
    layout->addWidget(location_);
    layout->addWidget(closingPanel_);
    connect(bypass_, &QCheckBox::clicked, this, [this](bool ticked) { bypassChosen(ticked); });
    return row;
}

} // namespace cc::calendar::gui
