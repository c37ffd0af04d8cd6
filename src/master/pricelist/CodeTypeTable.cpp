/*
 * Reads and writes whichever code table the given layout names. Look-up, save and delete share
 * selectByCode and act on the first row it returns, so further rows with the same code stay as
 * they are. Save and delete end with a fresh codeRowCount as their result. Nothing is caught here,
 * so engine errors reach the caller.
 */
#include "master/pricelist/CodeTypeTable.h"

#include "db/DatabaseFiles.h"
#include "master/pricelist/StoredValues.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "schema/Creators.h"
#include "schema/TableNames.h"

namespace cc::master::pricelist {

namespace {

using engine::Recordset;
using engine::RecordsetType;

// Only the code can be a bound parameter; the table name has to be part of the SQL text, which is
// why it is taken from a layout.
QString selectByCode(const schema::TableLayout &layout)
{
    return QLatin1String("Select * from ") + codeTableName(layout) + QLatin1String(" where Code = ?");
}

CodeRow readRow(const Recordset &set)
{
    return {textOf(set, QStringLiteral("Code")), textOf(set, QStringLiteral("Description")),
            textOf(set, QStringLiteral("Stamp"))};
}

// The source may be a bare table name or a full Select; both callers rely on this.
std::vector<CodeRow> rowsOf(engine::Database &db, const QString &source)
{
    return readRows(db, source, {}, readRow);
}

} // namespace

QString codeTableName(const schema::TableLayout &layout)
{
    return schema::tableName(layout, db::dataSuffix());
}

int saveCodeRow(engine::Database &db, const schema::TableLayout &layout, const CodeRow &row)
{
    // Has to come before the recordset is opened, because opening one on a missing table raises an
    // error.
    if (!db.tableExists(codeTableName(layout)))
        schema::CreateCodeTable(db, QLatin1String(layout.baseName), db::dataSuffix());
    const auto set = db.openRecordset(selectByCode(layout), RecordsetType::Dynaset, {row.code});
    // Saving a new code twice adds one row: the first call finds none and adds it, the second
    // edits it, so both return the same count.
    if (set->eof()) {
        set->addNew();
    } else {
        set->moveFirst();
        set->edit();
    }
    set->setValue(QStringLiteral("Code"), row.code);
    setText(*set, QStringLiteral("Description"), row.description);
    setText(*set, QStringLiteral("Stamp"), row.stamp);
    set->update();
    set->close();
    return codeRowCount(db, layout);
}

int codeRowCount(engine::Database &db, const schema::TableLayout &layout)
{
    const auto set = db.openRecordset(codeTableName(layout), RecordsetType::Snapshot);
    const int count = set->recordCount();
    set->close();
    return count;
}

std::optional<CodeRow> findCodeRow(engine::Database &db, const schema::TableLayout &layout, const QString &code)
{
    const auto set = db.openRecordset(selectByCode(layout), RecordsetType::Snapshot, {code});
    if (set->eof())
        return std::nullopt;
    set->moveFirst();
    CodeRow row = readRow(*set);
    set->close();
    return row;
}

// Removes at most one row per call: a code held by two rows needs two calls. Unlike saveCodeRow it
// does not create a missing table.
int deleteCodeRow(engine::Database &db, const schema::TableLayout &layout, const QString &code)
{
    const auto set = db.openRecordset(selectByCode(layout), RecordsetType::Dynaset, {code});
    if (!set->eof()) {
        set->moveFirst();
        set->remove();
    }
    set->close();
    return codeRowCount(db, layout);
}

// Passes the bare table name without a sort; sorting here would shift the positions that
// customers' price types refer to.
std::vector<CodeRow> codeRowsInStoredOrder(engine::Database &db, const schema::TableLayout &layout)
{
    return rowsOf(db, codeTableName(layout));
}

std::vector<CodeRow> codeRowsByCode(engine::Database &db, const schema::TableLayout &layout)
{
    return rowsOf(db, QLatin1String("Select * from ") + codeTableName(layout) + QLatin1String(" order by Code"));
}

} // namespace cc::master::pricelist
