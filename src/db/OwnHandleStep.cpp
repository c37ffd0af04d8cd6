/*
 * Opens a fresh set of handles, passes the current database to the caller's writes and awaits
 * their commit. A failed open, a missing handle and failed writes all end the task normally, so
 * the awaiting caller cannot tell them from success.
 */
#include "db/OwnHandleStep.h"

#include "db/Openers.h"
#include "platform/engine/Database.h"
#include "platform/engine/WriteStep.h"

#include <QDebug>

namespace cc::db {

QCoro::Task<> runOwnHandleStep(QString name, std::function<int(engine::Database &)> writes)
{
    SlotDatabases handles;
    try {
        co_await OpenFileMasterWareHouse(handles);
    } catch (const std::exception &error) {
        qWarning().noquote() << name << "could not open the current database:" << error.what();
        co_return;
    }
    if (!handles.TrnPerformanceDatabase)
        co_return;
    int count = 0;
    try {
        const engine::CommitTicket stored =
            engine::writeStep(name, [&] { count = writes(*handles.TrnPerformanceDatabase); });
        co_await stored;
        if (count > 0)
            qInfo().noquote() << name << ":" << count << "rows";
    } catch (const std::exception &error) {
        qWarning().noquote() << name << "failed, nothing changed:" << error.what();
    }
    // Reached after a commit and after a caught failure alike, as the handler above does not
    // return.
    handles.TrnPerformanceDatabase->close();
}

} // namespace cc::db
