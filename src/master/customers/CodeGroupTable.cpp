/*
 * Reads and writes the customer group table and the division table through one set of functions,
 * with a CodeGroup argument choosing between them. That choice settles the layout, the table name,
 * the column map and, on a save, the creator, so the rest of the code is the same for both. Reads
 * use snapshots and answer with copies of the rows; a save uses a dynaset, and its caller must
 * already be inside a write step. Finding, saving and deleting share one select by code, so all
 * three go by the same match.
 */
#include "master/customers/CodeGroupTable.h"

#include "db/DatabaseFiles.h"
#include "db/RowCopy.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Padding.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/OpenOrCreate.h"
#include "schema/TableNames.h"

namespace cc::master::customers {

using cc::engine::RecordsetType;

namespace {

const cc::schema::TableLayout &layoutOf(CodeGroup table)
{
    return table == CodeGroup::Division ? cc::schema::divisionLayout() : cc::schema::customerGroupLayout();
}

// The two tables share their column names but not their layout, so each has its own map from
// column to member. Both maps are function statics: they are built on the first call and reused
// afterwards, and the returned reference stays good for later calls.
const cc::db::RowCopy<CodeGroupRow> &columnsOf(CodeGroup table)
{
    using R = CodeGroupRow;
    static const cc::db::RowCopy<CodeGroupRow> groups(cc::schema::customerGroupLayout(),
                                                      {{"Code", &R::code, cc::db::EmptyText::Refused},
                                                       {"Description", &R::description},
                                                       {"Contact", &R::contact},
                                                       {"Stamp", &R::stamp}});
    static const cc::db::RowCopy<CodeGroupRow> divisions(cc::schema::divisionLayout(),
                                                         {{"Code", &R::code, cc::db::EmptyText::Refused},
                                                          {"Description", &R::description},
                                                          {"Contact", &R::contact},
                                                          {"Stamp", &R::stamp}});
    return table == CodeGroup::Division ? divisions : groups;
}

QString selectCodeGroupByCode(CodeGroup table)
{
    // A table name cannot be a bound parameter, so it is joined into the text; the code stays a
    // "?" that the callers bind.
    return QLatin1String("Select * from ") + codeGroupTableName(table) + QLatin1String(" where Code = ?");
}

} // namespace

QString codeGroupTableName(CodeGroup table)
{
    return cc::schema::tableName(layoutOf(table), cc::db::dataSuffix());
}

std::optional<std::vector<CodeGroupRow>> codeGroupRows(cc::engine::Database &db, CodeGroup table, const QString &prefix)
{
    std::shared_ptr<cc::engine::Recordset> set;
    try {
        set = db.openRecordset(QLatin1String("Select * from ") + codeGroupTableName(table)
                                   + QLatin1String(" order by Code"),
                               RecordsetType::Snapshot);
    } catch (const cc::engine::DbError &) {
        return std::nullopt;
    }
    // The prefix is compared here rather than in a pattern, so that a client's
    // "*" or "?" is taken as the character it is.
    std::vector<CodeGroupRow> rows;
    for (; !set->eof(); set->moveNext()) {
        CodeGroupRow row = columnsOf(table).read(*set);
        // Only the stored code is trimmed, the prefix is compared as given: "ab" takes a stored
        // "AB01  ", and an empty prefix takes every row.
        if (cc::text::trimBlanks(row.code).startsWith(prefix, Qt::CaseInsensitive))
            rows.push_back(std::move(row));
    }
    set->close();
    return rows;
}

std::optional<CodeGroupRow> findCodeGroupRow(cc::engine::Database &db, CodeGroup table, const QString &code)
{
    const auto set = cc::schema::openIfTableExists(db, selectCodeGroupByCode(table), RecordsetType::Snapshot, {code});
    // A null set means there is no table and eof means there is no such code; both give the caller
    // the same empty answer.
    if (!set || set->eof())
        return std::nullopt;
    set->moveFirst();
    CodeGroupRow row = columnsOf(table).read(*set);
    set->close();
    return row;
}

void saveCodeGroupRow(cc::engine::Database &db, CodeGroup table, const CodeGroupRow &row)
{
    // The creator is handed over as a callback for the case of a missing table, so the save of a
    // first code needs no separate set-up.
    const auto set = cc::schema::openCreatingTable(
        db, selectCodeGroupByCode(table),
        [table](cc::engine::Database &d) {
            if (table == CodeGroup::Division)
                cc::schema::CreateDivisionTable(d, cc::db::dataSuffix());
            else
                cc::schema::CreateCustomerGroupTable(d, cc::db::dataSuffix());
        },
        RecordsetType::Dynaset, {row.code});
    // An empty result means the code is new. Otherwise the first row found is edited and any
    // further row of the same code stays as it is.
    if (set->eof()) {
        set->addNew();
    } else {
        set->moveFirst();
        set->edit();
    }
    columnsOf(table).write(row, *set);
    set->update();
    set->close();
}

bool deleteCodeGroupRow(cc::engine::Database &db, CodeGroup table, const QString &code)
{
    return cc::schema::deleteFirstRow(db, selectCodeGroupByCode(table), {code});
}

} // namespace cc::master::customers
