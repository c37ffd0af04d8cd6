/*
 * Reads and writes the rows of both reference tables through one set of functions. columnsOf
 * supplies what differs between the families: layout, key column, fourth column and the copying of
 * text columns. Listing, find and save open their recordset through openCreatingTable with the
 * family's maker, while the delete opens it directly. The document's date is handled apart from
 * the text columns because it is a number that may be absent.
 */
#include "master/reference/ReferenceTable.h"

#include "db/DatabaseFiles.h"
#include "db/RowCopy.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/OpenOrCreate.h"
#include "schema/TableNames.h"

namespace cc::master::reference {

namespace {

using cc::engine::Database;
using cc::engine::Recordset;
using cc::engine::RecordsetType;

// The columns of a family: key, name, description and the fourth column.
struct Columns {
    const schema::TableLayout &layout;
    const char *key;
    const char *fourth;
    // Copies the text columns both ways between a row and a recordset. For competitors this
    // includes the fourth column; for documents it does not.
    db::RowCopy<ReferenceRow> texts;
};

// Both sets are built once, on the first call for either kind, and live until the program ends, so
// the returned reference can be kept. An empty key is marked as refused; the other columns carry
// no such mark.
const Columns &columnsOf(ReferenceKind kind)
{
    static const Columns documents{schema::documentLayout(), "DocumentCode", "DocDate",
                                   db::RowCopy<ReferenceRow>(schema::documentLayout(),
                                                             {{"DocumentCode", &ReferenceRow::key, db::EmptyText::Refused},
                                                              {"DocumentName", &ReferenceRow::name},
                                                              {"Description", &ReferenceRow::description}})};
    static const Columns competitors{schema::productCompetitorLayout(), "Code", "GroupProduct",
                                     db::RowCopy<ReferenceRow>(schema::productCompetitorLayout(),
                                                               {{"Code", &ReferenceRow::key, db::EmptyText::Refused},
                                                                {"Name", &ReferenceRow::name},
                                                                {"Description", &ReferenceRow::description},
                                                                {"GroupProduct", &ReferenceRow::group}})};
    return kind == ReferenceKind::Document ? documents : competitors;
}

// Table and column names cannot be bound as parameters, so they are joined into the statement from
// the layout and fixed names. The key stays a placeholder and must be passed by whoever opens the
// recordset.
QString selectByKey(ReferenceKind kind)
{
    return QLatin1String("Select * from ") + referenceTableName(kind) + QLatin1String(" where ")
           + QLatin1String(columnsOf(kind).key) + QLatin1String(" = ?");
}

// Captures the kind by value, so the maker does not depend on the caller's variables.
schema::TableMaker maker(ReferenceKind kind)
{
    return [kind](Database &db) { createReferenceTable(db, kind); };
}

ReferenceRow readRow(const Recordset &set, ReferenceKind kind)
{
    const Columns &columns = columnsOf(kind);
    ReferenceRow row = columns.texts.read(set);
    if (kind == ReferenceKind::Document) {
        const QVariant day = set.value(QLatin1String(columns.fourth));
        // A column without a value leaves day unset, which keeps "no date" apart from day 0.
        if (day.isValid())
            row.day = day.toDouble();
    }
    return row;
}

} // namespace

QString referenceTableName(ReferenceKind kind)
{
    return schema::tableName(columnsOf(kind).layout, db::dataSuffix());
}

void createReferenceTable(Database &db, ReferenceKind kind)
{
    if (kind == ReferenceKind::Document)
        schema::CreateDocumentTable(db, db::dataSuffix());
    else
        schema::CreateProductCompetitorTable(db, db::dataSuffix());
}

std::vector<ReferenceRow> allReferenceRows(Database &db, ReferenceKind kind)
{
    const QString sql = QLatin1String("Select * from ") + referenceTableName(kind) + QLatin1String(" Order by ")
                        + QLatin1String(columnsOf(kind).key);
    const auto set = schema::openCreatingTable(db, sql, maker(kind), RecordsetType::Snapshot);
    std::vector<ReferenceRow> rows;
    for (; !set->eof(); set->moveNext())
        rows.push_back(readRow(*set, kind));
    set->close();
    return rows;
}

std::optional<ReferenceRow> findReferenceRow(Database &db, ReferenceKind kind, const QString &key)
{
    const auto set = schema::openCreatingTable(db, selectByKey(kind), maker(kind), RecordsetType::Snapshot, {key});
    std::optional<ReferenceRow> row;
    if (!set->eof())
        row = readRow(*set, kind);
    set->close();
    return row;
}

void saveReferenceRow(Database &db, ReferenceKind kind, const ReferenceRow &row)
{
    const Columns &columns = columnsOf(kind);
    // A dynaset, because the row found is edited or a new one added; the reads use snapshots.
    const auto set = schema::openCreatingTable(db, selectByKey(kind), maker(kind), RecordsetType::Dynaset, {row.key});
    ReferenceRow stored = row;
    if (set->eof()) {
        set->addNew();
    } else {
        set->moveFirst();
        set->edit();
        // The request's key may differ in letter case from the stored one and still match. If the
        // table holds "ab1" and the request says "AB1", "ab1" is written back with the new name
        // and description.
        stored.key = set->value(QLatin1String(columns.key)).toString(); // the key column keeps its value
    }
    columns.texts.write(stored, *set);
    // An unset day writes an empty value, clearing any date the edited row held.
    if (kind == ReferenceKind::Document)
        set->setValue(QLatin1String(columns.fourth), row.day ? QVariant(*row.day) : QVariant());
    set->update();
    set->close();
}

bool deleteReferenceRow(Database &db, ReferenceKind kind, const QString &key)
{
    std::shared_ptr<Recordset> set;
    try {
        set = db.openRecordset(selectByKey(kind), RecordsetType::Dynaset, {key});
    } catch (const cc::engine::DbError &error) {
        // Only a missing table counts as nothing to delete; any other engine error goes on to the
        // caller.
        if (cc::engine::isMissingTable(error))
            return false;
        throw;
    }
    const bool found = !set->eof();
    if (found) {
        set->moveFirst();
        // Removes one row per call, so further rows with the same key would stay.
        set->remove();
    }
    set->close();
    return found;
}

} // namespace cc::master::reference
