/*
 * Keeps the yearly price change logs, one table per kind of log and year. The kind picks the table
 * layout, and layout, year and data suffix together make the stored name that every read and write
 * builds its SQL on. openPriceLog creates the table when it is missing; the writer and the readers
 * do not, so it has to run before them. A row is found again by Code and LastUpdate, which makes
 * writing the same change twice harmless to the row count.
 */
#include "master/pricelist/PriceListLogTable.h"

#include "db/DatabaseFiles.h"
#include "master/pricelist/StoredValues.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"
#include "schema/TableNames.h"

namespace cc::master::pricelist {

namespace {

using engine::Recordset;
using engine::RecordsetType;

const schema::TableLayout &layoutOf(PriceLog log)
{
    return log == PriceLog::Internal ? schema::internalPriceListLogLayout() : schema::priceListLogLayout();
}

QString namedTable(PriceLog log, const QString &year)
{
    const QString name = priceLogTableName(log, year);
    // An empty name means the year was refused. Throwing here stops the callers before they build
    // SQL without a table name.
    if (name.isEmpty())
        throw schema::TableNameRefused(QLatin1String(layoutOf(log).baseName) + year);
    return name;
}

PriceLogRow readLogRow(const Recordset &set)
{
    PriceLogRow row;
    readSharedColumns(set, row);
    const QVariant lastUpdate = set.value(QStringLiteral("LastUpdate"));
    // A null LastUpdate leaves the row's change time at its default instead of turning into day
    // number 0.
    if (!lastUpdate.isNull())
        row.lastUpdate = text::dateTimeFromDayNumber(lastUpdate.toDouble());
    row.userId = textOf(set, QStringLiteral("UserID"));
    row.principalCode = textOf(set, QStringLiteral("PrincipalCode"));
    row.period = set.value(QStringLiteral("Period")).toInt();
    row.week = set.value(QStringLiteral("Week")).toInt();
    return row;
}

std::vector<PriceLogRow> rowsWhere(engine::Database &db, PriceLog log, const QString &year, const char *column,
                                   double value)
{
    // The column name goes into the SQL as text, so callers pass fixed literals; only the value is
    // bound as a parameter.
    const QString sql = QLatin1String("Select * from ") + namedTable(log, year) + QLatin1String(" Where ")
                        + QLatin1String(column) + QLatin1String(" = ? Order by Code");
    return readRows(db, sql, {value}, readLogRow);
}

} // namespace

QString priceLogTableName(PriceLog log, const QString &year)
{
    return schema::tableName(layoutOf(log), db::dataSuffix(), schema::Year{year});
}

void CreatePriceListLogTable(engine::Database &db, const QString &name)
{
    schema::createTable(db, schema::priceListLogLayout(), name);
}

void CreateInternalPriceListLogTable(engine::Database &db, const QString &name)
{
    schema::createTable(db, schema::internalPriceListLogLayout(), name);
}

void openPriceLog(engine::Database &db, PriceLog log, const QString &year)
{
    const QString name = namedTable(log, year);
    if (db.tableExists(name))
        return;
    if (log == PriceLog::Internal)
        CreateInternalPriceListLogTable(db, name);
    else
        CreatePriceListLogTable(db, name);
}

void writePriceLogRow(engine::Database &db, PriceLog log, const QString &year, const PriceLogRow &row)
{
    // The same double serves as search key and as stored value. The lookup compares for equality,
    // so rounding one of them alone would add a second row instead of replacing the first.
    const double changeTime = text::dayNumber(row.lastUpdate);
    const QString sql = QLatin1String("Select * from ") + namedTable(log, year)
                        + QLatin1String(" where Code = ? and LastUpdate = ?");
    const std::shared_ptr<Recordset> set = db.openRecordset(sql, RecordsetType::Dynaset, {row.code, changeTime});
    // No row for this code and time means a new one; otherwise the first match is overwritten in
    // place.
    if (set->eof()) {
        set->addNew();
    } else {
        set->moveFirst();
        set->edit();
    }
    writeSharedColumns(*set, row);
    set->setValue(QStringLiteral("LastUpdate"), changeTime);
    setText(*set, QStringLiteral("UserID"), row.userId);
    setText(*set, QStringLiteral("PrincipalCode"), row.principalCode);
    set->setValue(QStringLiteral("Period"), row.period);
    set->setValue(QStringLiteral("Week"), row.week);
    set->update();
    set->close();
}

std::vector<PriceLogRow> priceLogRowsOfDay(engine::Database &db, PriceLog log, const QString &year, double day)
{
    return rowsWhere(db, log, year, "LastUpdate", day);
}

std::vector<PriceLogRow> priceLogRowsOfPeriod(engine::Database &db, PriceLog log, const QString &year, double period)
{
    // Selects on the number in Period alone; the year is already fixed by the table that is read.
    return rowsWhere(db, log, year, "Period", period);
}

} // namespace cc::master::pricelist
