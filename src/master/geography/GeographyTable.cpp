/*
 * Reads, saves, deletes and lists the rows of the five geography level tables. A level is turned
 * into its layout and stored table name first, and rows are read into GeographyRow through one
 * shared column map. A save looks at the stored row, lets the check decide, writes, and only then
 * carries the change in potential customers up to the four ancestors. Nothing here opens a
 * transaction, so a failure halfway through a save or a cascade is undone only by the caller's
 * write step.
 */
#include "master/geography/GeographyTable.h"

#include "db/DatabaseFiles.h"
#include "db/RowCopy.h"
#include "master/outlets/CountedCode.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "schema/TableNames.h"

namespace cc::master::geography {

using cc::engine::Database;
using cc::engine::Recordset;
using cc::engine::RecordsetType;
using cc::schema::GeographyLevel;

namespace {

// The sub-route layout's map reads the rows of every level, so a column that is added or renamed
// has to suit all five tables.
const cc::db::RowCopy<GeographyRow> &geographyColumns()
{
    // Built at the first call and shared from then on; the language lets only one thread run the
    // initialisation.
    static const cc::db::RowCopy<GeographyRow> columns(
        cc::schema::geographyLayout(GeographyLevel::SubRoute),
        {{"Code", &GeographyRow::code},
         {"Name", &GeographyRow::name},
         {"Scope1", &GeographyRow::scope1},
         {"Scope2", &GeographyRow::scope2},
         {"UnderArea", &GeographyRow::underArea},
         {"UnderDepo", &GeographyRow::underDepo},
         {"UnderStockPoint", &GeographyRow::underStockPoint},
         {"UnderRoute", &GeographyRow::underRoute},
         {"HandleBySalesman", &GeographyRow::handleBySalesman},
         {"Distance", &GeographyRow::distance},
         {"PotentialCustomer", &GeographyRow::potentialCustomer}});
    return columns;
}

// The text columns take no empty text: an empty value is stored as one blank.
QVariant stored(const QString &text)
{
    // Only a text of length zero is replaced; a text made of blanks goes through at its full
    // length.
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

// A table name cannot be a bound parameter, so it is joined into the statement; the code takes the
// placeholder, and a quote inside it stays data.
QString selectByCode(const QString &table)
{
    return QLatin1String("Select * from ") + table + QLatin1String(" where Code = ?");
}

// Ordered from the top down, and the order is relied on: the index is the level number of a delete
// request, and deleteGeographyUnder uses the enumerator's own value as an index into this array.
const std::array<GeographyLevel, 5> kLevels{GeographyLevel::Area, GeographyLevel::Depo, GeographyLevel::StockPoint,
                                            GeographyLevel::Route, GeographyLevel::SubRoute};
// Entry i is the column that holds the code of a node of kLevels[i]; there is one entry fewer than
// levels because nothing stands under a sub-route.
const std::array<const char *, 4> kUnderColumns{"UnderArea", "UnderDepo", "UnderStockPoint", "UnderRoute"};

// Cuts a fraction off instead of rounding it: 12.9 gives 12 and -12.9 gives -12. Callers do their
// sums in double, so 2147483647 + 1 arrives as 2147483648 and raises, where an int sum would
// overflow before it could be tested.
int checkedLong(double value)
{
    const std::optional<qint32> whole = cc::text::toInteger<qint32>(value, cc::text::Rounding::TowardZero);
    if (!whole)
        throw cc::engine::DbError(cc::engine::err::NumericOverflow, QStringLiteral("Numeric field overflow"));
    return *whole;
}

// Adds `difference` to the PotentialCustomer of the ancestor whose Code is
// `code`; its new value, or nothing when there is no such row or table.
std::optional<int> addToAncestor(Database &db, GeographyLevel level, const QString &code, int difference)
{
    const QString table = geographyTableName(cc::schema::geographyLayout(level));
    if (!db.tableExists(table))
        return std::nullopt;
    const auto rows = db.openRecordset(selectByCode(table), RecordsetType::Dynaset, {code});
    if (rows->eof()) {
        rows->close();
        return std::nullopt;
    }
    rows->moveFirst();
    // The difference may be negative: 10 stored and a difference of -3 give 7. The range is tested
    // before edit(), so an overflow raises with the ancestor's row untouched.
    const int value = checkedLong(double(rows->value(QStringLiteral("PotentialCustomer")).toInt()) + difference);
    rows->edit();
    rows->setValue(QStringLiteral("PotentialCustomer"), value);
    rows->update();
    rows->close();
    return value;
}

} // namespace

QString geographyTableName(const schema::TableLayout &level)
{
    return cc::schema::tableName(level, cc::db::dataSuffix());
}

const schema::TableLayout *geographyLevel(int level)
{
    // The number comes from a single digit, so 5 to 9 can occur; they have to be turned away
    // before the index below. The pointer returned is to the schema's own layout, which the caller
    // does not own.
    if (level < 0 || level > 4)
        return nullptr;
    return &cc::schema::geographyLayout(kLevels[std::size_t(level)]);
}

int countGeographyRows(Database &db, const QString &table)
{
    // A count without grouping yields one row even for an empty table, so the value is read by
    // position with no test for the end.
    const auto rows = db.openRecordset(QLatin1String("Select Count(*) as RowsHeld from ") + table,
                                       RecordsetType::Snapshot);
    const int count = rows->value(0).toInt();
    rows->close();
    return count;
}

// Only a missing row gives nothing; a missing table raises, whereas geographyList answers it with
// an empty list.
std::optional<GeographyRow> findGeography(Database &db, const QString &table, const QString &code)
{
    const auto rows = db.openRecordset(selectByCode(table), RecordsetType::Snapshot, {code});
    if (rows->eof()) {
        rows->close();
        return std::nullopt;
    }
    rows->moveFirst();
    GeographyRow row = geographyColumns().read(*rows);
    rows->close();
    return row;
}

SavedOutcome saveGeography(Database &db, const schema::TableLayout &level, const SavedGeography &saved, bool rollUp,
                           const SaveCheck &check)
{
    const QString table = geographyTableName(level);
    const GeographyRow &row = saved.row;
    SavedOutcome outcome;

    // One dynaset serves both the look at the stored row and the write, so the check judges the
    // very row that is then edited.
    const auto rows = db.openRecordset(selectByCode(table), RecordsetType::Dynaset, {row.code});
    std::optional<GeographyRow> previous;
    if (!rows->eof()) {
        rows->moveFirst();
        previous = geographyColumns().read(*rows);
    }
    // Runs before addNew() or edit(), so a refusal leaves no change pending. The outcome then
    // carries the refused field alone, with rowCount still 0.
    if (check) {
        outcome.refusedField = check(previous);
        if (outcome.refusedField) {
            rows->close();
            return outcome;
        }
    }
    // Stays 0 for a new row, so the whole figure of a new sub-route counts as its difference.
    int stored_ = 0;
    if (!previous) {
        rows->addNew();
        rows->setValue(QStringLiteral("PotentialCustomer"), 0);
    } else {
        // Trimmed of blanks only, as the new salesman is: a tab is part of
        // the code. A save that keeps "S1\t" hands nobody's customers over,
        // and one that gives the sub-route another salesman hands over those
        // of "S1\t", not those of S1.
        outcome.previousSalesman = cc::text::trimBlanks(previous->handleBySalesman);
        stored_ = previous->potentialCustomer;
        rows->edit();
    }
    // Code is written on an edit too: the lookup ignores letter case, so saving "A1" over a row
    // "a1" leaves "A1" in the table.
    rows->setValue(QStringLiteral("Code"), stored(row.code));
    rows->setValue(QStringLiteral("Name"), stored(row.name));
    rows->setValue(QStringLiteral("Scope1"), stored(row.scope1));
    rows->setValue(QStringLiteral("Scope2"), stored(row.scope2));
    rows->setValue(QStringLiteral("UnderArea"), stored(row.underArea));
    rows->setValue(QStringLiteral("UnderDepo"), stored(row.underDepo));
    rows->setValue(QStringLiteral("UnderStockPoint"), stored(row.underStockPoint));
    rows->setValue(QStringLiteral("UnderRoute"), stored(row.underRoute));
    rows->setValue(QStringLiteral("HandleBySalesman"), stored(row.handleBySalesman));
    rows->setValue(QStringLiteral("Distance"), row.distance);
    int difference = 0;
    if (rollUp) {
        // Both conversions stand before update(), so a figure out of range raises before the row
        // is written. With 25 stored, a record of 40 gives a difference of 15 and a record of 10
        // gives -15. The difference needs its own test, as two figures that fit can lie further
        // apart than 32 bits hold.
        const int potential = checkedLong(saved.potential);
        difference = checkedLong(double(potential) - stored_);
        rows->setValue(QStringLiteral("PotentialCustomer"), potential);
        outcome.subRoute = potential;
    }
    rows->update();
    rows->close();

    if (rollUp) {
        const std::array<QString, 4> under{row.underArea, row.underDepo, row.underStockPoint, row.underRoute};
        // The entries of `under` follow the order of kLevels, Area to Route. An ancestor that is
        // not found leaves its entry empty, and the loop goes on with the next.
        for (std::size_t i = 0; i < under.size(); ++i)
            outcome.ancestors[i] = addToAncestor(db, kLevels[i], under[i].trimmed(), difference);
    }
    // Counted after update(), so a row just added is included.
    outcome.rowCount = countGeographyRows(db, table);
    return outcome;
}

bool deleteGeography(Database &db, const schema::TableLayout &level, const QString &code)
{
    const QString table = geographyTableName(level);
    if (!db.tableExists(table))
        return false;
    // The number of rows the statement removed gives the answer, so no lookup is needed first.
    // Lower levels are left to deleteGeographyUnder.
    return db.execute(QLatin1String("Delete from ") + table + QLatin1String(" where Code = ?"), {code}) > 0;
}

void deleteGeographyUnder(Database &db, GeographyLevel level, const QString &code)
{
    const auto at = std::size_t(level);
    if (at >= kUnderColumns.size())
        return;  // nothing stands below a sub-route
    // The Under column read as the counters read it: a node under " A1"
    // counts in the tables of A1, and goes with it.
    const cc::master::outlets::CodeCondition under
        = cc::master::outlets::columnNamesCode(QLatin1String(kUnderColumns[at]), code);
    // For a depot `at` is 1: the condition reads UnderDepo, and the loop clears stock points,
    // routes and sub-routes. Each lower row holds the code itself, so no walk from parent to child
    // is needed.
    for (std::size_t below = at + 1; below < kLevels.size(); ++below) {
        const QString table = geographyTableName(cc::schema::geographyLayout(kLevels[below]));
        if (db.tableExists(table))
            db.execute(QLatin1String("Delete from ") + table + QLatin1String(" where ") + under.sql, under.params);
    }
}

std::vector<GeographyRow> geographyList(Database &db, const QString &table, const ListSelection &selection)
{
    if (!db.tableExists(table))
        return {};
    QString sql = QLatin1String("Select * from ") + table;
    QVariantList params;
    switch (selection.kind) {
    case ListSelection::Kind::Whole: break;
    case ListSelection::Kind::CodePrefix:
        sql += QLatin1String(" Where Code LIKE ?");
        // The star stands for any rest of the code, so "A1" lists A1 as well as A10; an empty
        // prefix leaves the star alone.
        params << selection.code + QLatin1Char('*');
        break;
    case ListSelection::Kind::CodeEqual:
        sql += QLatin1String(" Where Code = ?");
        params << selection.code;
        break;
    case ListSelection::Kind::ByParents:
        // Conditions and parameters grow together, which keeps their order equal. Two parents give
        // "where UnderArea = ? and UnderDepo = ?"; an empty list adds no condition and selects the
        // whole table, and entries past the fourth are ignored.
        for (qsizetype i = 0; i < selection.parents.size() && i < qsizetype(kUnderColumns.size()); ++i) {
            sql += (i == 0 ? QLatin1String(" where ") : QLatin1String(" and ")) + QLatin1String(kUnderColumns[i])
                   + QLatin1String(" = ?");
            params << selection.parents[i];
        }
        break;
    }
    sql += QLatin1String(" order by Code");
    const auto rows = db.openRecordset(sql, RecordsetType::Snapshot, params);
    std::vector<GeographyRow> list;
    // The count only sizes the vector; the loop itself ends at eof().
    list.reserve(std::size_t(rows->recordCount()));
    for (; !rows->eof(); rows->moveNext())
        list.push_back(geographyColumns().read(*rows));
    rows->close();
    return list;
}

} // namespace cc::master::geography
