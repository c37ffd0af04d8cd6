/*
 * Serves the man-power list and its level tables to a client connection, takes level records back
 * one per message, and places single man-powers. Downloads open the database through
 * manPowerDatabase, build records by row and hand them to sendRecordList or sendBatchList. Changes
 * are gathered in a writes closure that stored() runs as one step, so the reply is picked only
 * once the outcome is known. A man-power's place is held twice, in the Stamp of his own row and as
 * a row of a level table, and an organize request writes both in the same closure.
 */
#include "master/ManPowerHierarchyCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "db/DatabaseFiles.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "db/WriteRequest.h"
#include "master/InUseLockTable.h"
#include "master/ManPowerLevelTable.h"
#include "master/ManPowerRecords.h"
#include "master/MasterRequests.h"
#include "master/ManPowerTable.h"
#include "master/outlets/NodeMoveCounters.h"
#include "master/outlets/OutletCountingRule.h"
#include "net/Delivery.h"
#include "net/RecordMessage.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/text/Padding.h"
#include "schema/TableNames.h"

#include <QDebug>

namespace cc::master {

using namespace cc::net;

namespace {

// One level list: each record waits for any confirmation; nothing is resent, the
// records do not become the last reply, and only the connection's end stops it.
QCoro::Task<> sendLevelList(ConnectionPtr connection, int level, QString node, std::vector<LevelMember> members)
{
    RecordList how;
    how.wait.flag = WaitFlag::Record;
    how.wait.becomesLastReply = false;
    how.stopsOnStop = false;
    // The node and the members are parameters taken by value, so they live in the coroutine frame
    // for as long as sendRecordList waits. The lambda only refers to them, and must not outlive
    // this call.
    const RecordAt recordAt = [&](qsizetype row, bool first) {
        const LevelMember &m = members[std::size_t(row)];
        return manPowerLevelRecord(level, first, node, m.code, m.name, m.stamp);
    };
    co_await sendRecordList(connection, qsizetype(members.size()), recordAt, how);
}

// The hierarchy bottom-up, read level by level as it goes.
QCoro::Task<> SendManPowerLevel1Executive(ConnectionPtr connection, db::DatabasePtr database)
{
    // Read first, because its codes name the level-2 tables, but sent last. With one executive E1
    // and his members A and B the lists go out as level 3 of A, level 3 of B, level 2 of E1, level
    // 1.
    const std::vector<LevelMember> executives = levelMembers(*database, levelTableName(HierarchyLevel::Executive));
    for (const LevelMember &executive : executives) {
        const QString executiveCode = cc::text::trimBlanks(executive.code);
        // A code that cannot name a table gives an empty table name, for which levelMembers
        // returns no members, so such an executive has no level-3 lists and the walk goes on.
        const std::vector<LevelMember> level2 =
            levelMembers(*database, levelTableName(HierarchyLevel::Level2, executiveCode));
        for (const LevelMember &member : level2) {
            const QString memberCode = cc::text::trimBlanks(member.code);
            std::vector<LevelMember> level3 = levelMembers(*database, levelTableName(HierarchyLevel::Level3, memberCode));
            co_await sendLevelList(connection, 3, memberCode, std::move(level3));
            // Stops reading further tables once the client is gone; the same check follows each
            // level-2 list.
            if (connection->isClosed())
                co_return;
        }
        co_await sendLevelList(connection, 2, executiveCode, level2);
        if (connection->isClosed())
            co_return;
    }
    co_await sendLevelList(connection, 1, QStringLiteral("Executive"), executives);
}

// The man-power list as it stands now; empty when it cannot be read.
std::vector<ManPower> readManPower(Connection &connection, cc::engine::Database &database, QStringView command)
{
    // A failed read is reported and turned into an empty list, so SendAllManPower still reaches
    // its closing marker.
    try {
        return allManPower(database);
    } catch (const std::exception &error) {
        reportFailure(connection, command, QString::fromLocal8Bit(error.what()));
    }
    return {};
}

// Feeds the InUse field of the level-0 records. A failed look-up is reported and counts as not in
// use, so one failure does not break off the whole list.
bool inUse(Connection &connection, cc::engine::Database &database, const QString &code)
{
    try {
        return salesmanLocked(database, cc::text::trimBlanks(code));
    } catch (const std::exception &error) {
        reportFailure(connection, u"the in-use look-up", QString::fromLocal8Bit(error.what()));
    }
    return false;
}

// The writes of a request as one step; true once stored.
QCoro::Task<bool> stored(ConnectionPtr connection, QStringView command, std::function<void()> writes)
{
    // The success text only has to be non-empty: the failure callback reports the reason and
    // answers with an empty string, and the emptiness of the result is what tells the two outcomes
    // apart.
    const db::WriteReplies replies{QStringLiteral("stored"), [&](const QString &reason) {
                                       reportFailure(*connection, command, reason);
                                       return QString();
                                   }};
    const QString result = co_await db::replyAfterWrites(DispatchTable::commandName(command), std::move(writes), replies);
    // Runs whether the writes were stored or failed, before the caller sends its reply.
    cc::engine::Engine::instance().refreshWorkspaces();
    co_return !result.isEmpty();
}

// The level table a level record names: "1Executive", "2" or "3" + a code that may
// name a table; "0" is the man-power table (an empty name here). Nothing for any
// other tail.
std::optional<QString> uploadTable(const QString &tail)
{
    if (tail.compare(u"0") == 0)
        return QString();
    if (tail.compare(u"1Executive", Qt::CaseInsensitive) == 0)
        return levelTableName(HierarchyLevel::Executive);
    // Drops the level digit, so "2E01" leaves E01. A code with blanks around it is refused here
    // rather than trimmed to fit.
    const QString node = tail.mid(1);
    if (!cc::schema::isAcceptableNodeCode(node) || cc::text::trimBlanks(node) != node)
        return std::nullopt;
    QString table;
    if (tail.startsWith(u'2'))
        table = levelTableName(HierarchyLevel::Level2, node);
    else if (tail.startsWith(u'3'))
        table = levelTableName(HierarchyLevel::Level3, node);
    // A tail that starts with another digit, such as "4E01", has left the name empty and is
    // refused by the same test as a name the schema does not know.
    if (table.isEmpty() || !cc::schema::isKnownTableName(table, cc::db::dataSuffix()))
        return std::nullopt;
    return table;
}

// Rewrites the man-power's Stamp (and name) and, in the same step, moves the
// open-outlet counts of the rows he handles from the superiors of his old
// place to those of his new one.
bool placeManPower(cc::engine::Database &database, const QString &code, const QString &stamp,
                   const std::optional<QString> &name = std::nullopt)
{
    // Must be read before setManPowerPlace overwrites the Stamp, since followSalesmanPlace needs
    // the old place to know whose counts to lower. When no place was set, the counts stay as they
    // are.
    const QString before = outlets::salesmanStampOf(database, code);
    if (!setManPowerPlace(database, code, stamp, name))
        return false;
    outlets::followSalesmanPlace(database, code, before);
    return true;
}

} // namespace

// Sends the level lists first when the request asks for the hierarchy, then one record per
// man-power. When the database cannot be opened the failure is reported, the null pointer skips
// both parts, and the closing marker still goes out on an open connection.
QCoro::Task<> SendAllManPower(ConnectionPtr connection, QString text)
{
    const bool withHierarchy = text.startsWith(clientsvc::kGetAllManPowerHierarchy);
    db::DatabasePtr database;
    try {
        database = co_await manPowerDatabase(*connection);
    } catch (const std::exception &error) {
        reportFailure(*connection, clientsvc::kGetMasterAllManPower, QString::fromLocal8Bit(error.what()));
    }
    if (database) {
        if (withHierarchy)
            co_await SendManPowerLevel1Executive(connection, database);
        std::vector<ManPower> all = readManPower(*connection, *database, clientsvc::kGetMasterAllManPower);
        // Runs parallel to the list, with the same index for the same man-power. All look-ups are
        // done before the first record leaves, so a lock taken while the list is being sent does
        // not show in it.
        std::vector<bool> used;
        for (const ManPower &m : all)
            used.push_back(inUse(*connection, *database, m.code));
        RecordList how;
        how.wait = {WaitFlag::Record, Watchdog::ListRecord};
        how.stopsOnStop = false; // "@@HierarchyLevel0Accepted@@" confirms with 5
        // Every record repeats this total, so the client can learn the length of the list from the
        // first one.
        const qsizetype count = qsizetype(all.size());
        const RecordAt recordAt = [&](qsizetype row, bool) {
            return manPowerLevel0Record(all[std::size_t(row)], used[std::size_t(row)], count);
        };
        if (!connection->isClosed())
            co_await sendRecordList(connection, count, recordAt, how);
    }
    if (!connection->isClosed())
        co_await endSend(connection, kSendingAllManPowerHierarchyisDone.toString());
}

// Reads the man-power list before the hierarchy goes out, so the batches show it as it stood then,
// whereas SendAllManPower reads it afterwards. A failure is reported, and the batch list with its
// closing marker still follows on an open connection.
QCoro::Task<> SendAllManPowerTurbo(ConnectionPtr connection, QString text)
{
    const bool withHierarchy = text.startsWith(clientsvc::kGetAllManPowerHierarchyTurbo);
    const QString prefixMark = clientsvc::kGetMasterAllManPowerTurbo.toString() + QStringLiteral("$$");
    // The command followed by "$$AB" keeps the codes beginning with AB, in either case. Without
    // the "$$" the prefix is empty and the whole list is kept.
    const QString prefix = text.startsWith(prefixMark) ? cc::text::trimBlanks(QStringView(text).mid(prefixMark.size()))
                                                       : QString();
    QStringList records;
    try {
        const db::DatabasePtr database = co_await manPowerDatabase(*connection);
        std::vector<ManPower> all = allManPower(*database);
        if (withHierarchy)
            co_await SendManPowerLevel1Executive(connection, database);
        for (const ManPower &m : all)
            if (m.code.startsWith(prefix, Qt::CaseInsensitive))
                records << manPowerBatchRecord(m);
    } catch (const std::exception &error) {
        reportFailure(*connection, clientsvc::kGetMasterAllManPowerTurbo, QString::fromLocal8Bit(error.what()));
    }
    if (connection->isClosed())
        co_return;
    BatchList how;
    how.batchMarker = kSendingAllManPowerInProgress.toString();
    how.closingMarker = kSendingAllManPowerHierarchyTurboisDone.toString();
    how.rule = {25, 0};
    how.wait = {WaitFlag::Record, Watchdog::None};
    how.stopsOnStop = false; // any hierarchy confirmation, "@@HierarchyLevel0Accepted@@" too
    const ListOutcome outcome = co_await sendBatchList(connection, records, how);
    // A list that was stopped leaves the flag as it stands.
    if (!outcome.stopped)
        connection->setFlag(WaitFlag::Record, FlagValue::Done);
}

// Stores one uploaded record and answers it. The reply starts as accepted and is replaced when the
// tail names no usable table, when the database cannot be opened or when the writes fail.
QCoro::Task<> SaveManPowerLevelRecord(ConnectionPtr connection, QString text)
{
    // The leading "1" marks the first record of a table; it is cut off before parsing because
    // readLevelUpload expects the marker at the very start.
    const bool first = text.startsWith(u'1');
    const LevelUpload upload = readLevelUpload(QStringView(text).mid(1));
    QString reply = kLevelRecordAccepted.toString();
    // The empty name given for a text that is not well formed passes the refusal test, and the
    // wellFormed test after it keeps the text away from the writes, so nothing is stored.
    const std::optional<QString> table = upload.wellFormed ? uploadTable(upload.tail) : std::optional<QString>(QString());
    if (!table) {
        reply = kLevelRecordRefused.toString();
    } else if (upload.wellFormed) {
        try {
            const db::DatabasePtr database = co_await manPowerDatabase(*connection);
            const std::function<void()> writes = [&] {
                if (table->isEmpty()) { // the man-power table: name and place, never emptied
                    placeManPower(*database, upload.code, upload.stamp, upload.name);
                    return;
                }
                const QString &name = *table;
                if (!database->tableExists(name)) {
                    // uploadTable hands back only the name, so the level is worked out again from
                    // the tail. It has let through no other first digit than 1, 2 or 3, which
                    // leaves Level3 for the last case.
                    const HierarchyLevel level = upload.tail.startsWith(u'1') ? HierarchyLevel::Executive
                                                 : upload.tail.startsWith(u'2') ? HierarchyLevel::Level2
                                                                                : HierarchyLevel::Level3;
                    ensureLevelTable(*database, level, level == HierarchyLevel::Executive ? QString() : upload.tail.mid(1));
                }
                // Has to come before the store, or it would delete the new row too. Old rows and
                // first new row change in the same step, and later records, flagged "0", add to
                // what is there.
                if (first)
                    emptyLevelTable(*database, name);
                // A code that is not in the man-power list is passed over without an error: the
                // writes still end normally and the client gets the accepted reply.
                if (findManPower(*database, upload.code))
                    storeLevelMember(*database, name, {upload.code, upload.name, upload.stamp});
            };
            const bool done = co_await stored(connection, clientsvc::kServerMasterManPowerLevel, writes);
            if (!done)
                reply = kLevelRecordFailed.toString();
        } catch (const std::exception &error) {
            reportFailure(*connection, clientsvc::kServerMasterManPowerLevel, QString::fromLocal8Bit(error.what()));
            reply = kLevelRecordFailed.toString();
        }
    }
    co_await endSend(connection, reply);
}

// Only gives the go-ahead. Nothing is emptied or remembered here, because each table is emptied by
// its own first record.
QCoro::Task<> SendingHierarchy(ConnectionPtr connection, QString)
{
    co_await endSend(connection, kHierarchyReadyToAccept.toString());
}

// Level tables are named after man-power codes, so the names are built from the whole list and
// tried at both lower levels: three man-powers give six names, then the executives' table follows.
// The Stamps in the man-power rows are not touched.
QCoro::Task<> DeleteLevel1Executive(ConnectionPtr connection, QString)
{
    bool done = false;
    try {
        const db::DatabasePtr database = co_await manPowerDatabase(*connection);
        const std::function<void()> writes = [&] {
            const std::vector<ManPower> all = allManPower(*database);
            // Most codes need not have a table at either level; emptyLevelTable returns false for
            // those and the loop goes on.
            for (HierarchyLevel level : {HierarchyLevel::Level3, HierarchyLevel::Level2})
                for (const ManPower &m : all)
                    emptyLevelTable(*database, levelTableName(level, cc::text::trimBlanks(m.code)));
            emptyLevelTable(*database, levelTableName(HierarchyLevel::Executive));
        };
        done = co_await stored(connection, clientsvc::kDeleteLevel1Executive, writes);
    } catch (const std::exception &error) {
        reportFailure(*connection, clientsvc::kDeleteLevel1Executive, QString::fromLocal8Bit(error.what()));
    }
    const QString reply = done ? kLevelRecordAccepted.toString() : kDeleteLevel1ExecutiveFailed.toString();
    co_await standardReplyLoop(connection, reply);
}

// The request holds five fields of 20 characters: the action at 1, a mark at 21, the executive at
// 41, the level-2 member at 61 and the man-power to move at 81. Which of the middle three are
// filled decides the level.
QCoro::Task<bool> OrganizeManPowerHierarchy(ConnectionPtr connection, QString request)
{
    const QString action = cc::text::trimBlanks(cc::text::fieldAt(request, 1, 20));
    const bool organize = action == u"$Organize$";
    if (!organize && action != u"$Remove$")
        co_return true; // nothing to do: done
    const QString member = cc::text::trimBlanks(cc::text::fieldAt(request, 81, 20));
    // Kept untrimmed, because hierarchyStamp copies the first 12 characters as sent.
    const QString executiveField = cc::text::fieldAt(request, 41, 20);
    const QString level2Field = cc::text::fieldAt(request, 61, 20);
    const bool marked = !cc::text::trimBlanks(cc::text::fieldAt(request, 21, 20)).isEmpty();
    const bool hasExecutive = !cc::text::trimBlanks(executiveField).isEmpty();
    const bool hasLevel2 = !cc::text::trimBlanks(level2Field).isEmpty();
    // With the mark set, executive E01 alone gives level 2 at node E01, E01 with L01 gives level 3
    // at node L01, and neither gives level 1. Without the mark, or with a level-2 member but no
    // executive, the level stays 0.
    int level = 0;
    if (marked && hasExecutive && hasLevel2)
        level = 3;
    else if (marked && hasExecutive)
        level = 2;
    else if (marked && !hasLevel2)
        level = 1;
    // The same 12 characters that go into the Stamp, so the table name and the Stamp speak of the
    // same node.
    const QString executiveCode = cc::text::trimBlanks(executiveField.left(12));
    const QString level2Code = cc::text::trimBlanks(level2Field.left(12));
    // HierarchyLevel has no value for 0, so 1 fills in; the closure does not use it when level is
    // 0.
    const HierarchyLevel tableLevel = HierarchyLevel(level == 0 ? 1 : level);
    const QString node = level == 3 ? level2Code : level == 2 ? executiveCode : QString();

    const db::DatabasePtr database = co_await manPowerDatabase(*connection);
    // The closure also ends normally when the member is unknown, so stored() alone would report
    // success; this flag carries the difference to the result.
    bool found = false;
    const std::function<void()> writes = [&] {
        const std::optional<ManPower> manPower = findManPower(*database, member);
        if (!manPower)
            return;
        found = true;
        if (organize) {
            // Organizing without a level changes nothing, yet the request counts as done because
            // the man-power was found.
            if (level == 0)
                return;
            placeManPower(*database, manPower->code, hierarchyStamp(level, executiveField, level2Field));
            addLevelMember(*database, tableLevel, node, cc::text::trimBlanks(manPower->code),
                           cc::text::trimBlanks(manPower->name));
        } else {
            // The Stamp is blanked even when the request names no level; the level row can be
            // deleted only when the level, and with it the table, is known.
            placeManPower(*database, manPower->code, hierarchyStamp(0, {}, {}));
            if (level != 0)
                removeLevelMember(*database, tableLevel, node, cc::text::trimBlanks(manPower->code));
        }
    };
    const bool ok = co_await stored(connection, clientsvc::kSaveManPowerHierarchy, writes);
    co_return ok && found;
}

} // namespace cc::master
