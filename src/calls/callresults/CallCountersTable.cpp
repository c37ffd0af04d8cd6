/*
 * Adds a loyalty row once per key and raises the call counters of a salesman, product and period.
 * Both pass their codes through stored first. The loyalty row is looked up and then inserted,
 * while the counters go through changeOrAddKeyedRow. Each creator uses the same data suffix as the
 * table name in its statement.
 */
#include "calls/callresults/CallCountersTable.h"

#include "calls/KeyedRows.h"
#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "schema/Creators.h"
#include "schema/OpenOrCreate.h"
#include "schema/QuotedName.h"

namespace cc::calls {

namespace {

// Used for searching and inserting alike, so a row added for an empty code is looked up by the
// value it was stored with.
QString stored(const QString &code) { return code.isEmpty() ? QStringLiteral(" ") : code; }

// Whether a row matches (the table made by `make` when it is missing).
bool rowThere(engine::Database &db, const QString &table, const QString &where, const QVariantList &key,
              const schema::TableMaker &make)
{
    // The table name arrives already quoted and goes into the text as it is.
    auto found = schema::openCreatingTable(db, QStringLiteral("Select * From %1 Where %2").arg(table, where), make,
                                           engine::RecordsetType::Snapshot, key);
    const bool there = !found->eof();
    found->close();
    return there;
}

} // namespace

void addCustomerLoyalty(engine::Database &db, int period, const QString &outlet, const QString &salesman)
{
    const QString table = schema::quotedName(schema::tableName(schema::customersLoyaltyLayout(), db::dataSuffix()));
    // This order serves both the Where clause and the Insert column list.
    const QVariantList key{stored(outlet), stored(salesman), period};
    if (!rowThere(db, table, QStringLiteral("OutletCode = ? And SalesmanCode = ? And Period = ?"), key,
                  [](engine::Database &d) { schema::CreateCustomerLoyalty(d, db::dataSuffix()); }))
        db.execute(QStringLiteral("Insert Into %1 (OutletCode, SalesmanCode, Period) Values (?, ?, ?)").arg(table), key);
}

void countCall(engine::Database &db, int period, const QString &salesman, const QString &product, int result)
{
    CallRow key;
    key.set("SalesmanCode", stored(salesman)).set("ProductCode", stored(product)).set("Period", period);
    // Result 0 binds 1 and 0, result 2 binds 0 and 1, and result 1 binds 0 and 0.
    const KeyedChange change{
        schema::tableName(schema::totalCallsLayout(), db::dataSuffix()), key,
        QStringLiteral("TotalCalls = TotalCalls + 1, NotSuccessCalls = NotSuccessCalls + ?, "
                       "TimeOutCalls = TimeOutCalls + ?"),
        {result == 0 ? 1.0 : 0.0, result == 2 ? 1.0 : 0.0}};
    CallRow fresh = key;
    // The counters start at 0, not Null, because adding to a Null gives Null.
    fresh.set("TotalCalls", 0).set("NotSuccessCalls", 0).set("TimeOutCalls", 0);
    changeOrAddKeyedRow(db, change, fresh, [](engine::Database &d) { schema::CreateTotalCallsRecord(d, db::dataSuffix()); });
}

} // namespace cc::calls
