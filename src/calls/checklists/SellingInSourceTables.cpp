/*
 * Reads single rows of the customer and price-list tables in the current database, each found by
 * its Code. Values pass through one number check, so a column without a usable number shows up as
 * absent or as a stated default. Nothing is written, and each recordset is closed before the
 * result is returned.
 */
#include "calls/checklists/SellingInSourceTables.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"
#include "schema/QuotedName.h"
#include "schema/TableNames.h"

#include <cmath>

namespace cc::calls::checklists {

namespace {

// The first row of the table whose Code is `code`; nullptr when the table is missing.
std::shared_ptr<engine::Recordset> rowOfCode(engine::Database &db, const schema::TableLayout &layout,
                                             const QString &code)
{
    const QString name = schema::tableName(layout, db::dataSuffix());
    if (!db.tableExists(name))
        return nullptr;
    return db.openRecordset(QStringLiteral("Select * From ") + schema::quotedName(name)
                                + QStringLiteral(" Where Code = ?"),
                            engine::RecordsetType::Snapshot, {code});
}

// Text such as "abc" fails the conversion, and "inf" converts but is not finite; both give no
// value, so they cannot enter a price.
std::optional<double> numberOf(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!value.isValid() || !ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

// A missing table and an unknown outlet give the same empty answer. An outlet that is found is
// returned even when its price type is not a number; the field then keeps its default.
std::optional<AuditedOutlet> auditedOutlet(engine::Database &current, const QString &outletCode)
{
    const auto rows = rowOfCode(current, schema::customerLayout(), outletCode);
    if (!rows)
        return std::nullopt;
    std::optional<AuditedOutlet> outlet;
    if (!rows->eof()) {
        outlet = AuditedOutlet{};
        outlet->salesman = text::trimBlanks(rows->value(QStringLiteral("HandleBySalesman")).toString());
        // The price type is taken from this column, and the conversion drops any fraction, so 2.7
        // becomes 2.
        if (const std::optional<double> type = numberOf(rows->value(QStringLiteral("MonthlyIntervalCollectCycle"))))
            outlet->priceType = int(*type);
    }
    rows->close();
    return outlet;
}

// Unlike the outlet look-up, this keeps two cases apart: tableFound stays false without a table,
// and is true with an empty entry when the product is not listed.
PriceListLookUp priceListEntry(engine::Database &current, const QString &productCode)
{
    PriceListLookUp found;
    const auto rows = rowOfCode(current, schema::priceListLayout(), productCode);
    if (!rows)
        return found;
    found.tableFound = true;
    if (!rows->eof()) {
        PriceListEntry entry;
        // Index 0 holds Price1 and index 9 holds Price10. A price that is no number stays empty,
        // so it can be told from a price of zero.
        for (int i = 0; i < 10; ++i)
            entry.prices[i] = numberOf(rows->value(QStringLiteral("Price%1").arg(i + 1)));
        entry.smallestUnit = rows->value(QStringLiteral("SmallestUnit")).toString();
        entry.unitInReport = rows->value(QStringLiteral("UnitInReport")).toString();
        // Here a missing number becomes 0, so a caller cannot tell it from a stored zero and must
        // not divide by it unchecked.
        entry.containedSmallUnit = numberOf(rows->value(QStringLiteral("ContainedSmallUnit"))).value_or(0);
        found.entry = entry;
    }
    rows->close();
    return found;
}

} // namespace cc::calls::checklists
