#include "support/OutletRecount.h"

#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Padding.h"

#include <QStringList>
#include <QStringView>

#include <optional>
#include <set>
#include <vector>

namespace cc::test {

namespace {

using Row = std::vector<QString>; // the columns asked for

// How the rows are read: the codes of customers and division rows trimmed of
// blanks at both ends, as the counters read them; the codes of nodes
// (geography and man-power codes) as stored, as the counters' look-ups find
// them, a leading blank being part of the code there. A sub-route's Under
// columns name counter tables, whose names drop every space character, and
// stand under the node they name trimmed of blanks.
enum class Blanks { Trimmed, Kept };

// Every row of `columns` of `table`; nothing when there is no such table.
std::vector<Row> rowsOf(cc::engine::Database &db, const QString &table, const QStringList &columns,
                        Blanks blanks = Blanks::Trimmed)
{
    std::vector<Row> rows;
    if (!db.tableExists(table))
        return rows;
    const auto read = db.openRecordset(QStringLiteral("Select %1 from [%2]").arg(columns.join(u", "), table),
                                       cc::engine::RecordsetType::Snapshot);
    for (; !read->eof(); read->moveNext()) {
        Row row;
        for (int i = 0; i < columns.size(); ++i) {
            const QString value = read->value(i).toString();
            row.push_back(blanks == Blanks::Trimmed ? cc::text::trimBlanks(value) : value);
        }
        rows.push_back(row);
    }
    read->close();
    return rows;
}

// Codes are looked up as the engine compares them: letter case and trailing
// blanks aside. A leading blank or a tab counts: "S5\t" is not S5.
QString key(const QString &code)
{
    return cc::text::trimTrailingBlanks(code).toUpper();
}

// The code a node's counter table is named after: trimmed of every space
// character (tabs too), as table names are; nothing when that cannot stand in
// a table name (more than 20 characters, a control character, a quote, a
// bracket or a semicolon), and such a node has no counter table.
std::optional<QString> tableCode(const QString &code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.size() > 20)
        return std::nullopt;
    for (QChar c : trimmed)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"'\"`[];").contains(c))
            return std::nullopt;
    if (trimmed.isEmpty() && !cc::text::trimBlanks(code).isEmpty())
        return std::nullopt; // no blank code: a node named by space characters alone
    return trimmed;
}

const QStringList kPlace{u"UnderSubRouteCode"_qs, u"HandleBySalesman"_qs, u"OutletType"_qs};
const char *const kRowTables[] = {"ServerMasterCustomer", "ServerMasterCustomerMultiCreditLimitETC"};

// Every customer and division row: sub-route, salesman, outlet type (trimmed).
std::vector<Row> placesOfRows(cc::engine::Database &db, const QString &suffix)
{
    std::vector<Row> places;
    for (const char *table : kRowTables)
        for (Row &row : rowsOf(db, QLatin1String(table) + suffix, kPlace))
            places.push_back(std::move(row));
    return places;
}

class Recount {
public:
    Recount(cc::engine::Database &db, const QString &suffix)
        : suffix_(suffix)
    {
        const QString typeTable = QStringLiteral("ServerMasterOutletType") + suffix;
        typesRegistered_ = db.tableExists(typeTable);
        for (const Row &type : rowsOf(db, typeTable, {u"Code"_qs}))
            types_.emplace(key(type[0]), type[0]);
        const QStringList chain{u"Code"_qs, u"UnderArea"_qs, u"UnderDepo"_qs, u"UnderStockPoint"_qs, u"UnderRoute"_qs};
        for (const Row &subRoute : rowsOf(db, QStringLiteral("ServerGeographicSubRoute") + suffix, chain, Blanks::Kept))
            subRoutes_.emplace(key(subRoute[0]), subRoute);
        // The Stamp keeps its leading blanks: its tags stand at fixed places.
        for (const Row &man :
             rowsOf(db, QStringLiteral("ServerMasterManPower") + suffix, {u"Code"_qs, u"Stamp"_qs}, Blanks::Kept))
            stamps_.emplace(key(man[0]), man[1].leftJustified(54, u' '));
    }

