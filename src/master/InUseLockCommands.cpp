/*
 * Answers client requests about in-use locks: one handler streams the lock table as fixed-width
 * records, the other two test whether a proposed sub-route or salesman change would meet a lock.
 * The test handlers cut the command off the request, read 20-character fields from it and pass a
 * predicate to a shared routine, which opens the database, runs the predicate and replies.
 * Database errors are logged here and become an empty list or a refusal.
 */
#include "master/InUseLockCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "master/InUseLocks.h"
#include "net/Delivery.h"
#include "net/RecordMessage.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/text/FixedRecord.h"
#include "platform/text/Padding.h"

#include <QDebug>

namespace cc::master {

using namespace cc::net;

namespace {

// The marker's width of 23 is exactly the length of the literal that lockRecord() writes into it.
// The four values follow at 20 characters each, so a record is 23 + 4 * 20 = 103 characters;
// changing one width moves every field behind it.
constexpr auto kLockRecord = cc::text::consecutiveFields({{"Marker", 23},
                                                          {"WorkStationName", 20},
                                                          {"SubrouteCodeInUsed", 20},
                                                          {"SalesmanCodeInUsed", 20},
                                                          {"AccessedFromModule", 20}});

QString lockRecord(const InUseLock &lock)
{
    using cc::text::trimBlanksView;
    cc::text::FixedRecord record(kLockRecord);
    // The names passed to set() must match those in kLockRecord, which decides where each value
    // lands.
    record.set("Marker", u"@@SendingMasterInUsed@@")
        .set("WorkStationName", trimBlanksView(lock.workStation))
        .set("SubrouteCodeInUsed", trimBlanksView(lock.subRoute))
        .set("SalesmanCodeInUsed", trimBlanksView(lock.salesman))
        .set("AccessedFromModule", trimBlanksView(lock.module));
    return record.text();
}

QCoro::Task<db::DatabasePtr> customerDatabase(Connection &connection)
{
    return db::slotDatabase(connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
}

// Numbers count from 1: field 3 starts at 1 + 20 * 2 = 41 and covers positions 41-60 of the
// request behind the command.
QString field(const QString &request, int number)
{
    return cc::text::trimBlanks(cc::text::fieldAt(request, 1 + 20 * (number - 1), 20));
}

// The verdict of a change test: a test that changes nothing is allowed without
// looking at any lock (nothing is opened); otherwise refused when `meetsLock`
// finds a lock or fails.
QCoro::Task<> answerChangeTest(ConnectionPtr connection, QStringView command, QString refusal, bool changes,
                               std::function<bool(cc::engine::Database &)> meetsLock)
{
    // A real change starts out refused, so an exception while opening or testing leaves the
    // refusal standing. Only a predicate that ran to its end and found no lock clears it.
    bool refused = changes;
    if (changes) {
        try {
            const db::DatabasePtr database = co_await customerDatabase(*connection);
            refused = meetsLock(*database);
        } catch (const std::exception &error) {
            qWarning().noquote() << QStringLiteral("client-module connection %1: %2 failed: %3")
                                        .arg(connection->slot())
                                        .arg(command.toString(), QString::fromLocal8Bit(error.what()));
        }
    }
    cc::engine::Engine::instance().refreshWorkspaces();
    const QString reply = refused ? refusal : kChangeAllowed.toString();
    co_await standardReplyLoop(connection, reply);
}

} // namespace

QCoro::Task<> GetAllMasterInUsed(ConnectionPtr connection, QString text)
{
    // The clearing is awaited before the table is read, so the list shows what is left after it.
    // Its result is not used: when the clearing fails, the locks that remain are listed.
    if (text.contains(u"$EraseMasterInUsed$"))
        co_await ClearSubRouteSalesmanInUse();
    // Stays empty when the read fails; the client then gets a list of no records instead of an
    // error.
    std::vector<InUseLock> locks;
    try {
        const db::DatabasePtr database = co_await customerDatabase(*connection);
        locks = allLocks(*database);
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("client-module connection %1: the in-use locks could not be read: %2")
                                    .arg(connection->slot())
                                    .arg(QString::fromLocal8Bit(error.what()));
    }
    RecordList how;
    how.wait = {WaitFlag::Customer, Watchdog::ListRecord};
    how.endMarker = QStringLiteral("@@EOF-SendingMasterInUsed@@");
    // The vector is captured by reference. That holds because sendRecordList() is awaited in this
    // same coroutine, whose frame keeps the vector alive until the sending ends.
    const RecordAt recordAt = [&locks](qsizetype row, bool) { return lockRecord(locks[std::size_t(row)]); };
    co_await sendRecordList(connection, qsizetype(locks.size()), recordAt, how);
}

QCoro::Task<> TestChangingSubrouteSalesman(ConnectionPtr connection, QString text)
{
    const QString request = text.mid(clientsvc::kTestChangingSubrouteSalesman.size());
    // Each current value stands before its new one: sub-routes at 1-20 and 21-40, salesmen at
    // 41-60 and 61-80.
    const QString currentSubRoute = field(request, 1), newSubRoute = field(request, 2);
    const QString currentSalesman = field(request, 3), newSalesman = field(request, 4);
    // Only a value that changes is looked up, and only its new side. With sub-route R1 kept and
    // salesman M1 changed to M2, a lock on R1 does not matter, while one on M2 refuses.
    const std::function<bool(cc::engine::Database &)> meetsLock = [=](cc::engine::Database &db) {
        if (newSubRoute != currentSubRoute && subRouteLocked(db, newSubRoute))
            return true;
        return newSalesman != currentSalesman && salesmanLocked(db, newSalesman);
    };
    // Must cover the same two comparisons as the predicate: when this is false the predicate is
    // not run and the change is allowed.
    const bool changes = newSubRoute != currentSubRoute || newSalesman != currentSalesman;
    co_await answerChangeTest(connection, clientsvc::kTestChangingSubrouteSalesman, kChangeRefused.toString(), changes,
                              meetsLock);
}

QCoro::Task<> TestChangingSubrouteSalesmanForGeoHierarchy(ConnectionPtr connection, QString text)
{
    const QString request = text.mid(clientsvc::kTestChangingSubrouteSalesmanForGeoHierarchy.size());
    const QString subRoute = field(request, 1), currentSalesman = field(request, 2), newSalesman = field(request, 3);
    // Narrower than the test above: the new salesman must be locked together with this sub-route.
    // A lock that holds him with another sub-route does not refuse.
    const std::function<bool(cc::engine::Database &)> meetsLock = [=](cc::engine::Database &db) {
        return newSalesman != currentSalesman && pairLocked(db, subRoute, newSalesman);
    };
    co_await answerChangeTest(connection, clientsvc::kTestChangingSubrouteSalesmanForGeoHierarchy,
                              kGeoChangeRefused.toString(), newSalesman != currentSalesman, meetsLock);
}

} // namespace cc::master
