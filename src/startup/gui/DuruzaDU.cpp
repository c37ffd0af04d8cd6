/*
 * Puts the server's main window on screen as the face of MainWindowLogic. Menu entries, header
 * clicks and the close button are passed to logic_, which calls back to open windows, block input
 * or end the program, and whose status row is drawn here. The constructor creates logic_ first,
 * since the status row and its signals come from it, then the menus and the widgets. Several
 * methods are coroutines that can outlast a window, so they hold QPointers and test them after a
 * wait. Closing takes two passes through closeEvent, and the destructor takes the child windows
 * down before logic_.
 */
#include "startup/gui/DuruzaDU.h"

#include "calendar/editing/CalendarSave.h"
#include "calendar/year/CalendarState.h"
#include "calendar/gui/CalenderWindow.h"
#include "credit/gui/RecalculateCreditRemaining.h"
#include "db/CurrentPeriod.h"
#include "db/gui/BackUpRestoreWindow.h"
#include "master/customers/CustomerImport.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/gui/TextFit.h"
#include "startup/SetupFiles.h"
#include "startup/StartUpSequence.h"
#include "startup/StartValues.h"
#include "startup/gui/AutoStartSettingWindow.h"
#include "platform/ui/gui/AwaitedDialog.h"
#include "startup/gui/MultiMessage.h"
#include "startup/gui/Twips.h"
#include "tax/gui/ImportTaxProperties.h"
#include "transfer/LocalSignInUsers.h"
#include "transfer/gui/DataImportFacility.h"
#include "transfer/gui/ExportPriceList.h"
#include "transfer/gui/ImportPriceList.h"
#include "transfer/gui/ImportSecondarySubroute.h"
#include "platform/registry/RegionalSettings.h"
#include "startup/PasswordDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>

#include <algorithm>

