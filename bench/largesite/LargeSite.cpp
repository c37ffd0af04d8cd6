#include "largesite/LargeSite.h"

#include "largesite/LayoutColumns.h"

#include "db/DatabaseFiles.h"
#include "db/OnceGuardTable.h"
#include "master/ManPowerLevelTable.h"
#include "master/ManPowerRecords.h"
#include "master/geography/OutletPositionTable.h"
#include "master/outlets/OutletCountingRule.h"
#include "master/outlets/OutletPositionCounters.h"
#include "master/outlets/OutletRecount.h"
#include "platform/engine/Database.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/Statement.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Padding.h"
#include "platform/text/Stamps.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/QuotedName.h"

#include <QSet>
#include <QStringList>
#include <QTime>
#include <QVariantList>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace cc::bench {

namespace {

// The rows of a table made from `layout`, inserted with the named columns
// many rows to a statement (the engine makes each statement a savepoint of
// its own, which costs more than the row): the engine prepares the statement
// of a full batch once and binds each batch's values. A column the layout
// does not declare is refused before anything is written. finish() inserts
// the last rows.
class LayoutInsert {
public:
    LayoutInsert(engine::Database &db, const schema::TableLayout &layout, const QString &table,
                 const QStringList &columns)
        : db_(db)
        , columns_(int(columns.size()))
    {
        requireDeclared(layout, columns);
        head_ = QLatin1String("Insert into ") + schema::quotedName(table) + QLatin1String(" (") + columns.join(u", ")
            + QLatin1String(") values ");
        oneRow_ = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u", ") + u')';
        batch_ = std::max(1, kMostParameters / columns_);
    }

    void add(const QVariantList &values)
    {
        values_ << values;
        if (values_.size() / columns_ >= batch_)
            finish();
    }

    void finish()
    {
        const int rows = int(values_.size()) / columns_;
        if (rows == 0)
            return;
        db_.execute(head_ + QStringList(rows, oneRow_).join(u", "), values_);
        values_.clear();
    }

private:
    // The engine below takes at most 999 parameters to a statement.
    static constexpr int kMostParameters = 999;

    engine::Database &db_;
    int columns_;
    int batch_;
    QString head_;
    QString oneRow_;
    QVariantList values_;
};

// Copies of tables that the server's makers made, under other names. Made one
// by one, every CREATE reads the whole schema table again (SQLite does, below
// any engine), which at thousands of tables takes minutes. So each copy is
// made bare (a table and its indexes of one column, under names of its own),
// and then, row by row of the schema table, given its template's stored
// definitions under its own name, as ALTER TABLE of old wrote the schema
// table; the schema's version moves on, and the file's next open reads the
// new definitions. The copies are empty; an empty table or index is stored
// alike whatever its columns. Runs on the engine's connection to the file,
// inside the caller's write step; nothing may use the copies before the file
// is closed and opened again.
class TableCopies {
public:
    explicit TableCopies(engine::Database &db)
        : connection_(engine::FileConnection::find(db.name()))
    {
        if (!connection_)
            throw std::runtime_error("the file has no open connection");
    }

    // A copy of the table `templateTable` (as stored) named `name`.
    void add(const QString &templateTable, const QString &name)
    {
        if (!definitions_.count(templateTable))
            definitions_[templateTable] = storedDefinitions(templateTable);
        planned_.push_back({templateTable, name});
    }

