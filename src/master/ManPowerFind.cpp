/*
 * Looks up one man-power record by code and hands the outcome back twice: as the return value and
 * as text on the connection. An edit flag in the connection's state decides whether a missing
 * table is created or simply finds nothing. The stamp is later cut out of the result text, so no
 * second query is needed.
 */
#include "master/ManPowerFind.h"

#include "clientsvc/ClientModuleRecord.h"
#include "db/DatabaseFiles.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "master/ManPowerRecords.h"
#include "master/ManPowerTable.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Padding.h"
#include "schema/Creators.h"

namespace cc::master {

QCoro::Task<ManPowerFound> FindManPowerRecord(net::ConnectionPtr connection, QString key)
{
    const QString code = cc::text::trimBlanks(key).toUpper();
    clientsvc::ClientModuleRecord &record = connection->state<clientsvc::ClientModuleRecord>();
    const db::DatabasePtr database =
        co_await db::slotDatabase(*connection, db::OpenFileManPowerOnline, &db::SlotDatabases::DepoDatabase);
    // The flag is copied and cleared before the lookup, so it counts for this find only, even when
    // the lookup raises.
    const bool editing = record.customerEdit;
    record.customerEdit = false;

    // Starts as not found, so neither an unknown code nor a missing table needs a branch of its
    // own to set the result.
    ManPowerFound found;
    found.resultText = kNoFindManPowers.toString();
    try {
        if (const std::optional<ManPower> manPower = findManPower(*database, code)) {
            found.notFound = false;
            found.resultText = manPowerFindRecord(*manPower);
        }
    } catch (const cc::engine::DbError &error) {
        if (!cc::engine::isMissingTable(error))
            throw;
        // Nothing to find; an edit begins with an empty table.
        if (editing)
            cc::engine::writeStep(QStringLiteral("CreateManPowerTable"),
                                  [&] { cc::schema::CreateManPowerTable(*database, cc::db::dataSuffix()); });
    }
    connection->resultText = found.resultText;
    co_return found;
}

QString stampOf(const ManPowerFound &found)
{
    // Tested first because the not-found text is far too short to reach the stamp's position.
    if (found.notFound)
        return QStringLiteral(" ");
    return cc::text::fieldAt(found.resultText, kFindRecordStampPosition, kStampWidth);
}

} // namespace cc::master
