/*
 * Names, makes, sums and steps the outlet-position counter tables. Level and node code give the
 * table's name, and a step then works on the row its key names, making table or row only when it
 * adds. No transaction is opened here, so a take-off in one table and the matching add in another
 * hold together only through the caller's write step.
 */
#include "master/geography/OutletPositionTable.h"

#include "db/DatabaseFiles.h"
#include "master/outlets/CountedCode.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Padding.h"
#include "schema/Creators.h"
#include "schema/TableCreation.h"
#include "schema/QuotedName.h"
#include "schema/TableNames.h"

namespace cc::master::geography {

using cc::engine::RecordsetType;
using cc::schema::OutletLevel;

QString outletPositionTableName(OutletLevel level, const QString &nodeCode)
{
    const cc::schema::TableLayout &layout = cc::schema::outletPositionLayout(level);
    // Tested before the blank code, because this level has one table for all and ignores any code
    // passed with it.
    if (level == OutletLevel::LevelExecutive)
        return cc::schema::tableName(layout, cc::db::dataSuffix());
    if (cc::text::trimBlanks(nodeCode).isEmpty())
        return cc::schema::tableName(QLatin1String(layout.baseName), cc::schema::NameForm::Plain,
                                     cc::db::dataSuffix());
    return cc::schema::tableName(layout, cc::db::dataSuffix(), cc::schema::NodeCode{nodeCode});
}

OutletLevel outletLevelOf(schema::GeographyLevel level)
{
    switch (level) {
    case schema::GeographyLevel::Area: return OutletLevel::Area;
    case schema::GeographyLevel::Depo: return OutletLevel::Depo;
    case schema::GeographyLevel::StockPoint: return OutletLevel::StockPoint;
    case schema::GeographyLevel::Route: return OutletLevel::Route;
    case schema::GeographyLevel::SubRoute: return OutletLevel::SubRoute;
    }
    // Reached only by a value that is none of the enumerators; without it such a value would run
    // off the end of the function.
    return OutletLevel::SubRoute;
}

std::optional<double> openOutletTotal(engine::Database &db, const QString &table)
{
    // The empty name of a code that can name no table is treated like a missing table. A table
    // that exists but has no rows gives 0, which callers can tell from nothing.
    if (table.isEmpty() || !db.tableExists(table))
        return std::nullopt;
    const auto rows = db.openRecordset(table, RecordsetType::Snapshot);
    double total = 0;
    for (; !rows->eof(); rows->moveNext())
        total += rows->value(QStringLiteral("TotalOpenOutlets")).toDouble();
    rows->close();
    return total;
}

// `table` is used only for a blank code; otherwise the creator forms the name itself from level,
// suffix and code. The caller therefore has to pass the name outletPositionTableName gives for the
// same counter, or it would go on to open a table other than the one made.
void makeOutletPositionTable(engine::Database &db, const OutletCounter &counter, const QString &table)
{
    const cc::schema::TableLayout &layout = cc::schema::outletPositionLayout(counter.level);
    if (counter.level != OutletLevel::LevelExecutive && cc::text::trimBlanks(counter.nodeCode).isEmpty())
        cc::schema::createTable(db, layout, table);
    else
        cc::schema::CreateOutletPositionTable(db, counter.level, cc::db::dataSuffix(),
                                              cc::schema::NodeCode{counter.nodeCode});
}

// The new row is still pending on return: the caller sets the totals it wants other than 0 and
// calls update(), without which nothing is stored.
void startOutletPositionRow(engine::Recordset &rows, const QString &keyCode)
{
    rows.addNew();
    for (int i = 0; i < rows.fieldCount(); ++i) {
        if (rows.fieldName(i).compare(QLatin1String("KeyCode"), Qt::CaseInsensitive) == 0)
            rows.setValue(i, keyCode);
        else
            rows.setValue(i, 0);
    }
}

void UpdateOutletPositionOpenOutlets(engine::Database &db, const OutletCounter &counter, const QString &keyCode,
                                     CounterStep step)
{
    const QString table = outletPositionTableName(counter.level, counter.nodeCode);
    if (table.isEmpty())
        return;
    // Decides only whether a missing table or row may be made. A row that exists is stepped even
    // when this is false.
    const bool adds = step == CounterStep::Add && !cc::text::trimBlanks(keyCode).isEmpty();
    if (!db.tableExists(table)) {
        if (!adds)
            return;
        makeOutletPositionTable(db, counter, table);
    }
    // A KeyCode with a blank in front (another program's) is the key's row,
    // as the counters' clean-up pass reads keys.
    const cc::master::outlets::CodeCondition ofKey
        = cc::master::outlets::columnNamesCode(QStringLiteral("KeyCode"), keyCode);
    const auto rows = db.openRecordset(QLatin1String("Select * from ") + cc::schema::quotedName(table)
                                           + QLatin1String(" where ") + ofKey.sql,
                                       RecordsetType::Dynaset, ofKey.params);
    if (!rows->eof()) {
        rows->moveFirst();
        const double total = rows->value(QStringLiteral("TotalOpenOutlets")).toDouble();
        rows->edit();
        // There is no floor at 0: taking off from 0 stores -1, and a later add brings it back to
        // 0.
        rows->setValue(QStringLiteral("TotalOpenOutlets"), step == CounterStep::Add ? total + 1 : total - 1);
        rows->update();
    } else if (adds) {
        startOutletPositionRow(*rows, keyCode);
        rows->setValue(QStringLiteral("TotalOpenOutlets"), 1);
        rows->update();
    }
    rows->close();
}

} // namespace cc::master::geography