    void make()
    {
        sqlite3 *db = connection_->db();
        const qint64 lastRow
            = engine::scalarSql(db, QStringLiteral("SELECT max(rowid) FROM main.sqlite_master")).toLongLong();
        // What each bare row of the schema table becomes: name, table name, definition.
        std::map<QString, std::array<QString, 3>> becomes;
        for (std::size_t k = 0; k < planned_.size(); ++k) {
            const auto &[templateTable, name] = planned_[k];
            const QString bare = QStringLiteral("cc_copy_%1").arg(k);
            engine::execSql(db, QStringLiteral("CREATE TABLE \"%1\" (c)").arg(bare));
            int index = 0;
            for (const Definition &d : definitions_.at(templateTable)) {
                QString renamed = d.sql;
                renamed.replace(templateTable, name);
                if (d.type == u"table") {
                    becomes[bare] = {name, name, renamed};
                    continue;
                }
                const QString bareIndex = bare + QStringLiteral("_%1").arg(index++);
                engine::execSql(db, QStringLiteral("CREATE INDEX \"%1\" ON \"%2\" (c)").arg(bareIndex, bare));
                becomes[bareIndex] = {QString(d.name).replace(templateTable, name), name, renamed};
            }
        }
        std::vector<std::pair<qint64, QString>> rows;
        {
            engine::Statement made(db, QStringLiteral("SELECT rowid, name FROM main.sqlite_master WHERE rowid > ?1"));
            made.bindAll({lastRow});
            while (made.step())
                rows.emplace_back(made.int64(0), made.value(1).toString());
        }
        if (rows.size() != becomes.size())
            throw std::runtime_error("the bare copies are not where they were made");
        engine::execSql(db, QStringLiteral("PRAGMA writable_schema = ON"));
        for (const auto &[rowid, bare] : rows) {
            const auto &[name, table, sql] = becomes.at(bare);
            engine::execSql(db,
                            QStringLiteral("UPDATE main.sqlite_master SET name = ?1, tbl_name = ?2, sql = ?3 "
                                           "WHERE rowid = ?4"),
                            {name, table, sql, rowid});
        }
        const qint64 version = engine::scalarSql(db, QStringLiteral("PRAGMA main.schema_version")).toLongLong();
        engine::execSql(db, QStringLiteral("PRAGMA main.schema_version = %1").arg(version + 1));
        engine::execSql(db, QStringLiteral("PRAGMA writable_schema = OFF"));
    }

private:
    struct Definition {
        QString type;
        QString name;
        QString sql;
    };

    // The table's stored definition, then its indexes'. A table with an index
    // the engine below made on its own (no definition) cannot be copied so.
    std::vector<Definition> storedDefinitions(const QString &table) const
    {
        std::vector<Definition> definitions;
        engine::Statement rows(connection_->db(),
                               QStringLiteral("SELECT type, name, sql FROM main.sqlite_master "
                                              "WHERE tbl_name = ?1 ORDER BY type DESC, rowid"));
        rows.bindAll({table});
        while (rows.step()) {
            if (!rows.value(2).isValid())
                throw std::runtime_error(("an index of no definition on " + table).toStdString());
            definitions.push_back({rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString()});
        }
        if (definitions.empty() || definitions.front().type != u"table")
            throw std::runtime_error(("no stored table " + table).toStdString());
        return definitions;
    }

    std::shared_ptr<engine::FileConnection> connection_;
    std::map<QString, std::vector<Definition>> definitions_;
    std::vector<std::pair<QString, QString>> planned_;
};

// The open-outlet counters the rows make: table name -> its node and, per
// outlet type, the rows that count there.
struct CounterTable {
    master::geography::OutletCounter counter;
    std::map<QString, int> keys;
};
using CounterTables = std::map<QString, CounterTable>;

class SiteWriter {
public:
    SiteWriter(const LargeSite &site, const QDate &workingDate)
        : site_(site)
        , workingDate_(workingDate)
        , suffix_(db::dataSuffix())
    {
        visitOrders_.assign(std::size_t(site_.subRoutes()), {});
        typesAt_.assign(std::size_t(site_.subRoutes()), {});
    }

    // The rows, and every table the counts go into (empty).
    void writeRows(engine::Database &db)
    {
        writeGeography(db);
        writeManPower(db);
        writeCustomers(db);
        planCounters(db);
        makeCountedTables(db);
    }

    // The counts: the counters, the visit orders and the recount's guard row.
    void writeCounts(engine::Database &db)
    {
        fillCounters(db);
        fillVisitOrders(db);
        db::setOnceGuard(db, schema::verifiedOpenOutletCountersLayout(), workingDate_, QTime(12, 0),
                         master::outlets::kOutletCountingRule);
    }

