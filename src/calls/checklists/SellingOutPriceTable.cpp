/*
 * Writes one selling-out price by looking its key up first: a dynaset on the four key columns
 * shows whether to rewrite the prices of a stored row or to insert the whole row.
 */
#include "calls/checklists/SellingOutPriceTable.h"

#include "calls/KeyedRows.h"
#include "calls/NumberedRows.h"
#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/OpenOrCreate.h"
#include "schema/QuotedName.h"
#include "schema/TableNames.h"

namespace cc::calls::checklists {

void saveSellingOutPrice(engine::Database &history, const CallRow &row)
{
    const QString name = schema::tableName(schema::productSellingOutPriceLayout(), db::dataSuffix());
    const auto found = schema::openCreatingTable(
        history,
        QStringLiteral("Select * From ") + schema::quotedName(name)
            + QStringLiteral(" Where ProductCode = ? And OutletCode = ? And Period = ? And SalesmanCode = ?"),
        [](engine::Database &db) { schema::CreateSellingOutPriceRecord(db, db::dataSuffix()); },
        engine::RecordsetType::Dynaset,
        {row.value("ProductCode"), row.value("OutletCode"), row.value("Period"), row.value("SalesmanCode")});
    // Closed before the insert, which addresses the table by name and does not use this recordset.
    if (found->eof()) {
        found->close();
        insertRow(history, name, row);
        return;
    }
    // Just the two prices are handed to the update, so the stored row keeps its other columns.
    CallRow prices;
    prices.set("SellingOut", row.value("SellingOut")).set("SellingIn", row.value("SellingIn"));
    updateCurrentRow(*found, prices);
}

} // namespace cc::calls::checklists