namespace cc::startup::gui {

namespace {

constexpr int kMaxWidthTwips = 12000;
constexpr int kMaxHeightTwips = 8820;
constexpr int kCalendarLeftUnsaved = 5;
const QColor kDarkRed(192, 0, 0);

// A raised, centred label for the header, the status row and the banner. Without
// autoFillBackground the dark red that showPanel puts in the palette would not be painted.
QLabel *panel(QWidget *parent, const QString &text, const QRect &where, const char *name = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Raised);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(where);
    label->setAutoFillBackground(true);
    if (name)
        label->setObjectName(QLatin1String(name));
    return label;
}

void bold(QWidget *widget, qreal points)
{
    QFont font = widget->font();
    font.setBold(true);
    font.setPointSizeF(points);
    widget->setFont(font);
}

// A picture that is missing or cannot be read leaves the box as it is, without an error. A loaded
// one is scaled once, to the box's present size, with its proportions kept.
void loadPicture(QLabel *box, const QString &fileName)
{
    QPixmap picture;
    if (picture.load(QDir(settings::Settings::programFolder()).filePath(fileName)))
        box->setPixmap(picture.scaled(box->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

DuruzaDU::DuruzaDU(Callbacks callbacks, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                              | Qt::WindowMinimizeButtonHint)
    , callbacks_(std::move(callbacks))
{
    setObjectName(QStringLiteral("DuruzaDU"));
    setWindowTitle(kMainWindowCaption);
    logic_ = std::make_unique<MainWindowLogic>(*this);
    buildMenus();
    buildWindow();
    installMaintenanceProgress();
    // Connected before the first drawing, so later changes are followed; the loop below shows what
    // the panels already hold.
    connect(&logic_->statusRow(), &StatusRow::panelChanged, this, &DuruzaDU::showPanel);
    for (int i = 0; i < kStatusPanels; ++i)
        showPanel(i);

    // The resize limits: 12000 wide, 8820 high; the design size shows the
    // header and the status row.
    const int menuHeight = menuBar()->sizeHint().height();
    setMaximumSize(px(kMaxWidthTwips), px(kMaxHeightTwips));
    move(px(60), px(4965));
    // The menu bar takes part of the window's height, so it is added to the 1290 twips of content.
    // The status row ends at 1000 + 255 = 1255 twips and just fits; the large picture and the
    // banner come into view when the window is made higher.
    resize(px(11400), px(1290) + menuHeight);
    // Drawn for other fonts: every caption whole, and the header and status
    // row wholly in view at the design size.
    ui::gui::growToText(*this);
}

// Qt would delete the child dialogs in the base class's destructor, when logic_ and prompt_ are
// already gone. Deleting them here lets their last calls still find both.
DuruzaDU::~DuruzaDU()
{
    // The windows it opened go before the services they reach, and as the
    // program ends (or the exit returns to the log-in panel) none of them
    // re-opens a listener or goes on with what was to follow it.
    logic_->retire();
    deleteOpenedWindows();
    uninstallMaintenanceProgress();
    logic_.reset();
}

// A QPointer turns null when its window is deleted, and deleting null does nothing, so a window
// that went along with an earlier one is passed over. Only direct children are listed; a dialog
// nested in one of them goes with its parent.
void DuruzaDU::deleteOpenedWindows()
{
    QList<QPointer<QDialog>> opened;
    for (QDialog *window : findChildren<QDialog *>(Qt::FindDirectChildrenOnly))
        opened << window;
    // Each one's going may end another's wait, which lets go of that one.
    for (const QPointer<QDialog> &window : opened)
        delete window.data();
}

void DuruzaDU::buildMenus()
{
    // fill calls itself for submenus, so it is a std::function captured by reference. Only entries
    // that become actions are put in actions_; submenus and separators are not.
    std::function<void(QMenu *, const QList<MenuEntry> &)> fill = [&](QMenu *menu, const QList<MenuEntry> &entries) {
        for (const MenuEntry &entry : entries) {
            if (entry.isSeparator()) {
                menu->addSeparator();
                continue;
            }
            if (!entry.children.isEmpty()) {
                QMenu *sub = menu->addMenu(entry.caption);
                sub->setObjectName(entry.name);
                fill(sub, entry.children);
                continue;
            }
            QAction *action = menu->addAction(entry.caption);
            action->setObjectName(entry.name);
            if (!entry.shortcut.isEmpty())
                action->setShortcut(QKeySequence(entry.shortcut));
            // The lambda holds its own copy of the name, so it does not depend on the menu entry
            // after this call.
            const QString name = entry.name;
            connect(action, &QAction::triggered, this, [this, name] { menuTriggered(name); });
            actions_[name] = action;
        }
    };
    for (const MenuEntry &top : menuTree()) {
        QMenu *menu = menuBar()->addMenu(top.caption);
        menu->setObjectName(top.name);
        fill(menu, top.children);
    }
}

void DuruzaDU::buildWindow()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Form"));

    auto *header = panel(central, QString(), twipsRect(120, 0, 9015, 975), "SSPanel1");
    // Label1 covers the whole header but gets no event filter: a plain QLabel ignores mouse
    // events, so they pass on to the header, where eventFilter takes the release as a click.
    auto *label1 = new QLabel(QStringLiteral("CALLS-CYCLE SERVER\nKOV Module of the ZUK(R)-System"), header);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setAlignment(Qt::AlignCenter);
    label1->setGeometry(header->rect());
    bold(label1, 12);
    header_ = header;
    header->installEventFilter(this);
    // Labels 2 and 4 of the header's label array: small and without a caption.
    for (const auto &[index, left] : {std::pair(2, 135), std::pair(4, 8520)}) {
        // Made after Label1, these two lie on top of it and receive the mouse themselves.
        // headerLabels_ keeps their index, 2 or 4, for the double-click.
        auto *label = new QLabel(header);
        label->setObjectName(QStringLiteral("Label1_%1").arg(index));
        label->setGeometry(twipsRect(left, 60, 360, 240));
        label->installEventFilter(this);
        headerLabels_[index] = label;
    }

    picture1_ = new QLabel(central);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->setGeometry(twipsRect(9240, 0, 2505, 975));
    picture1_->setFrameStyle(QFrame::Box | QFrame::Sunken);

    for (int index = 0; index < kStatusPanels; ++index) {
        const PanelPlace where = statusPanelPlace(index);
        const QByteArray name = "SSPanel4_" + QByteArray::number(index);
        QLabel *status = panel(central, QString(), twipsRect(where.left, 1000, where.width, 255), name.constData());
        QFont small = status->font();
        small.setPixelSize(10);  // the row's captions fit their panels, as drawn
        status->setFont(small);
        // These panels may later carry one of two failure captions. Room for both is asked for
        // now, before growToText runs at the end of the constructor.
        if (std::find(kServiceLabelPanels.begin(), kServiceLabelPanels.end(), index) != kServiceLabelPanels.end()) {
            // shown when its port fails, or when it is skipped after a failure
            ui::gui::holdRoomFor(*status, StatusRow::portFailedCaption(index));
            ui::gui::holdRoomFor(*status, StatusRow::portClosedCaption(index));
        }
        statusPanels_[static_cast<size_t>(index)] = status;
    }

    picture2_ = new QLabel(central);
    picture2_->setObjectName(QStringLiteral("Picture2"));
    picture2_->setGeometry(twipsRect(240, 1320, 11445, 4395));
    picture2_->setFrameStyle(QFrame::Box | QFrame::Sunken);
    picture2_->setAlignment(Qt::AlignCenter);

    auto *banner = panel(central, QString(), twipsRect(240, 5760, 11535, 2175), "SSPanel2_1");
    auto *title = panel(banner, QStringLiteral("KOV - CALLS CYCLE Module"), twipsRect(2400, 120, 9015, 375),
                        "SSPanel3_6");
    bold(title, 14);
    auto *line1 = new QLabel(QStringLiteral("Sales force calls, pending orders and payments, served on-line."), banner);
    line1->setObjectName(QStringLiteral("SSPanel3_0"));
    line1->setGeometry(twipsRect(2400, 600, 9015, 300));
    auto *line2 = new QLabel(QStringLiteral("A module of the ZUK(R) distribution suite."), banner);
    line2->setObjectName(QStringLiteral("SSPanel3_1"));
    line2->setGeometry(twipsRect(2400, 960, 9015, 300));
    version_ = panel(banner, versionCaption(startValues().versionTag), twipsRect(360, 1820, 1815, 255), "SSPanel5");

    setCentralWidget(central);
}

// Draws one status panel from the logic's StatusRow, first in the constructor and then on each
// panelChanged. The normal colours come from the window's palette, not the label's own, which may
// still hold the dark red and white of an earlier highlight.
void DuruzaDU::showPanel(int index)
{
    QLabel *label = statusPanel(index);
    const StatusRow::Panel &shown = logic_->statusRow().panel(index);
    label->setText(shown.caption);
    label->setToolTip(shown.note);
    QPalette colours = label->palette();
    const QColor face = palette().color(QPalette::Button);
    colours.setColor(QPalette::Window, shown.highlighted ? kDarkRed : face);
    colours.setColor(QPalette::WindowText, shown.highlighted ? Qt::white : palette().color(QPalette::ButtonText));
    label->setPalette(colours);
}

QAction *DuruzaDU::action(const QString &name) const
{
    const auto found = actions_.find(name);
    return found == actions_.end() ? nullptr : found->second;
}

QLabel *DuruzaDU::headerLabel(int index) const
{
    const auto found = headerLabels_.find(index);
    return found == headerLabels_.end() ? nullptr : found->second;
}

// Turns mouse events of the header and its two small labels into gestures. A release on the header
// counts as a click, and the event still goes on to the widget. On a small label press and release
// are swallowed, as they would otherwise pass to the header below and count there; a double-click
// starts the label's own gesture.
bool DuruzaDU::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == header_ && event->type() == QEvent::MouseButtonRelease) {
        logic_->headerPanelClicked();
        return false;
    }
    for (const auto &[index, label] : headerLabels_) {
        if (watched != label)
            continue;
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            headerLabelDoubleClicked(index);
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            return true; // a label's click is not the panel's
        default:
            return false;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QCoro::Task<> DuruzaDU::headerLabelDoubleClicked(int index)
{
    QPointer<DuruzaDU> alive(this);
    const MainWindowLogic::GestureEnd end = co_await logic_->headerLabelDoubleClicked(index);
    if (end == MainWindowLogic::GestureEnd::Failed && alive) {
        QApplication::beep();
        qWarning("ccserver: the in-use locks could not be cleared");
    }
}

// Three names are handled here and the rest go through menuItemNamed; a name it does not know does
// nothing. Exit calls close(), so the menu and the title bar's button share the path through
// closeEvent.
void DuruzaDU::menuTriggered(const QString &name)
{
    if (name == QLatin1String("mnuExit")) {
        close();
    } else if (name == QLatin1String("mnuRefresh")) {
        logic_->refresh();
    } else if (name == QLatin1String("mnuSaveScreenPosition")) {
        saveScreenPositionClicked();
    } else if (const auto item = menuItemNamed(name)) {
        logic_->menuItemClicked(*item);
    }
}

// The window is shown first, so the load starts with it on screen. The task of formLoad is dropped
// and runs on by itself if it is not finished when load() returns.
void DuruzaDU::load()
{
    show();
    logic_->formLoad();
}

// Gives the window's place in twips, with state 0 for normal, 1 for minimised and 2 for maximised.
// pos() counts the window frame while width() and height() do not, which matches move and resize
// in applyPlace.
WindowPlace DuruzaDU::place() const
{
    WindowPlace p;
    p.state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    p.left = pos().x() * kTwipsPerPixel;
    p.top = pos().y() * kTwipsPerPixel;
    p.width = width() * kTwipsPerPixel;
    p.height = height() * kTwipsPerPixel;
    return p;
}

// The reverse of place(). A minimised or maximised state is set alone, and the stored position and
// size are then not used. Otherwise resize keeps to the window's maximum size, so a larger stored
// size is cut to it.
void DuruzaDU::applyPlace(const WindowPlace &stored)
{
    if (stored.state == 1 || stored.state == 2) {
        setWindowState(stored.state == 1 ? Qt::WindowMinimized : Qt::WindowMaximized);
        return;
    }
    move(int(stored.left) / kTwipsPerPixel, int(stored.top) / kTwipsPerPixel);
    resize(int(stored.width) / kTwipsPerPixel, int(stored.height) / kTwipsPerPixel);
}

void DuruzaDU::restoreScreenPosition()
{
    try {
        // The present place is handed in; without a stored one the window stays where it is.
        if (const auto stored = RestoreScreenPosition(place()))
            applyPlace(*stored);
    } catch (const std::exception &) {
        // The local set-up file cannot be used: the window keeps its place.
    }
}

QCoro::Task<> DuruzaDU::saveScreenPositionClicked()
{
    const QPointer<DuruzaDU> alive(this);
    const ui::Answer answer =
        co_await ui::messageBox(kSaveScreenPositionQuestion, ui::Icon::Question, ui::Buttons::OKCancel, ui::Answer::OK);
    if (!alive || answer != ui::Answer::OK)
        co_return;
    // Taken after the answer, so a move made while the question was open counts. The lambda refers
    // to shown, which stays in this coroutine's frame until the awaited work has ended.
    const WindowPlace shown = place();
    co_await runDatabaseWork([&shown]() -> QCoro::Task<> {
        SaveScreenPosition(shown);
        co_return;
    }());
}

void DuruzaDU::loadPictures()
{
    loadPicture(picture1_, QStringLiteral("LsPic.G7i"));
    loadPicture(picture2_, QStringLiteral("LLPic.G7i"));
}

void DuruzaDU::setVersionCaption(const QString &caption)
{
    version_->setText(caption);
}

void DuruzaDU::disableAutoStartItem()
{
    autoStartSettingAction()->setEnabled(false);
}

void DuruzaDU::unloadProgressWindow()
{
    unloadMultiMessage();
}

void DuruzaDU::showMainWindow()
{
    show();
}

// Opens the year calendar as a child window and returns how it ended. The shared state is set to
// Open beforehand; if it is still Open afterwards the result is 5, otherwise the number of the
// state found. If the calendar asked for the program's end, endProgram(1) is called and 5 is
// returned whatever the state.
QCoro::Task<int> DuruzaDU::showCalendarWindow()
{
    calendar::setCalenderSaved(calendar::CalenderSaved::Open);
    auto *window = new calendar::gui::CalenderWindow(this);
    const QPointer<calendar::gui::CalenderWindow> guard(window);
    co_await window->load();
    if (guard)
        co_await ui::gui::openAndAwait(window);
    if (guard && guard->programEndAsked()) {
        endProgram(1);
        co_return kCalendarLeftUnsaved;
    }
    const calendar::CalenderSaved saved = calendar::calenderSaved();
    co_return saved == calendar::CalenderSaved::Open ? kCalendarLeftUnsaved : static_cast<int>(saved);
}

namespace {

// The password window of the transfer windows' sign-in: one box; the typed
// text, trimmed, or nothing after Cancel or Esc.
QCoro::Task<std::optional<QString>> askOperatorPassword(PasswordPrompt *prompt)
{
    // passwordDialog() is shared state: mode is set before the prompt is shown, and cancelled and
    // result are read straight after it, before another password window can overwrite them.
    passwordDialog().mode = 0;
    co_await prompt->show();
    if (passwordDialog().cancelled)
        co_return std::nullopt;
    co_return passwordDialog().result.trimmed();
}

// The lambda is no coroutine itself: it copies the pointer into askOperatorPassword's parameter,
// so the task does not depend on the lambda's life. The pointer leads to the window's prompt_,
// which outlives the transfer windows because the destructor deletes them first.
std::function<QCoro::Task<std::optional<QString>>()> operatorPassword(PasswordPrompt *prompt)
{
    return [prompt] { return askOperatorPassword(prompt); };
}

} // namespace

// Opens the window of one menu item as a child of this one and waits for it. Most cases share an
// order: prepare the services, create the window, load it, then openAndAwait. Where forWindow() is
// used, its close and listenAgain functions are moved into the services, so the window holds the
// means to shut the ports and open them again. An item without a case gets a message instead.
QCoro::Task<> DuruzaDU::showItemWindow(MenuItem item)
{
    switch (item) {
    case MenuItem::BackUpAndRestore: {
        auto *window = new db::gui::BackUpRestoreWindow(this);
        const QPointer<db::gui::BackUpRestoreWindow> guard(window);
        co_await window->load();
        if (guard)
            co_await ui::gui::openAndAwait(window);
        co_return;
    }
    case MenuItem::AutoStartSetting:
        co_await ui::gui::openAndAwait(new AutoStartSettingWindow(this));
        co_return;
    case MenuItem::Calender:
        co_await showCalendarWindow();
        co_return;
    case MenuItem::CustomerTaxProperties: {
        // Each row judged "OK" goes to the customer master data.
        ServiceListeners::WindowListening listening = logic_->listeners().forWindow();
        // Filled by position: closing, listening again, then the hand-over of a row, so the order
        // must stay that of the struct.
        tax::TaxPropertiesImport::Services services{std::move(listening.close), std::move(listening.listenAgain),
                                                    master::customers::AcceptTaxCustDataFromImportFacility};
        auto *window = new tax::gui::ImportTaxProperties(std::move(services), this);
        window->load();
        co_await ui::gui::openAndAwait(window);
        co_return;
    }
    case MenuItem::CustomerDataFromOthers: {
        // The window closes the three listeners itself and makes them listen
        // again however it goes; its rows go to the customer master data.
        ServiceListeners::WindowListening listening = logic_->listeners().forWindow();
        transfer::CustomerDataImport::Services services;
        services.closeListeners = std::move(listening.close);
        services.listenAgain = std::move(listening.listenAgain);
        // The working date is fetched at each use, not copied here, so a change while the window
        // is open is seen. Both hand-over lambdas below hold their own copy of customers.
        const master::customers::ImportServices customers{[] { return calendar::calendarState().workingDate; }};
        services.handOverCustomer = [customers](QString record, QString status) {
            return master::customers::handOverImportedCustomer(std::move(record), std::move(status), customers);
        };
        services.handOverDivisionRow = [customers](QString record) {
            return master::customers::handOverImportedDivisionRow(std::move(record), customers);
        };
        services.storedCustomer = master::customers::storedCustomerRecord;
        auto *window = new transfer::gui::DataImportFacility(std::move(services), this);
        window->load();
        co_await ui::gui::openAndAwait(window);
        co_return;
    }
    case MenuItem::ExportPriceList: {
        auto *window = new transfer::gui::ExportPriceList(transfer::signInServices(operatorPassword(&prompt_)), this);
        window->load();
        co_await ui::gui::openAndAwait(window);
        co_return;
    }
    case MenuItem::ImportPriceList: {
        transfer::PriceListImport::Services services{transfer::inventoryLink, registry::EnsureRegionalSettings};
        auto *window = new transfer::gui::ImportPriceList(transfer::signInServices(operatorPassword(&prompt_)),
                                                          std::move(services), this);
        window->load();
        co_await ui::gui::openAndAwait(window);
        co_return;
    }
    case MenuItem::SecondarySubRoute: {
        transfer::SecondarySubRouteImport::Services services{registry::EnsureRegionalSettings};
        auto *window = new transfer::gui::ImportSecondarySubroute(
            transfer::signInServices(operatorPassword(&prompt_)), std::move(services), this);
        window->load();
        co_await ui::gui::openAndAwait(window);
        co_return;
    }
    case MenuItem::RecalcCustCreditRemaining: {
        // The three service ports take no new connections while it is open.
        ServiceListeners::WindowListening listening = logic_->listeners().forWindow();
        credit::CreditRecalculation::Services services;
        services.closeListeners = std::move(listening.close);
        services.listenAgain = std::move(listening.listenAgain);
        services.year = [] { return db::currentPeriodYear(); };
        auto *window = new credit::gui::RecalculateCreditRemaining(std::move(services), this);
        window->load();
        co_await ui::gui::openAndAwait(window);
        co_return;
    }
    default:
        co_await ui::messageBox(notAvailableYet(menuItemRule(item)), ui::Icon::Information);
        co_return;
    }
}

// Disabling the window blocks its menus and other children too. repaint() draws that at once
// instead of waiting for the event loop, which the work that follows may hold up.
void DuruzaDU::setBusy(const QString &caption)
{
    setEnabled(false);
    setWindowTitle(caption);
    repaint();
}

// What failed has had its line on standard error.
void DuruzaDU::setIdle(const QStringList &)
{
    setWindowTitle(kMainWindowCaption);
    setEnabled(true);
}

void DuruzaDU::showLoginPanel()
{
    if (callbacks_.showLoginPanel)
        callbacks_.showLoginPanel();
}

// The close is queued, so it runs from the event loop after the caller has returned, not inside
// the exit that asked for it.
void DuruzaDU::unloadMainWindow()
{
    // The unload runs the exit once more, which only clears the re-entry flag.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void DuruzaDU::endProgram(int exitCode)
{
    if (callbacks_.endProgram)
        callbacks_.endProgram(exitCode);
}

void DuruzaDU::closeEvent(QCloseEvent *event)
{
    // The unload the exit asked for lets the window go; any other close runs
    // the exit, which asks first and unloads the window itself when it may go.
    if (logic_->exitReentry()) {
        logic_->exitClicked();  // only clears the re-entry flag
        event->accept();
        return;
    }
    // The event needs its answer before this method returns, while the exit may still be waiting
    // for the operator; so this close is refused first.
    event->ignore();
    logic_->exitClicked();
}

} // namespace cc::startup::gui
