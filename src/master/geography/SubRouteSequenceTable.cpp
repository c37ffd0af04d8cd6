/*
 * Keeps the visit order of each sub-route in a table of its own. UpdateSubRouteSequence either
 * appends one row or reads the whole order, empties the table and writes it back through Writer,
 * which hands out the place numbers. visitOrder and deleteSequenceOutlet serve the senders and
 * treat a missing table, or a code that names none, as nothing to do.
 */
#include "master/geography/SubRouteSequenceTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/TextCollation.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Padding.h"
#include "platform/text/Stamps.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/QuotedName.h"
#include "schema/TableNames.h"

namespace cc::master::geography {

using cc::engine::Database;
using cc::engine::RecordsetType;

namespace {

// The stored NoUrut is left out on purpose: a row's index in the list gives its place, and Writer
// numbers it afresh.
struct Kept {
    QString outletCode;
    QString lastUpdate;
};

// A table name cannot be a bound parameter, so it enters the SQL text through quotedName. Without
// the Order by the engine would be free to return the rows in any order.
QString ordered(const QString &table)
{
    return QLatin1String("Select * from ") + cc::schema::quotedName(table) + QLatin1String(" Order by NoUrut");
}

std::vector<Kept> readOrder(Database &db, const QString &table)
{
    const auto rows = db.openRecordset(ordered(table), RecordsetType::Snapshot);
    std::vector<Kept> kept;
    kept.reserve(std::size_t(rows->recordCount()));
    for (; !rows->eof(); rows->moveNext())
        kept.push_back({cc::text::trimBlanks(rows->value(QStringLiteral("OutletCode")).toString()),
                        cc::text::trimBlanks(rows->value(QStringLiteral("LastUpdate")).toString())});
    rows->close();
    return kept;
}

// How many rows the order holds, counted by the engine: an import appends
// thousands of customers to one order, and reading the whole order for each
// of them made the import slower with every customer it had placed.
int sequenceRowCount(Database &db, const QString &table)
{
    const auto rows = db.openRecordset(QLatin1String("Select Count(*) As Held from ") + cc::schema::quotedName(table),
                                       RecordsetType::Snapshot);
    const int count = rows->eof() ? 0 : rows->value(0).toInt();
    rows->close();
    return count;
}

// Inserts rows with consecutive NoUrut values, so the order of the add calls is the visit order.
// It keeps a reference to the database, which must outlive it.
class Writer {
public:
    Writer(Database &db, const QString &table)
        : db_(db), insert_(QLatin1String("Insert into ") + cc::schema::quotedName(table)
                           + QLatin1String(" (NoUrut, OutletCode, LastUpdate) values (?, ?, ?)"))
    {
    }
    void add(const QString &code, const QString &lastUpdate)
    {
        // Raised before the insert, so a new Writer numbers its first row 1.
        ++written_;
        // The text columns take no empty text.
        db_.execute(insert_, {written_, code.isEmpty() ? QStringLiteral(" ") : code,
                              lastUpdate.isEmpty() ? QStringLiteral(" ") : lastUpdate});
    }
    // For appending to a filled table: after startAfter(7) the next add writes row 8.
    void startAfter(int rows) { written_ = rows; }

private:
    Database &db_;
    QString insert_;
    int written_ = 0;
};

} // namespace

QString subRouteSequenceTableName(const QString &subRouteCode)
{
    return cc::schema::tableName(cc::schema::subRouteSequenceLayout(), cc::db::dataSuffix(),
                                 cc::schema::NodeCode{subRouteCode});
}

void UpdateSubRouteSequence(Database &db, const SequenceCall &call)
{
    const QString table = subRouteSequenceTableName(call.subRouteCode);
    // Refused before anything is written. The reading and deleting functions below take the same
    // empty name quietly as an order that does not exist.
    if (table.isEmpty())
        throw cc::schema::TableNameRefused(QLatin1String("SubRouteSequence") + call.subRouteCode);

    // Nothing to take out of a visit order that does not exist: a removal makes
    // no table (a request naming any code would otherwise leave one behind).
    const bool exists = db.tableExists(table);
    if (!exists && call.mode == SequenceMode::Remove)
        return;

    // Opened before the table is created, so that a failure further down undoes the creation too.
    // Every path that keeps its writes must reach step.done().
    cc::engine::JoinedStep step(QStringLiteral("UpdateSubRouteSequence"));
    if (!exists)
        cc::schema::CreateSubRouteSequenceTable(db, cc::db::dataSuffix(), cc::schema::NodeCode{call.subRouteCode});

    const QString placed = cc::text::dateWithMonthName(call.workingDate);
    Writer writer(db, table);
    if (call.mode == SequenceMode::Place && call.importAppend) {
        // Only the count is needed, as the existing rows stay untouched: with 3 rows held, the
        // outlet becomes row 4. The outlet is not searched for among them.
        writer.startAfter(sequenceRowCount(db, table));
        writer.add(call.outletCode, placed);
        step.done();
        return;
    }

    // The rows must be in memory before the delete, since they are the only source for writing the
    // order back.
    const std::vector<Kept> before = readOrder(db, table);
    db.execute(QLatin1String("Delete from ") + cc::schema::quotedName(table));
    bool written = false;
    const bool placing = call.mode == SequenceMode::Place;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Places count the rows as they stood before the call, the outlet's own row included. With
        // A, B, C, placing C at 1 gives C, A, B; placing A at 3 puts it in front of C and gives B,
        // A, C.
        const int place = int(i) + 1;
        if (placing && place == call.position && !written) {
            writer.add(call.outletCode, placed);
            written = true;
        }
        // The outlet's own row goes, its code compared as the engine compares
        // codes: "Q3" is the row of a customer deleted as "q3".
        if (!cc::engine::textsEqual(before[i].outletCode, call.outletCode))
            writer.add(before[i].outletCode, before[i].lastUpdate);
    }
    // A position past the last row appends: with three rows, 4 and 9 both put the outlet at the
    // end. A position below 1 matches neither test, so the outlet's old row is dropped and no new
    // one is written.
    if (placing && !written && call.position >= int(before.size()) + 1)
        writer.add(call.outletCode, placed);
    step.done();
}

// Returns the codes and dates as stored, without the trimming readOrder does; the callers trim
// what they need.
std::optional<std::vector<SequenceRow>> visitOrder(Database &db, const QString &subRouteCode)
{
    const QString table = subRouteSequenceTableName(subRouteCode);
    if (table.isEmpty() || !db.tableExists(table))
        return std::nullopt;
    const auto rows = db.openRecordset(ordered(table), RecordsetType::Snapshot);
    std::vector<SequenceRow> order;
    order.reserve(std::size_t(rows->recordCount()));
    for (; !rows->eof(); rows->moveNext())
        order.push_back({rows->value(QStringLiteral("NoUrut")).toInt(),
                         rows->value(QStringLiteral("OutletCode")).toString(),
                         rows->value(QStringLiteral("LastUpdate")).toString()});
    rows->close();
    return order;
}

// Leaves the numbers of the other rows as they are: removing row 2 of 3 leaves 1 and 3, which
// still sort correctly. The next full rewrite by UpdateSubRouteSequence numbers them 1 and 2.
void deleteSequenceOutlet(Database &db, const QString &subRouteCode, const QString &outletCode)
{
    const QString table = subRouteSequenceTableName(subRouteCode);
    if (table.isEmpty() || !db.tableExists(table))
        return;
    db.execute(QLatin1String("Delete from ") + cc::schema::quotedName(table) + QLatin1String(" where OutletCode = ?"),
               {outletCode});
}

} // namespace cc::master::geography
