/*
 * Serves the client requests that save, delete, find and list man-power records. Saving and
 * deleting hand their writes to a shared helper, which runs them and a count of the table in one
 * step and gives the count back only if the step was stored. What the writes found out comes back
 * through captured local variables, from which the handler picks its reply. Saving, deleting and
 * listing catch database errors and still answer; the find lets them pass to its caller.
 */
#include "master/ManPowerCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "db/WriteRequest.h"
#include "master/ManPowerFind.h"
#include "master/ManPowerRecords.h"
#include "master/MasterRequests.h"
#include "master/ManPowerTable.h"
#include "master/OpenOutletCheck.h"
#include "net/Delivery.h"
#include "net/RecordMessage.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/text/FixedRecord.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

#include <QDebug>

namespace cc::master {

using namespace cc::net;

namespace {

// Which man-power a van list asks for: the scope (trimmed, compared in lower case)
// and its key. An unknown scope asks for none.
bool inVanScope(const ManPower &manPower, const QString &scope, const QString &key)
{
    // A part of the title is enough, in any letter case: "Senior Salesman" counts too. The
    // "salesman" scope below does not use this and goes by the code alone.
    const bool salesman = manPower.title.toLower().contains(u"salesman");
    if (scope == u"salesman")
        return manPower.code.compare(key, Qt::CaseInsensitive) == 0;
    // The stamp holds the level1 key at positions 25-36 and the level2 key at 43-54, each trimmed
    // before the comparison. A key shorter than 12 characters therefore still matches its padded
    // form.
    if (scope == u"level1")
        return salesman && cc::text::trimBlanks(cc::text::fieldAt(manPower.stamp, 25, 12)).compare(key, Qt::CaseInsensitive) == 0;
    if (scope == u"level2")
        return salesman && cc::text::trimBlanks(cc::text::fieldAt(manPower.stamp, 43, 12)).compare(key, Qt::CaseInsensitive) == 0;
    // The key plays no part here: every salesman is in this scope.
    if (scope == u"level0")
        return salesman;
    return false;
}

// Runs the writes as one step that also counts the man-power; the count once the
// step is stored, nothing when it failed (reported).
QCoro::Task<std::optional<qsizetype>> writeAndCount(ConnectionPtr connection, QStringView command,
                                                   db::DatabasePtr database, std::function<void()> writes)
{
    qsizetype count = 0;
    // The count is taken after the writes and inside the same step, so it includes their effect.
    // The captures by reference hold because this coroutine awaits the step before its locals go
    // away.
    const std::function<void()> step = [&] {
        writes();
        count = manPowerCount(*database);
    };
    // "stored" is only a sign of success and is not sent to the client; the failure callback
    // reports the reason and returns empty text, which becomes nullopt.
    const db::WriteReplies replies{QStringLiteral("stored"), [&](const QString &reason) {
                                       reportFailure(*connection, command, reason);
                                       return QString();
                                   }};
    const QString stored = co_await db::replyAfterWrites(DispatchTable::commandName(command), step, replies);
    if (stored.isEmpty())
        co_return std::nullopt;
    co_return count;
}

} // namespace

QCoro::Task<> ADDMANPOWER(ConnectionPtr connection, QString text)
{
    const ManPower manPower = readManPowerSaveRequest(QStringView(text).mid(clientsvc::kADDMANPOWER.size()));
    // The failure text is the starting value, so it is what goes out after an exception or a step
    // that was not stored.
    QString reply = kAddManPowerFailed.toString();
    try {
        const db::DatabasePtr database = co_await manPowerDatabase(*connection);
        SaveVerdict verdict = SaveVerdict::Stored;
        // A van held by another is a verdict, not an exception, so the step still completes and a
        // count comes back. The verdict must therefore be looked at before the success reply is
        // chosen.
        const std::function<void()> writes = [&] { verdict = saveManPower(*database, manPower); };
        const std::optional<qsizetype> count = co_await writeAndCount(connection, clientsvc::kADDMANPOWER, database, writes);
        if (count)
            reply = verdict == SaveVerdict::VanTaken ? kAddManPowerVanTaken.toString()
                                                     : kAddManPowerDone.toString() + cc::text::str(double(*count));
    } catch (const std::exception &error) {
        reportFailure(*connection, clientsvc::kADDMANPOWER, QString::fromLocal8Bit(error.what()));
    }
    cc::engine::Engine::instance().refreshWorkspaces();
    co_await singleSend(connection, reply);
}

QCoro::Task<> DELETERECORDMANPOWER(ConnectionPtr connection, QString text)
{
    // Positions count from 1, hence the + 1 to reach the first length digit behind the command.
    // "05A1234" there gives the code A1234.
    const QString code = cc::text::readLengthKey(text, clientsvc::kDELETERECORDMANPOWER.size() + 1).key;
    const OpenOutlets outlets = co_await CheckManPowerOpenOutlets(connection, code);
    // This early check spares the write step when outlets are already open; the count inside the
    // step below has the final say.
    if (!outlets.mayDelete) {
        co_await singleSend(connection, kDeleteManPowerRefused.toString() + cc::text::str(outlets.count, cc::text::Precision::Single));
        co_return;
    }
    QString reply;
    try {
        const db::DatabasePtr database = co_await manPowerDatabase(*connection);
        // The rows are counted again in the delete's own step: a customer
        // saved for him since the check still keeps him.
        int heldNow = 0;
        // Finding rows skips the delete but lets the step end normally, so that heldNow can be
        // given in the refusal.
        const std::function<void()> writes = [&] {
            heldNow = salesmanRowCount(*database, code);
            if (heldNow == 0)
                deleteManPowerUnlessPlaced(*database, code);
        };
        const std::optional<qsizetype> count =
            co_await writeAndCount(connection, clientsvc::kDELETERECORDMANPOWER, database, writes);
        // A present count only says that the step was stored, not that anything was deleted, so
        // heldNow is tested first.
        if (count && heldNow > 0)
            reply = kDeleteManPowerRefused.toString() + cc::text::str(float(heldNow), cc::text::Precision::Single);
        else if (count)
            reply = kDeleteManPowerDone.toString() + cc::text::str(double(*count));
    } catch (const std::exception &error) {
        reportFailure(*connection, clientsvc::kDELETERECORDMANPOWER, QString::fromLocal8Bit(error.what()));
    }
    // Still empty only when the step failed or an exception was caught, as both outcomes of a
    // stored step set a reply.
    if (reply.isEmpty())
        reply = DispatchTable::errorReply(clientsvc::kDELETERECORDMANPOWER, u"The man-power record could not be deleted.");
    cc::engine::Engine::instance().refreshWorkspaces();
    co_await singleSend(connection, reply);
}

// Counted in the whole request, the length digits stand at 32 + 19 = 51 and 52, and the code
// begins at 53.
QCoro::Task<> FIND_MANPOWER(ConnectionPtr connection, QString text)
{
    // The marker stands at position 33; its two length digits at 19-20 behind it.
    const QString key = cc::text::readLengthKey(QStringView(text).mid(32), 19).key;
    const ManPowerFound found = co_await FindManPowerRecord(connection, key);
    // The reply is built from the returned value. The copy that the find left on the connection is
    // cleared after the send, so it does not linger there for later work.
    co_await singleSend(connection, kFindManPowerReply.toString() + found.resultText);
    connection->resultText.clear();
}

QCoro::Task<> SendAssignedWareHouses(ConnectionPtr connection, QString text)
{
    const QStringView request = QStringView(text).mid(clientsvc::kGetManPowerWareHouseFromCC.size());
    // Lowered because inVanScope() compares the scope with lower-case literals. The key keeps its
    // letter case, since it is compared without regard to it.
    const QString scope = cc::text::trimBlanks(cc::text::fieldAt(request, 1, 20)).toLower();
    const QString key = cc::text::trimBlanks(cc::text::fieldAt(request, 21, 20));
    // Stays empty when the database cannot be opened or read; the failure is reported and the
    // client is sent a list of no records.
    std::vector<ManPower> vans;
    try {
        const db::DatabasePtr database =
            co_await db::slotDatabase(*connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
        for (ManPower &manPower : allManPower(*database))
            if (inVanScope(manPower, scope, key))
                vans.push_back(std::move(manPower));
    } catch (const std::exception &error) {
        reportFailure(*connection, clientsvc::kGetManPowerWareHouseFromCC, QString::fromLocal8Bit(error.what()));
    }
    RecordList how;
    how.wait = {WaitFlag::Customer, Watchdog::ListRecord};
    how.endMarker = kAllWareHouseEof.toString();
    // Refers to the local vector, which must stay unchanged until the awaited sending below has
    // ended.
    const RecordAt recordAt = [&vans](qsizetype row, bool) { return canvassVanRecord(vans[std::size_t(row)]); };
    co_await sendRecordList(connection, qsizetype(vans.size()), recordAt, how);
}

} // namespace cc::master
