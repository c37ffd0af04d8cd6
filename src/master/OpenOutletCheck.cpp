#include "master/OpenOutletCheck.h"

#include "db/DatabaseFiles.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "master/outlets/CountedRowsTable.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "schema/Layouts.h"
#include "schema/QuotedName.h"
#include "schema/TableNames.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace cc::master {

namespace {

bool refused(const net::Connection &connection, const std::exception &error)
{
    qWarning().noquote() << QStringLiteral("client-module connection %1: the open outlets of a man-power could not "
                                           "be read: %2")
                                .arg(connection.slot())
                                .arg(QString::fromLocal8Bit(error.what()));
    return false;
}

// The sum of TotalOpenOutlets over the rows of the salesman's counter table;
// 0 when he has none.
float counterSum(cc::engine::Database &database, const QString &table)
{
    float sum = 0;
    try {
        const auto rows = database.openRecordset(QLatin1String("Select TotalOpenOutlets from ")
                                                     + cc::schema::quotedName(table),
                                                 cc::engine::RecordsetType::Snapshot);
        for (; !rows->eof(); rows->moveNext())
            sum += rows->value(0).toFloat();
        rows->close();
    } catch (const cc::engine::DbError &error) {
        if (!cc::engine::isMissingTable(error))
            throw;
    }
    return sum;
}

} // namespace

int salesmanRowCount(cc::engine::Database &database, const QString &manPowerCode)
{
    return outlets::countRowsNaming(database, outlets::RowColumn::Salesman, manPowerCode);
}

QCoro::Task<OpenOutlets> CheckManPowerOpenOutlets(net::ConnectionPtr connection, QString manPowerCode)
{
    OpenOutlets outlets;
    const QString table = cc::schema::tableName(cc::schema::outletPositionLayout(cc::schema::OutletLevel::Salesman),
                                                cc::db::dataSuffix(), cc::schema::NodeCode{manPowerCode});
    if (table.isEmpty()) {
        // A code that cannot name a table cannot be checked: refused, as a
        // table that cannot be read is, so that no man-power who may still
        // have customers is deleted unchecked.
        qWarning().noquote() << QStringLiteral("client-module connection %1: the man-power code \"%2\" names no "
                                               "outlet-position table; the delete is refused")
                                    .arg(connection->slot())
                                    .arg(manPowerCode);
        outlets.mayDelete = false;
        co_return outlets;
    }
    try {
        const db::DatabasePtr database =
            co_await db::slotDatabase(*connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
        // The counters hold only the rows of registered outlet types, and a
        // counter may have drifted from its rows: the rows that name him are
        // counted too, and the larger figure is the one that stands. A table
        // that another salesman's rows count in too (a code that differs
        // from his by a tab at either end, which the table's name drops,
        // not by blanks, which the counters drop too) holds more than his
        // outlets: then his rows decide alone.
        float counted = counterSum(*database, table);
        const int rows = salesmanRowCount(*database, manPowerCode);
        if (counted > float(rows)
            && outlets::countRowsOfTableSharers(*database, outlets::RowColumn::Salesman, manPowerCode) > 0)
            counted = float(rows);
        outlets.count = std::max(counted, float(rows));
        outlets.mayDelete = std::nearbyint(outlets.count) == 0;
    } catch (const cc::engine::DbError &error) {
        outlets.count = 0;
        if (!cc::engine::isMissingTable(error))
            outlets.mayDelete = refused(*connection, error);
    } catch (const std::exception &error) {
        outlets.count = 0;
        outlets.mayDelete = refused(*connection, error);
    }
    co_return outlets;
}

} // namespace cc::master
