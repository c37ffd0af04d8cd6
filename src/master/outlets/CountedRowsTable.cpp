#include "master/outlets/CountedRowsTable.h"

#include "db/DatabaseFiles.h"
#include "master/outlets/CountedCode.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "schema/TableNames.h"

#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <array>
#include <utility>

namespace cc::master::outlets {

using cc::engine::Database;
using cc::engine::RecordsetType;

namespace {

// The two tables whose rows count, customers first.
std::vector<QString> countedTables()
{
    const QString suffix = cc::db::dataSuffix();
    return {cc::schema::tableName(cc::schema::customerLayout(), suffix),
            cc::schema::tableName(cc::schema::customerMultiCreditLayout(), suffix)};
}

QLatin1String countedColumnName(RowColumn column)
{
    switch (column) {
    case RowColumn::SubRoute: return QLatin1String("UnderSubRouteCode");
    case RowColumn::Salesman: return QLatin1String("HandleBySalesman");
    case RowColumn::OutletType: return QLatin1String("OutletType");
    }
    return QLatin1String("UnderSubRouteCode");
}

// The rows whose column names `code`, as the counters read both.
CodeCondition naming(RowColumn column, const QString &code)
{
    CodeCondition condition = columnNamesCode(countedColumnName(column), code);
    condition.sql.prepend(QLatin1String(" Where "));
    return condition;
}

std::vector<CountedRow> countedRowsWhere(Database &db, const QString &where, const QVariantList &params)
{
    std::vector<CountedRow> rows;
    for (const QString &table : countedTables()) {
        if (!db.tableExists(table))
            continue;
        const auto read = db.openRecordset(
            QLatin1String("Select UnderSubRouteCode, HandleBySalesman, OutletType from ") + table + where,
            RecordsetType::Snapshot, params);
        for (; !read->eof(); read->moveNext())
            rows.push_back({read->value(0).toString(), read->value(1).toString(), read->value(2).toString()});
        read->close();
    }
    return rows;
}

int countRowsWhere(Database &db, const QString &where, const QVariantList &params)
{
    int count = 0;
    for (const QString &table : countedTables()) {
        if (!db.tableExists(table))
            continue;
        const auto read = db.openRecordset(QLatin1String("Select Count(*) as Held from ") + table + where,
                                           RecordsetType::Snapshot, params);
        count += read->value(0).toInt();
        read->close();
    }
    return count;
}

// The levels above a sub-route, top down, with the column of a lower node
// that names its node of that level.
constexpr std::array<std::pair<cc::schema::GeographyLevel, const char *>, 4> kUnderLevels{
    {{cc::schema::GeographyLevel::Area, "UnderArea"},
     {cc::schema::GeographyLevel::Depo, "UnderDepo"},
     {cc::schema::GeographyLevel::StockPoint, "UnderStockPoint"},
     {cc::schema::GeographyLevel::Route, "UnderRoute"}}};

QString geographyTableOf(cc::schema::GeographyLevel level)
{
    return cc::schema::tableName(cc::schema::geographyLayout(level), cc::db::dataSuffix());
}

// True when `codes` holds `code` as the counters read it.
bool namesOneOf(const QStringList &codes, const QString &code)
{
    return std::any_of(codes.begin(), codes.end(), [&](const QString &one) { return sameCountedCode(one, code); });
}

// True when `other` names the counter tables of `code` without being `code`
// as the counters read them: the tables are named after the code trimmed of
// every space character, and their names compare without regard to case;
// the codes are one where they differ by blanks alone.
bool sharesTablesWith(const QString &other, const QString &code)
{
    return cc::schema::isAcceptableNodeCode(other) && other.trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0
        && !sameCountedCode(other, code);
}

// The values of `column` in `table` that share the counter tables of `code`,
// one for each code as the counters read them ("S5\t" and " S5\t" are one).
QStringList sharersIn(Database &db, const QString &table, const QString &column, const QString &code)
{
    QStringList sharers;
    if (!db.tableExists(table))
        return sharers;
    const auto read = db.openRecordset(QLatin1String("Select Distinct ") + column + QLatin1String(" from ") + table,
                                       RecordsetType::Snapshot);
    for (; !read->eof(); read->moveNext()) {
        const QString value = read->value(0).toString();
        if (sharesTablesWith(value, code) && !namesOneOf(sharers, value))
            sharers << countedCode(value);
    }
    read->close();
    return sharers;
}

// The rows whose sub-route, as the counters read it, is one of the
// sub-routes `subRoutes` selects (their Code).
int countRowsOfSubRoutes(Database &db, const CodeCondition &subRoutes)
{
    CodeCondition rows = columnNamesOneOf(countedColumnName(RowColumn::SubRoute), subRoutes);
    return countRowsWhere(db, QLatin1String(" Where ") + rows.sql, rows.params);
}

// The Codes of the nodes of `table` whose `column` names `code`.
CodeCondition codesOfNodesNaming(const QString &table, QLatin1String column, const QString &code)
{
    CodeCondition condition = columnNamesCode(column, code);
    condition.sql = QLatin1String("Select Code from ") + table + QLatin1String(" Where ") + condition.sql;
    return condition;
}

} // namespace

std::vector<CountedRow> allCountedRows(Database &db)
{
    return countedRowsWhere(db, QString(), {});
}

std::vector<CountedRow> countedRowsNaming(Database &db, RowColumn column, const QString &code)
{
    const CodeCondition where = naming(column, code);
    return countedRowsWhere(db, where.sql, where.params);
}

int countRowsNaming(Database &db, RowColumn column, const QString &code)
{
    const CodeCondition where = naming(column, code);
    return countRowsWhere(db, where.sql, where.params);
}

int countRowsUnderNode(Database &db, cc::schema::GeographyLevel level, const QString &code)
{
    const auto at = std::size_t(level);
    if (at >= kUnderLevels.size())
        return countRowsNaming(db, RowColumn::SubRoute, code);
    const QString subRoutes = geographyTableOf(cc::schema::GeographyLevel::SubRoute);
    if (!db.tableExists(subRoutes))
        return 0;
    // The delete takes the node and every lower node whose column of the
    // node's level names it. A sub-route keeps the chain it was saved with,
    // so it stands under a node the delete takes when its own column names
    // the node, or when its column of a lower level names one of the lower
    // nodes taken. Every column is read as the counters read it.
    const QLatin1String nodeColumn(kUnderLevels[at].second);
    CodeCondition under = columnNamesCode(nodeColumn, code);
    for (std::size_t below = at + 1; below < kUnderLevels.size(); ++below) {
        const QString table = geographyTableOf(kUnderLevels[below].first);
        if (!db.tableExists(table))
            continue;
        const CodeCondition taken
            = columnNamesOneOf(QLatin1String(kUnderLevels[below].second), codesOfNodesNaming(table, nodeColumn, code));
        under.sql += QLatin1String(" Or ") + taken.sql;
        under.params.append(taken.params);
    }
    under.sql = QLatin1String("Select Code from ") + subRoutes + QLatin1String(" Where ") + under.sql;
    return countRowsOfSubRoutes(db, under);
}

int countRowsOfTableSharers(Database &db, RowColumn column, const QString &code)
{
    if (!cc::schema::isAcceptableNodeCode(code))
        return 0; // a code that names no table shares none
    QStringList sharers;
    for (const QString &table : countedTables())
        for (const QString &value : sharersIn(db, table, countedColumnName(column), code))
            if (!namesOneOf(sharers, value))
                sharers << value;
    int count = 0;
    for (const QString &sharer : sharers)
        count += countRowsNaming(db, column, sharer);
    return count;
}

int countRowsOfTableSharersUnderNode(Database &db, cc::schema::GeographyLevel level, const QString &code)
{
    const auto at = std::size_t(level);
    if (at >= kUnderLevels.size())
        return countRowsOfTableSharers(db, RowColumn::SubRoute, code);
    if (!cc::schema::isAcceptableNodeCode(code))
        return 0;
    // A sub-route counts in the table of the node its Under column of the
    // level names, as its chain has it.
    const QString subRoutes = geographyTableOf(cc::schema::GeographyLevel::SubRoute);
    const QLatin1String nodeColumn(kUnderLevels[at].second);
    int count = 0;
    for (const QString &sharer : sharersIn(db, subRoutes, nodeColumn, code))
        count += countRowsOfSubRoutes(db, codesOfNodesNaming(subRoutes, nodeColumn, sharer));
    return count;
}

} // namespace cc::master::outlets
