#include "master/outlets/OutletRecount.h"

#include "db/DatabaseFiles.h"
#include "db/OnceGuardTable.h"
#include "db/OwnHandleStep.h"
#include "master/outlets/CountedRowsTable.h"
#include "master/outlets/OutletCountingRule.h"
#include "master/outlets/OutletPositionCounters.h"
#include "master/outlets/OutletTypeTable.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"
#include "platform/os/SystemCalls.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"
#include "schema/QuotedName.h"
#include "schema/TableNames.h"

#include <QDebug>

#include <map>

namespace cc::master::outlets {

namespace {

// Table names and codes compare as the engine compares them; upper case
// stands for both spellings in the maps below.
QString foldedName(const QString &text)
{
    return cc::text::trimBlanks(text).toUpper();
}

// What one table should hold: key (folded) -> the key as counted and its count.
struct CountedTable {
    OutletCounter counter;
    QString name;
    std::map<QString, std::pair<QString, int>> keys;
};

class Recount {
public:
    explicit Recount(engine::Database &db) : db_(db) {}

    void count(const CountedRow &row, const RegisteredOutletTypes &types)
    {
        const std::optional<QString> key = types.keyOf(row.outletType);
        if (!key)
            return;
        const QString folded = foldedName(*key);
        for (CountedTable *table : tablesOf(row)) {
            auto &entry = table->keys[folded];
            if (entry.first.isEmpty())
                entry.first = *key;
            ++entry.second;
        }
    }

    std::map<QString, CountedTable> &tables() { return tables_; }

private:
    // The counter tables of a row's place, each place looked up and named
    // once: a large site has a few thousand places for hundreds of thousands
    // of rows.
    const std::vector<CountedTable *> &tablesOf(const CountedRow &row)
    {
        const QString place = foldedName(row.subRoute) + u'\n' + foldedName(row.salesman);
        auto found = places_.find(place);
        if (found != places_.end())
            return found->second;
        std::vector<CountedTable *> tables;
        for (const OutletCounter &counter :
             countersOfPlace(db_, cc::text::trimBlanks(row.subRoute), cc::text::trimBlanks(row.salesman))) {
            const QString name = outletCounterTableName(counter.level, counter.nodeCode);
            if (name.isEmpty())
                continue;
            CountedTable &table = tables_[foldedName(name)];
            if (table.name.isEmpty())
                table = {counter, name, {}};
            tables.push_back(&table);
        }
        return places_.emplace(place, std::move(tables)).first->second;
    }

    engine::Database &db_;
    std::map<QString, std::vector<CountedTable *>> places_;
    std::map<QString, CountedTable> tables_; // its nodes stay where they are: places_ points to them
};

// The registered outlet types, read as the saves read them: unknown without a
// table (every type that is not blank counts under itself), and a raise when
// the table is there but cannot be read (a recount without it would empty or
// swell every counter).
RegisteredOutletTypes typesToRecountBy(engine::Database &db)
{
    const QString table = cc::schema::tableName(cc::schema::codeTableLayout(cc::schema::CodeTable::OutletType),
                                                cc::db::dataSuffix());
    if (!db.tableExists(table))
        return {};
    const RegisteredOutletTypes types = RegisteredOutletTypes::load(db);
    if (!types.known())
        throw cc::engine::DbError(cc::engine::err::Generic, QStringLiteral("The outlet types could not be read."));
    return types;
}

// Every stored outlet-position table of the data suffix.
QStringList storedCounterTables(engine::Database &db)
{
    const QString suffix = cc::db::dataSuffix();
    QStringList tables;
    for (const QString &table : db.tableNames())
        if (table.startsWith(QLatin1String("OutletPosition"), Qt::CaseInsensitive)
            && table.endsWith(suffix, Qt::CaseInsensitive))
            tables << table;
    return tables;
}

// Brings one stored table to its recount (nothing: no row counts in it).
int rewriteTable(engine::Database &db, const QString &table, const CountedTable *counted)
{
    int changed = 0;
    std::map<QString, bool> seen; // folded keys the table holds and keeps
    const QString quoted = cc::schema::quotedName(table);
    const auto rows = db.openRecordset(QLatin1String("Select * from ") + quoted, engine::RecordsetType::Dynaset);
    for (; !rows->eof(); rows->moveNext()) {
        const QString key = foldedName(rows->value(QStringLiteral("KeyCode")).toString());
        const int should = counted && !seen.count(key) && counted->keys.count(key) ? counted->keys.at(key).second : 0;
        if (should == 0) {
            rows->remove();
            ++changed;
            continue;
        }
        seen[key] = true;
        if (rows->value(QStringLiteral("TotalOpenOutlets")).toDouble() != should) {
            rows->edit();
            rows->setValue(QStringLiteral("TotalOpenOutlets"), should);
            rows->update();
            ++changed;
        }
    }
    rows->close();
    if (!counted)
        return changed;
    for (const auto &[key, entry] : counted->keys) {
        if (seen.count(key))
            continue;
        const auto added = db.openRecordset(QLatin1String("Select * from ") + quoted + QLatin1String(" where KeyCode = ?"),
                                            engine::RecordsetType::Dynaset, {entry.first});
        geography::startOutletPositionRow(*added, entry.first);
        added->setValue(QStringLiteral("TotalOpenOutlets"), entry.second);
        added->update();
        added->close();
        ++changed;
    }
    return changed;
}

} // namespace

RecountFigures recountOutletPositions(engine::Database &current)
{
    cc::engine::JoinedStep step(QStringLiteral("recountOutletPositions"));
    RecountFigures figures;
    const RegisteredOutletTypes types = typesToRecountBy(current);
    Recount recount(current);
    for (const CountedRow &row : allCountedRows(current)) {
        recount.count(row, types);
        ++figures.rowsCounted;
    }
    std::map<QString, CountedTable> &tables = recount.tables();
    for (const QString &stored : storedCounterTables(current)) {
        const auto counted = tables.find(foldedName(stored));
        figures.countersChanged += rewriteTable(current, stored, counted == tables.end() ? nullptr : &counted->second);
        if (counted != tables.end())
            tables.erase(counted);
    }
    for (const auto &[folded, table] : tables) {
        geography::makeOutletPositionTable(current, table.counter, table.name);
        figures.countersChanged += rewriteTable(current, table.name, &table);
    }
    step.done();
    return figures;
}

QCoro::Task<> RecountOutletPositions()
{
    return db::runOwnHandleStep(QStringLiteral("RecountOutletPositions"), [](engine::Database &current) {
        // Once the guard row says done by this rule, the counters are kept by
        // steps alone.
        const cc::schema::TableLayout &guard = cc::schema::verifiedOpenOutletCountersLayout();
        if (db::onceGuardStatus(current, guard) >= kOutletCountingRule)
            return 0;
        const RecountFigures figures = recountOutletPositions(current);
        db::setOnceGuard(current, guard, cc::os::ProgramClock::today(), cc::os::ProgramClock::time(),
                         kOutletCountingRule);
        qInfo().noquote() << QStringLiteral("RecountOutletPositions: %1 rows counted").arg(figures.rowsCounted);
        return figures.countersChanged;
    });
}

} // namespace cc::master::outlets
