/*
 * Builds the main window with its header, version line and Tools menu, and moves its place between
 * the screen and storage. The constructor sets a design place in twips; restoreScreenPosition then
 * hands place() to the store and applies what comes back, so it has to run after construction. The
 * two menu actions lead to the slots at the end: one stores the present place after a question,
 * the other opens the auto-start setting behind the password gate.
 */
#include "startup/gui/MainWindowShell.h"

#include "platform/ui/MessageBox.h"
#include "startup/AutoStartSetting.h"
#include "startup/ServerPasswordGate.h"
#include "startup/SetupFiles.h"
#include "startup/StartUpSequence.h"
#include "startup/StartValues.h"
#include "startup/gui/AutoStartSettingWindow.h"
#include "startup/gui/PasswordFormWindow.h"
#include "startup/gui/Twips.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

namespace cc::startup::gui {

namespace {

// Upper limits in twips; a stored size beyond them is cut down by Qt when applyPlace resizes the
// window.
constexpr int kMaxWidthTwips = 12000;
constexpr int kMaxHeightTwips = 8820;

} // namespace

MainWindowShell::MainWindowShell(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                              | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("DuruzaDU"));
    setWindowTitle(kMainWindowCaption);
    setMaximumSize(px(kMaxWidthTwips), px(kMaxHeightTwips));
    move(px(60), px(4965));
    resize(px(11400), px(1290));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *header = new QLabel(QStringLiteral("KOV - CALLS CYCLE Module"), central);
    header->setAlignment(Qt::AlignCenter);
    layout->addWidget(header);
    // The first three characters of the tag are dropped and the rest trimmed, so a tag "abc 1.2"
    // would show as "Version : 1.2".
    auto *version = new QLabel(QStringLiteral("Version : ") + startValues().VersionTag.mid(3).trimmed(), central);
    version->setObjectName(QStringLiteral("SSPanel5"));
    layout->addWidget(version);
    setCentralWidget(central);

    QMenu *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    saveScreenPosition_ = tools->addAction(QStringLiteral("&Save Screen Position"));
    saveScreenPosition_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    tools->addSeparator();
    autoStartSetting_ = tools->addAction(QStringLiteral("&Auto-Start Setting"));
    autoStartSetting_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // Asked once, while the menu is built; a later change of the answer does not reach this item
    // by itself.
    autoStartSetting_->setEnabled(autoStartMenuEnabled());
    connect(saveScreenPosition_, &QAction::triggered, this, &MainWindowShell::saveScreenPositionClicked);
    connect(autoStartSetting_, &QAction::triggered, this, &MainWindowShell::autoStartSettingClicked);
}

WindowPlace MainWindowShell::place() const
{
    WindowPlace p;
    // Minimised is tested first, because a window minimised from the maximised state carries both
    // flags; it is then recorded as 1, not 2.
    p.state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    p.left = pos().x() * kTwipsPerPixel;
    p.top = pos().y() * kTwipsPerPixel;
    p.width = width() * kTwipsPerPixel;
    p.height = height() * kTwipsPerPixel;
    return p;
}

void MainWindowShell::applyPlace(const WindowPlace &stored)
{
    // States 1 and 2 return before the move and resize, so the stored coordinates are ignored for
    // them.
    if (stored.state == 1 || stored.state == 2) {
        setWindowState(stored.state == 1 ? Qt::WindowMinimized : Qt::WindowMaximized);
        return;
    }
    // Whole-number division undoes the multiplication in place() exactly; a stored value that is
    // no multiple of kTwipsPerPixel loses its fraction of a pixel.
    move(int(stored.left) / kTwipsPerPixel, int(stored.top) / kTwipsPerPixel);
    resize(int(stored.width) / kTwipsPerPixel, int(stored.height) / kTwipsPerPixel);
}

void MainWindowShell::restoreScreenPosition()
{
    try {
        if (const auto stored = RestoreScreenPosition(place()))
            applyPlace(*stored);
    } catch (const std::exception &) {
        // The local set-up file cannot be used: the window keeps its design place.
    }
}

void MainWindowShell::saveScreenPositionClicked()
{
    if (ui::messageBox(kSaveScreenPositionQuestion, ui::Icon::Question, ui::Buttons::OKCancel, ui::Answer::OK)
        != ui::Answer::OK)
        return;
    // The place is read inside the work, after the question has been answered, so a window moved
    // in the meantime is stored where it now stands.
    runDatabaseWork([this] { SaveScreenPosition(place()); });
}

void MainWindowShell::autoStartSettingClicked()
{
    GuiPasswordPrompt prompt;
    // True means refused, and the setting window is then not opened. Each attempt overwrites the
    // flag, so a later success clears an earlier refusal.
    passwordDenied_ = CheckServerPassword(prompt);
    if (passwordDenied_)
        return;
    AutoStartSettingWindow window(this);
    window.exec();
}

} // namespace cc::startup::gui
