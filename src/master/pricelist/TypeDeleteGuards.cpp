/*
 * Decides whether a price type or an outlet type may be deleted, by counting what still refers to
 * it. Price types are held by position, so positionInUse looks at the type's own position and
 * those after it; outlet types are held by code, so outletTypeHolders weighs a stored counter
 * against the actual rows and keepsOutletType judges the result. Nothing here writes.
 */
#include "master/pricelist/TypeDeleteGuards.h"

#include "db/DatabaseFiles.h"
#include "master/outlets/CountedCode.h"
#include "master/outlets/CountedRowsTable.h"
#include "master/pricelist/CodeTypeTable.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

#include <algorithm>
#include <cmath>

namespace cc::master::pricelist {

// Row numbers serve as positions, so the rows must come in stored order. With five types and the
// code at index 2, positions 4, 3 and 2 are tried in turn and the first with holders gives the
// result. An empty type table gives -1.
int positionInUse(engine::Database &db, schema::CodeTable types, const schema::TableLayout &holders,
                  const QString &column, const QString &code)
{
    const schema::TableLayout &priceTypes = schema::codeTableLayout(types);
    if (!db.tableExists(codeTableName(priceTypes)))
        return -1;
    const std::vector<CodeRow> rows = codeRowsInStoredOrder(db, priceTypes);
    const QString key = code.trimmed();
    // Stays 0 for an unknown code, so every position is then checked; of duplicate codes the first
    // one counts.
    int position = 0;
    for (int i = 0; i < int(rows.size()); ++i) {
        if (rows[i].code.trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            position = i;
            break;
        }
    }
    const QString customers = schema::tableName(holders, db::dataSuffix());
    if (!db.tableExists(customers))
        return -1;
    const QString sql = QLatin1String("Select ") + column + QLatin1String(" from ") + customers
                        + QLatin1String(" Where ") + column + QLatin1String(" = ?");
    for (int i = int(rows.size()) - 1; i >= position; --i) {
        const auto set = db.openRecordset(sql, engine::RecordsetType::Snapshot, {i});
        const int holding = set->recordCount();
        set->close();
        if (holding > 0)
            return holding;
    }
    return -1;
}

int priceTypeInUse(engine::Database &db, const QString &code)
{
    return positionInUse(db, schema::CodeTable::PriceType, schema::customerLayout(),
                         QStringLiteral("MonthlyIntervalCollectCycle"), code);
}

double outletTypeOpenOutlets(engine::Database &db, const QString &code)
{
    const QString table =
        schema::tableName(schema::outletPositionLayout(schema::OutletLevel::LevelExecutive), db::dataSuffix());
    if (!db.tableExists(table))
        return 0;
    // The key's row, a KeyCode with a blank in front (another program's)
    // among them, as the counters' clean-up pass reads keys.
    const outlets::CodeCondition ofKey = outlets::columnNamesCode(QStringLiteral("KeyCode"), code);
    const auto set = db.openRecordset(QLatin1String("Select * from ") + table + QLatin1String(" where ") + ofKey.sql,
                                      engine::RecordsetType::Snapshot, ofKey.params);
    double count = 0;
    // Each counter is narrowed to single precision before it joins the double sum.
    for (; !set->eof(); set->moveNext())
        count += double(float(set->value(QStringLiteral("TotalOpenOutlets")).toDouble()));
    set->close();
    return count;
}

int outletTypeRows(engine::Database &db, const QString &code)
{
    return outlets::countRowsNaming(db, outlets::RowColumn::OutletType, code);
}

// A counter of 0 with 3 rows gives 3; a counter of -2 with no rows gives 0, which does not keep
// the type.
double outletTypeHolders(engine::Database &db, const QString &code)
{
    return std::max(outletTypeOpenOutlets(db, code), double(outletTypeRows(db, code)));
}

bool keepsOutletType(double openOutlets)
{
    // 0.5 rounds to 0 and lets the type go, while 0.6 rounds to 1 and keeps it.
    return std::nearbyint(openOutlets) != 0;
}

} // namespace cc::master::pricelist