    const SeedFigures &figures() const { return figures_; }

private:
    void writeGeography(engine::Database &db)
    {
        using schema::GeographyLevel;
        const auto level = [&](GeographyLevel which, int count, auto code, auto firstBelow) {
            const schema::TableLayout &layout = schema::geographyLayout(which);
            const QString table = schema::CreateGeographicTable(db, QLatin1String(layout.baseName), suffix_);
            LayoutInsert insert(db, layout, table,
                                {u"Code"_qs, u"Name"_qs, u"UnderArea"_qs, u"UnderDepo"_qs, u"UnderStockPoint"_qs,
                                 u"UnderRoute"_qs, u"HandleBySalesman"_qs, u"Distance"_qs, u"PotentialCustomer"_qs});
            for (int n = 0; n < count; ++n) {
                // The node stands where the first sub-route under it stands.
                const int s = firstBelow(n);
                const auto above = [&](GeographyLevel at, const QString &nodeCode) {
                    return which > at ? QVariant(nodeCode) : QVariant();
                };
                insert.add({code(n), QStringLiteral("Name ") + code(n),
                            above(GeographyLevel::Area, LargeSite::areaCode(LargeSite::areaOf(s))),
                            above(GeographyLevel::Depo, LargeSite::depotCode(LargeSite::depotOf(s))),
                            above(GeographyLevel::StockPoint, LargeSite::stockPointCode(LargeSite::stockPointOf(s))),
                            above(GeographyLevel::Route, LargeSite::routeCode(LargeSite::routeOf(s))),
                            which == GeographyLevel::SubRoute
                                ? QVariant(LargeSite::salesmanCode(LargeSite::salesmanOf(s)))
                                : QVariant(),
                            0, 0});
            }
            insert.finish();
        };
        level(GeographyLevel::Area, site_.areas(), &LargeSite::areaCode, [](int n) { return n * 500; });
        level(GeographyLevel::Depo, site_.depots(), &LargeSite::depotCode, [](int n) { return n * 100; });
        level(GeographyLevel::StockPoint, site_.stockPoints(), &LargeSite::stockPointCode,
              [](int n) { return n * 20; });
        level(GeographyLevel::Route, site_.routes(), &LargeSite::routeCode, [](int n) { return n * 5; });
        level(GeographyLevel::SubRoute, site_.subRoutes(), &LargeSite::subRouteCode, [](int n) { return n; });
    }

    // The man-power rows with their Stamps, and the hierarchy's level tables,
    // as placing each member in the hierarchy stores them.
    void writeManPower(engine::Database &db)
    {
        const schema::TableLayout &layout = schema::manPowerLayout();
        const QString table = schema::CreateManPowerTable(db, suffix_);
        LayoutInsert insert(db, layout, table,
                            {u"Code"_qs, u"Name"_qs, u"ManPowerTitle"_qs, u"Stamp"_qs, u"PersenAuthorized"_qs,
                             u"CanvassVan"_qs});
        const auto field = [](const QString &code) { return text::padRight(code, 20); };
        for (int e = 0; e < site_.executives(); ++e) {
            const QString code = LargeSite::executiveCode(e);
            insert.add(
                {code, QStringLiteral("Executive ") + code, u"Executive"_qs, master::hierarchyStamp(1, {}, {}), 0, QVariant()});
            master::addLevelMember(db, master::HierarchyLevel::Executive, {}, code, code);
        }
        for (int l = 0; l < site_.level2Superiors(); ++l) {
            const QString code = LargeSite::level2Code(l);
            const QString executive = LargeSite::executiveCode(l / 10);
            insert.add({code, QStringLiteral("Supervisor ") + code, u"Supervisor"_qs,
                        master::hierarchyStamp(2, field(executive), {}), 0, QVariant()});
            master::addLevelMember(db, master::HierarchyLevel::Level2, executive, code, code);
        }
        for (int m = 0; m < site_.salesmen(); ++m) {
            const QString code = LargeSite::salesmanCode(m);
            const QString superior = LargeSite::level2Code(m / 10);
            insert.add({code, QStringLiteral("Salesman ") + code, u"Salesman"_qs,
                        master::hierarchyStamp(3, field(LargeSite::executiveCode(m / 100)), field(superior)), 0,
                        LargeSite::vanCode(m)});
            master::addLevelMember(db, master::HierarchyLevel::Level3, superior, code, code);
        }
        insert.finish();
    }

