#include "support/OutletRecount.h"

#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"

#include <QStringList>

#include <set>

namespace cc::test {

namespace {

using Row = std::vector<QString>; // the columns asked for, trimmed

// Every row of `columns` of `table`; nothing when there is no such table.
std::vector<Row> rowsOf(cc::engine::Database &db, const QString &table, const QStringList &columns)
{
    std::vector<Row> rows;
    if (!db.tableExists(table))
        return rows;
    const auto read = db.openRecordset(QStringLiteral("Select %1 from [%2]").arg(columns.join(u", "), table),
                                       cc::engine::RecordsetType::Snapshot);
    for (; !read->eof(); read->moveNext()) {
        Row row;
        for (int i = 0; i < columns.size(); ++i)
            row.push_back(read->value(i).toString().trimmed());
        rows.push_back(row);
    }
    read->close();
    return rows;
}

// Codes are looked up as the server looks them up: letter case aside.
QString key(const QString &code)
{
    return code.toUpper();
}

class Recount {
public:
    Recount(cc::engine::Database &db, const QString &suffix) : suffix_(suffix)
    {
        for (const Row &type : rowsOf(db, QStringLiteral("ServerMasterOutletType") + suffix, {u"Code"_qs}))
            types_.insert(type[0]);
        const QStringList chain{u"Code"_qs, u"UnderArea"_qs, u"UnderDepo"_qs, u"UnderStockPoint"_qs, u"UnderRoute"_qs};
        for (const Row &subRoute : rowsOf(db, QStringLiteral("ServerGeographicSubRoute") + suffix, chain))
            subRoutes_.emplace(key(subRoute[0]), subRoute);
        for (const Row &man : rowsOf(db, QStringLiteral("ServerMasterManPower") + suffix, {u"Code"_qs, u"Stamp"_qs}))
            stamps_.emplace(key(man[0]), man[1].leftJustified(54, u' '));
    }

    // One outlet at its place: sub-route, salesman, outlet type.
    void count(const QString &subRoute, const QString &salesman, const QString &type)
    {
        if (type.isEmpty() || !types_.contains(type))
            return;
        const auto add = [&](const char *level, const QString &node) {
            counts_[QStringLiteral("OutletPosition") + QLatin1String(level) + node + suffix_][type] += 1;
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
    std::set<QString> types_;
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

} // namespace

OutletCounts recountOutlets(cc::engine::Database &db, const QString &dataSuffix)
{
    Recount recount(db, dataSuffix);
    const QStringList place{u"UnderSubRouteCode"_qs, u"HandleBySalesman"_qs, u"OutletType"_qs};
    for (const char *table : {"ServerMasterCustomer", "ServerMasterCustomerMultiCreditLimitETC"})
        for (const Row &row : rowsOf(db, QLatin1String(table) + dataSuffix, place))
            recount.count(row[0], row[1], row[2]);
    return recount.counts();
}

OutletCounts storedOutletCounts(cc::engine::Database &db)
{
    OutletCounts stored;
    for (const QString &table : db.tableNames()) {
        if (!table.startsWith(QLatin1String("OutletPosition")))
            continue;
        for (const Row &row : rowsOf(db, table, {u"KeyCode"_qs, u"TotalOpenOutlets"_qs}))
            if (const double total = row[1].toDouble(); total != 0)
                stored[table][row[0]] = total;
    }
    return stored;
}

testing::AssertionResult countersMatchTheirRows(cc::engine::Database &db, const QString &dataSuffix)
{
    const OutletCounts stored = storedOutletCounts(db);
    const OutletCounts recounted = recountOutlets(db, dataSuffix);
    std::set<QString> tables;
    for (const auto *counts : {&stored, &recounted})
        for (const auto &[table, rows] : *counts)
            tables.insert(table);
    QStringList drifted;
    for (const QString &table : tables) {
        const auto storedRows = stored.find(table);
        const auto recountedRows = recounted.find(table);
        const std::map<QString, double> none;
        const auto &has = storedRows == stored.end() ? none : storedRows->second;
        const auto &should = recountedRows == recounted.end() ? none : recountedRows->second;
        if (has != should)
            drifted << QStringLiteral("%1 holds %2, its rows count %3").arg(table, described(has), described(should));
    }
    if (drifted.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "counters drifted from their rows:\n  "
                                       << drifted.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace cc::test
