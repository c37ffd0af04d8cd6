/*
 * Keeps at most one shared progress window and feeds it from the callbacks registered for database
 * maintenance. The range and step callbacks create the window when there is none, and the hide
 * callback closes it. Closing also deletes it, which empties the shared pointer, so the next
 * progress report starts with a new window and a hidden bar.
 */
#include "startup/gui/MultiMessage.h"

#include "db/FormatConversion.h"
#include "startup/gui/Twips.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace cc::startup::gui {

namespace {

// A QPointer turns null by itself when the window is deleted, so loaded() never hands out a dead
// one.
QPointer<MultiMessage> &window()
{
    static QPointer<MultiMessage> shown;
    return shown;
}

MultiMessage &loaded()
{
    if (!window())
        window() = new MultiMessage();
    return *window();
}

} // namespace

MultiMessage::MultiMessage(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("MultiMessage"));
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(twipsRect(7845, 0, 4185, 1200));
    setCursor(Qt::WaitCursor);
    panel_ = new QLabel(this);
    panel_->setObjectName(QStringLiteral("SSPanel1"));
    panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel_->setAlignment(Qt::AlignCenter);
    panel_->setWordWrap(true);
    panel_->setGeometry(0, 0, px(4185), px(780));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setGeometry(px(120), px(840), px(3945), px(255));
    progress_->hide();
}

void MultiMessage::showRange(int minimum, int maximum)
{
    progress_->setRange(minimum, maximum);
    progress_->setValue(minimum);
    progress_->show();
}

void MultiMessage::step(const QString &caption, int value)
{
    panel_->setText(caption);
    // Without a range the bar is hidden and only the caption changes. After showRange(0, 10) and
    // show(), step("...", 4) puts the bar at 4 of 10.
    if (progress_->isVisible())
        progress_->setValue(value);
}

void installMaintenanceProgress()
{
    db::MaintenanceProgress progress;
    progress.show = [](int minimum, int maximum) {
        MultiMessage &w = loaded();
        w.showRange(minimum, maximum);
        w.show();
    };
    progress.step = [](const QString &caption, int value) {
        MultiMessage &w = loaded();
        w.step(caption, value);
        w.show();
    };
    progress.hide = unloadMultiMessage;
    db::setMaintenanceProgress(std::move(progress));
}

void unloadMultiMessage()
{
    if (window())
        window()->close();
}

void uninstallMaintenanceProgress()
{
    // The callbacks go first, so that no later report can create the window anew. The delete then
    // acts at once, where close() would leave it to the event loop; deleting null does nothing.
    db::setMaintenanceProgress({});
    delete window().data();
}

} // namespace cc::startup::gui
