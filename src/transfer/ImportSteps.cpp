/*
 * Carries the state and the shared steps of an import window as coroutines that talk to it only
 * through the callbacks in view_. Flags are set first and changed() then tells the window to read
 * them again. After close() the callbacks are empty, so a step that is still waiting can resume
 * without reaching the window.
 */
#include "transfer/ImportSteps.h"

#include "calendar/year/CalendarState.h"
#include "net/ClientLink.h"
#include "platform/engine/DbError.h"
#include "platform/settings/Settings.h"
#include "platform/text/Padding.h"
#include "platform/ui/MessageBox.h"
#include "transfer/TransferRecords.h"

#include <QFile>
#include <QFileInfo>

namespace cc::transfer {

ImportSteps::ImportSteps(std::shared_ptr<OperatorSignIn> signIn) : signIn_(std::move(signIn))
{
    workingDate = [] { return calendar::calendarState().workingDate; };
    timeOfDay = [] { return QTime::currentTime(); };
}

QCoro::Task<bool> ImportSteps::committed(engine::CommitTicket ticket)
{
    // Only a DbError counts as "not stored"; another exception passes on to whoever awaits this.
    try {
        co_await ticket;
    } catch (const engine::DbError &) {
        co_return false;
    }
    co_return true;
}

void ImportSteps::close()
{
    closed_ = true;
    // The callbacks go before the links are closed, so a step woken by a closing link finds
    // nothing to call.
    view_ = {};
    database_.release();
    net::ClientLink::closeAll(linkOwner());
}

QCoro::Task<std::optional<QByteArray>> ImportSteps::readImportFile(QString fileName,
                                                                   std::function<void()> enforceRegionalSettings,
                                                                   std::function<void()> newGrid)
{
    call(enforceRegionalSettings);
    const QString name = text::trimBlanks(fileName);
    if (name.isEmpty()) {
        call(view_.focusFileName);
        co_return std::nullopt;
    }
    const QString path = settings::Settings::inProgramFolder(name);
    const QFileInfo info(path);
    if (!info.isFile() || info.isHidden()) {
        // running_ is raised only around the message boxes here, as these are the points where
        // this load is suspended.
        running_ = true;
        co_await ui::messageBox(QString::fromLatin1(importtext::kFileNotFound).arg(name), ui::Icon::Information);
        running_ = false;
        call(view_.selectFileName);
        co_return std::nullopt;
    }
    call(newGrid);
    gridVisible_ = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        changed();
        running_ = true;
        co_await ui::messageBox(QString::fromLatin1(importtext::kInvalidFormat), ui::Icon::Information);
        running_ = false;
        co_return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    file.close();
    gridVisible_ = true;
    // With bytes in hand the grid is not announced here; the raised gridVisible_ reaches the
    // window with the next changed().
    if (bytes.isEmpty())
        changed();
    co_return bytes;
}

} // namespace cc::transfer
