/*
 * Keeps the priced-stock settings in the first row of one table. Reading the settings and saving
 * the flags both go through openSettings, which creates a missing table together with its default
 * row, so even a first read finds values. saveMinCredit stands apart: it opens the table directly
 * and changes only a row that is already there.
 */
#include "master/reference/PricedStockTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"
#include "schema/Layouts.h"
#include "schema/OpenOrCreate.h"
#include "schema/TableCreation.h"
#include "schema/TableNames.h"

namespace cc::master::reference {

namespace {

using cc::engine::Database;
using cc::engine::Recordset;
using cc::engine::RecordsetType;

const QLatin1String kCheckPricedStock("StatusCheckPricedStock");
const QLatin1String kCheckByWareHouse("StatusCheckByWareHouse");
const QLatin1String kMinCredit("MinCredit");

// These values go only into the row made with a new table; a row added later by
// savePricedStockFlags does not get them.
constexpr int kDefaultFlag = 1;
constexpr double kDefaultMinCredit = 500000;

QString selectAll()
{
    return QLatin1String("Select * from ") + pricedStockTableName();
}

// The creator runs when the table is missing, so a first read through here yields flags 1 and 1
// and a minimum credit of 500000.
std::shared_ptr<Recordset> openSettings(Database &db, RecordsetType type)
{
    return schema::openCreatingTable(
        db, selectAll(), [](Database &d) { createPricedStockTable(d, pricedStockTableName()); }, type);
}

} // namespace

QString pricedStockTableName()
{
    return schema::tableName(schema::statusCheckPricedStockLayout(), db::dataSuffix());
}

void createPricedStockTable(Database &db, const QString &tableName)
{
    // The table and its default row together, or neither.
    engine::JoinedStep step(QStringLiteral("CreateStatusCheckPricedStockTable"));
    schema::createTable(db, schema::statusCheckPricedStockLayout(), tableName);
    const auto set = db.openRecordset(tableName, RecordsetType::Table);
    if (set->eof()) {
        set->addNew();
        set->setValue(kCheckPricedStock, kDefaultFlag);
        set->setValue(kCheckByWareHouse, kDefaultFlag);
        set->setValue(kMinCredit, kDefaultMinCredit);
        set->update();
    }
    set->close();
    // Must come last: if anything above raises, this line is not reached and neither the table nor
    // the row is kept.
    step.done();
}

// Gives nothing only when the table exists without a row; a table that cannot be read raises
// instead.
std::optional<PricedStockSettings> readPricedStockSettings(Database &db)
{
    const auto set = openSettings(db, RecordsetType::Snapshot);
    std::optional<PricedStockSettings> settings;
    if (!set->eof()) {
        set->moveFirst();
        settings = PricedStockSettings{set->value(kCheckPricedStock).toDouble(),
                                       set->value(kCheckByWareHouse).toDouble(), 0};
        // An older table may lack the column; a row added by a save has no value.
        if (set->fieldIndex(kMinCredit) >= 0)
            settings->minCredit = set->value(kMinCredit).toDouble();
    }
    set->close();
    return settings;
}

// On a missing table the default row is created first and then edited, so MinCredit keeps its
// 500000. On an existing but empty table a row is added with the two flags alone. Where there are
// several rows, only the first is changed, the same one the read reports.
void savePricedStockFlags(Database &db, const PricedStockFlags &flags)
{
    const auto set = openSettings(db, RecordsetType::Dynaset);
    if (set->eof()) {
        set->addNew();
    } else {
        set->moveFirst();
        set->edit();
    }
    set->setValue(kCheckPricedStock, flags.checkPricedStock);
    set->setValue(kCheckByWareHouse, flags.checkByWareHouse);
    set->update();
    set->close();
}

void saveMinCredit(Database &db, double minCredit)
{
    // Only a settings row that exists takes the amount: a missing table is not
    // made here, and a table without the column (not yet upgraded) is left as it is.
    if (!db.tableExists(pricedStockTableName()))
        return;
    const auto set = db.openRecordset(selectAll(), RecordsetType::Dynaset);
    // The row test comes first because edit needs a current row; with no row or no column the
    // amount is dropped without an error.
    if (!set->eof() && set->fieldIndex(kMinCredit) >= 0) {
        set->moveFirst();
        set->edit();
        set->setValue(kMinCredit, minCredit);
        set->update();
    }
    set->close();
}

} // namespace cc::master::reference
