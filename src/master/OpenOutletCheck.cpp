#include "master/OpenOutletCheck.h"

#include "db/DatabaseFiles.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "master/geography/SubRouteCustomerTable.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "schema/Layouts.h"
#include "schema/QuotedName.h"
#include "schema/TableNames.h"

#include <QDebug>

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

} // namespace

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
    db::DatabasePtr database;
    try {
        database = co_await db::slotDatabase(*connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
        const auto rows = database->openRecordset(QLatin1String("Select TotalOpenOutlets from ") + cc::schema::quotedName(table),
                                                  cc::engine::RecordsetType::Snapshot);
        float sum = 0;
        for (; !rows->eof(); rows->moveNext())
            sum += rows->value(0).toFloat();
        rows->close();
        outlets.count = sum + float(geography::countUntypedCustomersOfSalesman(*database, manPowerCode));
        outlets.mayDelete = std::nearbyint(outlets.count) == 0;
    } catch (const cc::engine::DbError &error) {
        outlets.count = 0;
        if (!cc::engine::isMissingTable(error) || !database) {
            outlets.mayDelete = refused(*connection, error);
        } else {
            // No counter table: his customers without an outlet type may still
            // be there, whom no counter holds.
            try {
                outlets.count = float(geography::countUntypedCustomersOfSalesman(*database, manPowerCode));
                outlets.mayDelete = outlets.count == 0;
            } catch (const std::exception &error) {
                outlets.count = 0;
                outlets.mayDelete = refused(*connection, error);
            }
        }
    } catch (const std::exception &error) {
        outlets.count = 0;
        outlets.mayDelete = refused(*connection, error);
    }
    co_return outlets;
}

} // namespace cc::master
