/*
 * Finds one geography row by its code and turns the outcome into a fixed-width result text. Both
 * coroutines first await their database, then hand over to `findGeographyRecord`, which checks the
 * table name, runs `lookUp` and, if allowed, creates the table and runs it again. The
 * client-module path takes table name and edit flag from the connection's state; the transaction
 * path names the sub-route table itself and passes no edit flag, so it creates nothing. Either one
 * copies the text to the connection only when `answered` is set.
 */
#include "master/geography/GeographyFind.h"

#include "clientsvc/ClientModuleRecord.h"
#include "db/DatabaseFiles.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "master/geography/GeographyRecords.h"
#include "master/geography/GeographyTable.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Padding.h"
#include "schema/Creators.h"
#include "schema/TableNames.h"

#include <QDebug>

namespace cc::master::geography {

namespace {

// Returns false on a `DbError` and leaves `answered` unset; other exceptions pass through to the
// caller. `rowCount` may already be filled when the second query fails, so it means nothing
// without `answered`.
bool lookUp(engine::Database &db, const schema::TableLayout &level, const QString &key, GeographyLookUp &answer)
{
    const QString table = geographyTableName(level);
    try {
        answer.rowCount = countGeographyRows(db, table);
        const std::optional<GeographyRow> row = findGeography(db, table, key);
        answer.notFound = !row;
        answer.resultText = row ? geographyResultRecord(answer.rowCount, *row) : geographyNotFoundRecord(answer.rowCount);
        answer.answered = true;
        return true;
    } catch (const engine::DbError &) {
        return false;
    }
}

} // namespace

GeographyLookUp findGeographyRecord(engine::Database &db, const QString &baseName, const QString &key, bool edit)
{
    GeographyLookUp answer;
    // The client's text only selects a known layout; table names are then built from that layout,
    // not from the text itself.
    const schema::TableLayout *level = schema::geographyTableNamed(baseName);
    if (!level)
        return answer;
    // Any `DbError` counts as a failed look-up here, not just a missing table, so with `edit` set
    // each of them leads to the creation step below.
    if (lookUp(db, *level, key, answer) || !edit)
        return answer;
    try {
        // The first look-up of an appended table: make it, then look again.
        cc::engine::writeStep(QStringLiteral("FindGeography"),
                              [&] { schema::CreateGeographicTable(db, level->baseName, cc::db::dataSuffix()); });
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("the geography table %1 could not be made: %2")
                                    .arg(QLatin1String(level->baseName), QString::fromLocal8Bit(error.what()));
        return answer;
    }
    // The return value can be dropped because `answered` tells the same: a second failure leaves
    // it false.
    lookUp(db, *level, key, answer);
    return answer;
}

QCoro::Task<GeographyLookUp> FindGeographyRecord(net::ConnectionPtr connection, QString key)
{
    const db::DatabasePtr database =
        co_await db::slotDatabase(*connection, db::OpenFileGeoGraphyOnline, &db::SlotDatabases::DepoDatabase);
    // Taken after the await, with no further suspension before the return, so the flag cleared
    // below is the same one this find acted on.
    clientsvc::ClientModuleRecord &record = connection->state<clientsvc::ClientModuleRecord>();
    GeographyLookUp answer = findGeographyRecord(*database, record.currentTableName, key, record.geographyEdit);
    // A find that reaches its end clears the flag; one whose table could not be
    // read (nor made) leaves the flags and the result text as they were.
    if (answer.answered) {
        connection->resultText = answer.resultText;
        record.geographyEdit = false;
    }
    co_return answer;
}

QCoro::Task<GeographyLookUp> FindGeographyRecordOnTransactionSocket(net::ConnectionPtr connection, QString key)
{
    const db::DatabasePtr database =
        co_await db::slotDatabase(*connection, db::OpenFileCustomerOnlineTRN, &db::SlotDatabases::TrnDatabase);
    GeographyLookUp answer = findGeographyRecord(*database, kSubRouteTable.toString(), key, false);
    if (answer.answered)
        connection->resultText = answer.resultText;
    co_return answer;
}

QString subRouteChain(const QString &subRouteCode, const GeographyLookUp &lookUp)
{
    if (lookUp.notFound || !lookUp.answered)
        return QStringLiteral(" ");
    // The count, code, name and two scopes fill 10 + 20 + 50 + 50 + 50 = 180 characters, so the
    // six 20-character fields from UnderArea to Distance start at 181.
    return cc::text::padRight(cc::text::trimBlanks(subRouteCode), 20) + cc::text::fieldAt(lookUp.resultText, 181, 120);
}

} // namespace cc::master::geography