    void writeCustomers(engine::Database &db)
    {
        const QString table = schema::CreateCustomerTable(db, suffix_);
        LayoutInsert insert(db, schema::customerLayout(), table,
                            {u"Code"_qs, u"Name"_qs, u"Address1"_qs, u"City"_qs, u"CreditTerm"_qs, u"CreditLimit"_qs,
                             u"WeeklyCC"_qs, u"WeeklyIntervalCC"_qs, u"UnderSubRouteCode"_qs, u"HandleBySalesman"_qs,
                             u"OutletType"_qs, u"CreditRemains"_qs, u"ActivateAssignCapability"_qs, u"RecordStatus"_qs,
                             u"Division"_qs, u"UserID"_qs, u"StatusCust"_qs, u"LastUpdate"_qs});
        const QString divisionTable = schema::CreateCustomerMultiCreditTable(db, suffix_);
        LayoutInsert division(db, schema::customerMultiCreditLayout(), divisionTable,
                              {u"Code"_qs, u"OutletType"_qs, u"GroupCode"_qs, u"Description"_qs, u"HandleBySalesman"_qs,
                               u"UnderSubRouteCode"_qs, u"CreditTerm"_qs, u"CreditLimit"_qs, u"CreditRemains"_qs,
                               u"BGRatio"_qs, u"HasDownLine"_qs, u"Installment"_qs, u"IntallmentInterval"_qs,
                               u"UserID"_qs, u"StatusCust"_qs, u"LastUpdate"_qs});
        const QString divisionMaster = schema::CreateDivisionTable(db, suffix_);
        LayoutInsert master(db, schema::divisionLayout(), divisionMaster, {u"Code"_qs, u"Description"_qs});
        master.add({LargeSite::divisionCode(), u"Division one"_qs});
        master.finish();

        const auto orNull = [](const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); };
        for (int i = 0; i < site_.customers(); ++i) {
            const QString code = LargeSite::customerCode(i);
            const int s = site_.subRouteOf(i);
            const QString subRoute = LargeSite::subRouteCode(s);
            const QString salesman = LargeSite::salesmanCode(LargeSite::salesmanOf(s));
            const QString type = site_.outletTypeOf(i);
            insert.add({code, QStringLiteral("Toko ") + code, u"Jl. Merdeka 1"_qs, u"Bandung"_qs, 30, 5000000, 1, 1,
                        subRoute, salesman, orNull(type), 5000000, 0, 0, u"$general$"_qs, u" "_qs, 0, workingDate_});
            ++typesAt_[std::size_t(s)][type];
            visitOrders_[std::size_t(s)].push_back(code);
            if (!site_.hasDivisionRow(i))
                continue;
            const QString divisionType = site_.divisionTypeOf(i);
            division.add({code, divisionType, LargeSite::divisionCode(), u"Division one"_qs, salesman, subRoute, 30,
                          1000000, 1000000, 0, 0, 0, 0, u" "_qs, 0, workingDate_});
            ++typesAt_[std::size_t(s)][divisionType];
            ++figures_.divisionRows;
        }
        insert.finish();
        division.finish();
    }

    // The counters the rows make, by the server's rule on the rows written:
    // each place (sub-route and salesman) looked up once.
    void planCounters(engine::Database &db)
    {
        const master::outlets::RegisteredOutletTypes types; // no outlet-type table: unknown
        for (int s = 0; s < site_.subRoutes(); ++s) {
            const std::vector<master::geography::OutletCounter> counters
                = master::outlets::countersOfPlace(db, LargeSite::subRouteCode(s),
                                                   LargeSite::salesmanCode(LargeSite::salesmanOf(s)));
            for (const auto &[type, rows] : typesAt_[std::size_t(s)]) {
                const std::optional<QString> key = types.keyOf(type);
                if (!key)
                    continue;
                for (const master::geography::OutletCounter &counter : counters) {
                    const QString name = master::outlets::outletCounterTableName(counter.level, counter.nodeCode);
                    if (!name.isEmpty())
                        counters_.try_emplace(name, CounterTable{counter, {}}).first->second.keys[*key] += rows;
                }
            }
        }
    }

    // Every counter table and every visit order: the first of each kind made
    // by the server's maker, the others copies of it.
    void makeCountedTables(engine::Database &db)
    {
        QSet<QString> stored;
        for (const QString &table : db.tableNames())
            stored.insert(table.toUpper());
        const auto checkNew = [&](const QString &name) {
            if (stored.contains(name.toUpper()))
                throw std::runtime_error(("the demo file holds the table already: " + name).toStdString());
        };
        TableCopies copies(db);
        std::map<schema::OutletLevel, QString> firstOfLevel;
        for (const auto &[name, table] : counters_) {
            checkNew(name);
            ++figures_.counterTables;
            const auto first = firstOfLevel.find(table.counter.level);
            if (first != firstOfLevel.end()) {
                copies.add(first->second, name);
                continue;
            }
            master::geography::makeOutletPositionTable(db, table.counter, name);
            firstOfLevel[table.counter.level] = name;
        }
        QString firstOrder;
        for (int s = 0; s < site_.subRoutes(); ++s) {
            const schema::NodeCode subRoute{LargeSite::subRouteCode(s)};
            const QString name = schema::tableName(schema::subRouteSequenceLayout(), suffix_, subRoute);
            checkNew(name);
            if (firstOrder.isEmpty())
                firstOrder = schema::CreateSubRouteSequenceTable(db, suffix_, subRoute);
            else
                copies.add(firstOrder, name);
        }
        copies.make();
    }

    // The counter rows, as a recount starts a new row: the key, the count,
    // every other total 0.
    void fillCounters(engine::Database &db)
    {
        for (const auto &[name, table] : counters_) {
            const schema::TableLayout &layout = schema::outletPositionLayout(table.counter.level);
            QStringList columns;
            for (const schema::ColumnLayout &column : layout.columns)
                columns << QLatin1String(column.name);
            LayoutInsert insert(db, layout, name, columns);
            for (const auto &[key, rows] : table.keys) {
                QVariantList values;
                for (const QString &column : columns)
                    values << (column == u"KeyCode"                ? QVariant(key)
                                   : column == u"TotalOpenOutlets" ? QVariant(rows)
                                                                   : 0);
                insert.add(values);
                ++figures_.counterRows;
            }
            insert.finish();
        }
    }

    // Every sub-route's visit order: its customers in code order, as placed.
    void fillVisitOrders(engine::Database &db)
    {
        const QString placed = text::dateWithMonthName(workingDate_);
        for (int s = 0; s < site_.subRoutes(); ++s) {
            const QString table = schema::tableName(schema::subRouteSequenceLayout(), suffix_,
                                                    schema::NodeCode{LargeSite::subRouteCode(s)});
            LayoutInsert insert(db, schema::subRouteSequenceLayout(), table,
                                {u"NoUrut"_qs, u"OutletCode"_qs, u"LastUpdate"_qs});
            int noUrut = 0;
            for (const QString &outlet : visitOrders_[std::size_t(s)])
                insert.add({++noUrut, outlet, placed});
            insert.finish();
        }
    }

    const LargeSite &site_;
    QDate workingDate_;
    QString suffix_;
    SeedFigures figures_;
    std::vector<std::vector<QString>> visitOrders_; // per sub-route, its customers
    std::vector<std::map<QString, int>> typesAt_;   // per sub-route, rows per outlet type as stored
    CounterTables counters_;
};

