#include "master/outlets/CountedRowsTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "schema/TableNames.h"

#include <QVariant>

namespace cc::master::outlets {

using cc::engine::Database;
using cc::engine::RecordsetType;

namespace {

// The two tables whose rows count, customers first.
std::vector<QString> countedTables()
{
    const QString suffix = cc::db::dataSuffix();
    return {cc::schema::tableName(cc::schema::customerLayout(), suffix),
            cc::schema::tableName(cc::schema::customerMultiCreditLayout(), suffix)};
}

QLatin1String countedColumnName(RowColumn column)
{
    switch (column) {
    case RowColumn::SubRoute: return QLatin1String("UnderSubRouteCode");
    case RowColumn::Salesman: return QLatin1String("HandleBySalesman");
    case RowColumn::OutletType: return QLatin1String("OutletType");
    }
    return QLatin1String("UnderSubRouteCode");
}

QString whereNaming(RowColumn column)
{
    return QLatin1String(" Where ") + countedColumnName(column) + QLatin1String(" = ?");
}

std::vector<CountedRow> countedRowsWhere(Database &db, const QString &where, const QVariantList &params)
{
    std::vector<CountedRow> rows;
    for (const QString &table : countedTables()) {
        if (!db.tableExists(table))
            continue;
        const auto read = db.openRecordset(
            QLatin1String("Select UnderSubRouteCode, HandleBySalesman, OutletType from ") + table + where,
            RecordsetType::Snapshot, params);
        for (; !read->eof(); read->moveNext())
            rows.push_back({read->value(0).toString(), read->value(1).toString(), read->value(2).toString()});
        read->close();
    }
    return rows;
}

int countRowsWhere(Database &db, const QString &where, const QVariantList &params)
{
    int count = 0;
    for (const QString &table : countedTables()) {
        if (!db.tableExists(table))
            continue;
        const auto read = db.openRecordset(QLatin1String("Select Count(*) as Held from ") + table + where,
                                           RecordsetType::Snapshot, params);
        count += read->value(0).toInt();
        read->close();
    }
    return count;
}

// The column of a sub-route that names its node of `level`.
const char *subRouteUnderColumn(cc::schema::GeographyLevel level)
{
    switch (level) {
    case cc::schema::GeographyLevel::Area: return "UnderArea";
    case cc::schema::GeographyLevel::Depo: return "UnderDepo";
    case cc::schema::GeographyLevel::StockPoint: return "UnderStockPoint";
    case cc::schema::GeographyLevel::Route: return "UnderRoute";
    case cc::schema::GeographyLevel::SubRoute: break;
    }
    return nullptr;
}

} // namespace

std::vector<CountedRow> allCountedRows(Database &db)
{
    return countedRowsWhere(db, QString(), {});
}

std::vector<CountedRow> countedRowsNaming(Database &db, RowColumn column, const QString &code)
{
    return countedRowsWhere(db, whereNaming(column), {code});
}

int countRowsNaming(Database &db, RowColumn column, const QString &code)
{
    return countRowsWhere(db, whereNaming(column), {code});
}

int countRowsUnderNode(Database &db, cc::schema::GeographyLevel level, const QString &code)
{
    const char *column = subRouteUnderColumn(level);
    if (!column)
        return countRowsNaming(db, RowColumn::SubRoute, code);
    const QString subRoutes = cc::schema::tableName(cc::schema::geographyLayout(cc::schema::GeographyLevel::SubRoute),
                                                    cc::db::dataSuffix());
    if (!db.tableExists(subRoutes))
        return 0;
    return countRowsWhere(db,
                      QLatin1String(" Where UnderSubRouteCode In (Select Code from ") + subRoutes
                          + QLatin1String(" Where ") + QLatin1String(column) + QLatin1String(" = ?)"),
                      {code});
}

} // namespace cc::master::outlets