    // One outlet at its place: sub-route, salesman, outlet type.
    void count(const QString &subRoute, const QString &salesman, const QString &type)
    {
        if (type.isEmpty())
            return;
        // Without an outlet-type table every type counts under itself.
        const auto registered = types_.find(key(type));
        if (typesRegistered_ && registered == types_.end())
            return;
        const QString &counted = typesRegistered_ ? registered->second : type; // the outlet type's own spelling
        const auto add = [&](const char *level, const QString &node) {
            if (const std::optional<QString> code = tableCode(node))
                counts_[QStringLiteral("OutletPosition") + QLatin1String(level) + *code + suffix_][counted] += 1;
        };
        if (const auto found = subRoutes_.find(key(subRoute)); !subRoute.isEmpty() && found != subRoutes_.end()) {
            const Row &chain = found->second;
            add("SubRoute", subRoute);
            add("Route", chain[4]);
            add("StockPoint", chain[3]);
            add("Depo", chain[2]);
            add("Area", chain[1]);
        }
        add("Salesman", salesman);
        const auto man = stamps_.find(key(salesman));
        if (man == stamps_.end() || man->second.trimmed().isEmpty())
            return;
        const QString &stamp = man->second;
        add("LevelExecutive", QString());
        if (!stamp.mid(18, 6).trimmed().isEmpty())
            add("Level1", stamp.mid(24, 12).trimmed());
        if (!stamp.mid(36, 6).trimmed().isEmpty())
            add("Level2", stamp.mid(42, 12).trimmed());
    }

    const OutletCounts &counts() const { return counts_; }

private:
    QString suffix_;
    bool typesRegistered_ = false;     // the outlet-type table exists
    std::map<QString, QString> types_; // key -> the code as registered
    std::map<QString, Row> subRoutes_;
    std::map<QString, QString> stamps_;
    OutletCounts counts_;
};

QString described(const std::map<QString, double> &rows)
{
    QStringList parts;
    for (const auto &[type, total] : rows)
        parts << type + u'=' + QString::number(total);
    return u'{' + parts.join(u", ") + u'}';
}

// Counts held letter case aside: table key -> type key -> total, with the
// name a table is shown by (the first spelling met).
struct Folded {
    std::map<QString, std::map<QString, double>> totals;
    std::map<QString, QString> shownAs;
    QStringList twins; // a table that holds one type in two rows
};

Folded folded(const OutletCounts &counts)
{
    Folded result;
    for (const auto &[table, rows] : counts) {
        const QString tableKey = key(table);
        result.shownAs.emplace(tableKey, table);
        auto &totals = result.totals[tableKey];
        for (const auto &[type, total] : rows) {
            const auto [at, added] = totals.emplace(key(type), total);
            if (!added) {
                at->second += total;
                result.twins << QStringLiteral("%1 holds %2 in more than one row").arg(table, key(type));
            }
        }
    }
    return result;
}

bool namedIn(const QStringList &codes, const QString &code)
{
    for (const QString &one : codes)
        if (key(one) == key(code))
            return true;
    return false;
}

} // namespace

OutletCounts recountOutlets(cc::engine::Database &db, const QString &dataSuffix)
{
    Recount recount(db, dataSuffix);
    for (const Row &row : placesOfRows(db, dataSuffix))
        recount.count(row[0], row[1], row[2]);
    return recount.counts();
}

OutletCounts storedOutletCounts(cc::engine::Database &db)
{
    OutletCounts stored;
    for (const QString &table : db.tableNames()) {
        if (!table.startsWith(QLatin1String("OutletPosition"), Qt::CaseInsensitive))
            continue;
        for (const Row &row : rowsOf(db, table, {u"KeyCode"_qs, u"TotalOpenOutlets"_qs}))
            if (const double total = row[1].toDouble(); total != 0)
                stored[table][row[0]] = total;
    }
    return stored;
}

