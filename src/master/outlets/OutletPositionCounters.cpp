#include "master/outlets/OutletPositionCounters.h"

#include "db/DatabaseFiles.h"
#include "master/outlets/CountedCode.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/TextCollation.h"
#include "platform/text/Padding.h"
#include "schema/Creators.h"
#include "schema/QuotedName.h"
#include "schema/TableNames.h"

#include <algorithm>

namespace cc::master::outlets {

using cc::engine::RecordsetType;
using cc::schema::OutletLevel;

namespace {

const QString kKeyCode = QStringLiteral("KeyCode");
const QString kTotalOpenOutlets = QStringLiteral("TotalOpenOutlets");

// A key stays while it names an outlet type as the engine finds one: "t1" is
// the row of T1, as a keyed look-up of T1 finds it.
bool isOutletType(const QString &key, const std::vector<QString> &outletTypes)
{
    return std::any_of(outletTypes.begin(), outletTypes.end(),
                       [&](const QString &code) { return cc::engine::textsEqual(code, key); });
}

void dropForeignRows(engine::Database &db, const QString &table, const std::vector<QString> &outletTypes)
{
    const auto rows = db.openRecordset(QLatin1String("Select * from ") + cc::schema::quotedName(table), RecordsetType::Dynaset);
    for (; !rows->eof(); rows->moveNext()) {
        if (!isOutletType(cc::text::trimBlanks(rows->value(kKeyCode).toString()), outletTypes))
            rows->remove();
    }
    rows->close();
}

} // namespace

QString outletCounterTableName(OutletLevel level, const QString &nodeCode)
{
    return geography::outletPositionTableName(level, nodeCode);
}

bool UpdateOutletPosition(engine::Database &db, const OutletCounter &counter, const QString &keyCode,
                          CounterStep step, const std::optional<std::vector<QString>> &outletTypes)
{
    return adjustOutletPosition(db, counter, keyCode, step == CounterStep::Add ? 1 : -1, outletTypes);
}

bool adjustOutletPosition(engine::Database &db, const OutletCounter &counter, const QString &keyCode, int change,
                          const std::optional<std::vector<QString>> &outletTypes)
{
    // A customer without an outlet type stands in no counter: there is no row
    // to add to or take from, and none is made (the column takes no blank key).
    if (cc::text::trimBlanks(keyCode).isEmpty())
        return true;
    const QString table = outletCounterTableName(counter.level, counter.nodeCode);
    if (table.isEmpty())
        return false;
    if (!db.tableExists(table))
        geography::makeOutletPositionTable(db, counter, table);

    // The row of the key as the clean-up pass reads keys: a KeyCode with a
    // blank in front (another program's) is the key's row.
    const CodeCondition ofKey = columnNamesCode(kKeyCode, keyCode);
    const auto rows = db.openRecordset(QLatin1String("Select * from ") + cc::schema::quotedName(table)
                                           + QLatin1String(" where ") + ofKey.sql,
                                       RecordsetType::Dynaset, ofKey.params);
    const bool found = !rows->eof();
    double total = 0;
    if (found) {
        total = rows->value(kTotalOpenOutlets).toDouble();
        rows->edit();
    } else {
        geography::startOutletPositionRow(*rows, keyCode);
    }
    total += change;
    if (total > 0) {
        rows->setValue(kTotalOpenOutlets, total);
        rows->update();
    } else if (found) {
        rows->cancelUpdate();
        rows->remove();
    } else {
        rows->cancelUpdate(); // a row only being started is never stored
    }
    rows->close();

    if (outletTypes)
        dropForeignRows(db, table, *outletTypes);
    return true;
}

std::optional<std::vector<OutletPositionRow>> outletPositionRows(engine::Database &db, const QString &table)
{
    if (table.isEmpty())
        return std::nullopt;
    try {
        const auto rows = db.openRecordset(QLatin1String("Select KeyCode, TotalOpenOutlets from ") + cc::schema::quotedName(table) +
                                               QLatin1String(" order by KeyCode"),
                                           RecordsetType::Snapshot);
        std::vector<OutletPositionRow> found;
        for (; !rows->eof(); rows->moveNext())
            found.push_back({rows->value(0).toString(), rows->value(1).toDouble()});
        rows->close();
        return found;
    } catch (const cc::engine::DbError &) {
        return std::nullopt;
    }
}

} // namespace cc::master::outlets