// One write step on a handle of its own, stored when it returns (the handle
// closes with it, the last on the file).
template <class Writes>
void storedStep(const std::function<std::shared_ptr<engine::Database>()> &open, const QString &name, Writes &&writes)
{
    const std::shared_ptr<engine::Database> db = open();
    engine::CommitTicket stored;
    {
        engine::WriteStep step(name);
        writes(*db);
        stored = step.end();
    }
    db->close();
    // The engine keeps a file open a while after its last handle: let it go,
    // so that the next open reads the schema the copies wrote.
    engine::FileConnection::releaseKept(db->name());
    if (!stored.stored())
        throw std::runtime_error((name + QStringLiteral(" was not stored: ") + stored.failure()).toStdString());
}

} // namespace

QString LargeSite::outletTypeOf(int customer) const
{
    static const char *const kTypes[] = {"T1", "T1", "T1", "T2", "T2", "T3", "T3", "T4", "T5", ""};
    return QLatin1String(kTypes[placeInSubRoute(customer) % 10]);
}

QString LargeSite::divisionTypeOf(int customer) const
{
    return QStringLiteral("T%1").arg(placeInSubRoute(customer) % 5 + 1);
}

SeedFigures seedLargeSite(const std::function<std::shared_ptr<engine::Database>()> &openCurrent, const LargeSite &site,
                          const QDate &workingDate)
{
    SiteWriter writer(site, workingDate);
    storedStep(openCurrent, QStringLiteral("the site's rows"), [&](engine::Database &db) {
        const QString typeTable
            = schema::tableName(schema::codeTableLayout(schema::CodeTable::OutletType), db::dataSuffix());
        if (db.tableExists(typeTable))
            throw std::runtime_error(("the demo file has an outlet-type table: " + typeTable).toStdString());
        writer.writeRows(db);
    });
    // The copied tables are read as they are stored from the next open on.
    storedStep(openCurrent, QStringLiteral("the site's counts"), [&](engine::Database &db) { writer.writeCounts(db); });
    return writer.figures();
}

} // namespace cc::bench