testing::AssertionResult countersMatchTheirRows(cc::engine::Database &db, const QString &dataSuffix)
{
    const Folded stored = folded(storedOutletCounts(db));
    const Folded recounted = folded(recountOutlets(db, dataSuffix));
    std::set<QString> tables;
    for (const Folded *counts : {&stored, &recounted})
        for (const auto &[table, rows] : counts->totals)
            tables.insert(table);
    QStringList drifted = stored.twins;
    for (const QString &table : tables) {
        const auto storedRows = stored.totals.find(table);
        const auto recountedRows = recounted.totals.find(table);
        const std::map<QString, double> none;
        const auto &has = storedRows == stored.totals.end() ? none : storedRows->second;
        const auto &should = recountedRows == recounted.totals.end() ? none : recountedRows->second;
        if (has == should)
            continue;
        const auto shown = stored.shownAs.contains(table) ? stored.shownAs.at(table) : recounted.shownAs.at(table);
        drifted << QStringLiteral("%1 holds %2, its rows count %3").arg(shown, described(has), described(should));
    }
    if (drifted.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "counters drifted from their rows:\n  "
                                       << drifted.join(QStringLiteral("\n  ")).toStdString();
}

int rowsHandledBy(cc::engine::Database &db, const QString &salesman, const QString &dataSuffix)
{
    int rows = 0;
    for (const Row &row : placesOfRows(db, dataSuffix))
        rows += key(row[1]) == key(cc::text::trimBlanks(salesman)) ? 1 : 0;
    return rows;
}

int rowsOfOutletType(cc::engine::Database &db, const QString &outletType, const QString &dataSuffix)
{
    int rows = 0;
    for (const Row &row : placesOfRows(db, dataSuffix))
        rows += key(row[2]) == key(cc::text::trimBlanks(outletType)) ? 1 : 0;
    return rows;
}

QStringList subRoutesUnder(cc::engine::Database &db, cc::schema::GeographyLevel level, const QString &node,
                           const QString &dataSuffix)
{
    using cc::schema::GeographyLevel;
    if (level == GeographyLevel::SubRoute)
        return {cc::text::trimBlanks(node)};
    const QStringList under{u"UnderArea"_qs, u"UnderDepo"_qs, u"UnderStockPoint"_qs, u"UnderRoute"_qs};
    const char *const tables[] = {"Area", "Depo", "StockPoint", "Route"};
    const auto levels = std::size_t(under.size());
    const auto at = std::size_t(level);
    // The nodes the delete removes, level by level: the node, and every node
    // below its level whose Under column of its level names it (a blank in
    // front of it aside).
    std::vector<std::set<QString>> removed(levels);
    removed[at].insert(key(cc::text::trimBlanks(node)));
    for (std::size_t below = at + 1; below < levels; ++below)
        for (const Row &row : rowsOf(db, QStringLiteral("ServerGeographic") + QLatin1String(tables[below]) + dataSuffix,
                                     {u"Code"_qs, under[qsizetype(at)]}, Blanks::Kept))
            if (key(cc::text::trimBlanks(row[1])) == key(cc::text::trimBlanks(node)))
                removed[below].insert(key(row[0]));
    // Every sub-route below one of them, by any of its Under columns.
    QStringList found;
    for (const Row &subRoute :
         rowsOf(db, QStringLiteral("ServerGeographicSubRoute") + dataSuffix, QStringList{u"Code"_qs} + under,
                Blanks::Kept)) {
        for (std::size_t above = at; above < levels; ++above) {
            if (removed[above].count(key(cc::text::trimBlanks(subRoute[above + 1])))) {
                found << cc::text::trimTrailingBlanks(subRoute[0]);
                break;
            }
        }
    }
    return found;
}

int rowsUnderSubRoutes(cc::engine::Database &db, const QStringList &subRoutes, const QString &dataSuffix)
{
    int rows = 0;
    for (const Row &row : placesOfRows(db, dataSuffix))
        rows += !row[0].isEmpty() && namedIn(subRoutes, row[0]) ? 1 : 0;
    return rows;
}

} // namespace cc::test
