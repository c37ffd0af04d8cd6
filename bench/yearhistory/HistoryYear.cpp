/*
 * Fills a history file with a year of made-up calls, fast enough for millions of rows.
 * seedHistoryYear has the makers create the tables, closes the file and opens it again, then works
 * on the raw SQLite connection: it notes and drops the indexes, lets YearWriter insert the rows,
 * commits, and builds the indexes again. YearWriter walks periods, days and customers and hands
 * each row to the BulkInsert of its table, whose row count also supplies the next running number.
 * The values follow from customer, period and day alone, so two runs over the same site and year
 * write the same rows.
 */
#include "yearhistory/HistoryYear.h"

#include "largesite/LayoutColumns.h"

#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/Statement.h"
#include "platform/text/Numbers.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/QuotedName.h"
#include "schema/TableNames.h"

#include <QStringList>
#include <QVariant>

#include <stdexcept>
#include <vector>

#include <sqlite3.h>

namespace cc::bench {

namespace {

const QString kSuffix = QStringLiteral("ZCC");

// Takes the connection's latest error text, so it has to be called before another SQLite call on
// the same connection replaces that text.
[[noreturn]] void fail(sqlite3 *db, const QString &what)
{
    throw std::runtime_error((what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db))).toStdString());
}

// The rows of one table inserted through one prepared statement on the
// engine's connection to the file, the named columns only (the others keep
// their stored defaults). A column the layout does not declare is refused
// before anything is written.
class BulkInsert {
public:
    BulkInsert(sqlite3 *db, const schema::TableLayout &layout, const QString &table, const QStringList &columns)
        : db_(db)
        , columns_(int(columns.size()))
    {
        // Checked before the statement is prepared, because the column names go into the SQL
        // unquoted and the message should name the layout, not a parse error.
        requireDeclared(layout, columns);
        const QByteArray sql = (QLatin1String("INSERT INTO ") + schema::quotedName(table) + QLatin1String(" (")
                                + columns.join(u", ") + QLatin1String(") VALUES (")
                                + QStringList(columns.size(), QStringLiteral("?")).join(u", ") + u')')
                                   .toUtf8();
        // A constructor that throws gets no destructor call, but a failed prepare leaves stmt_
        // null, so there is nothing to finalize.
        if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &stmt_, nullptr) != SQLITE_OK)
            fail(db_, QStringLiteral("prepare ") + table);
    }
    ~BulkInsert() { sqlite3_finalize(stmt_); }
    // A copy would finalize the same statement a second time.
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    // One row: the columns' values in their order (an invalid QVariant is NULL).
    void add(const std::vector<QVariant> &values)
    {
        // A reset keeps the old bindings, so a row that is too short would silently repeat the
        // previous row's values in its last columns.
        if (int(values.size()) != columns_)
            throw std::runtime_error("a row of the wrong number of values");
        for (int i = 0; i < columns_; ++i) {
            const QVariant &v = values[std::size_t(i)];
            int rc = SQLITE_OK;
            // Types not listed here go in as NULL without an error. That is meant for the invalid
            // QVariant, but a bool or a QDate would be lost the same way, so dates pass through
            // day() first.
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(stmt_, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(stmt_, i + 1, v.toDouble());
                break;
            case QMetaType::QString: {
                const QByteArray text = v.toString().toUtf8();
                // SQLite parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the bytes, as
                // `text` is gone before the statement is stepped.
                rc = sqlite3_bind_text(stmt_, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            default:
                rc = sqlite3_bind_null(stmt_, i + 1);
            }
            if (rc != SQLITE_OK)
                fail(db_, QStringLiteral("bind"));
        }
        if (sqlite3_step(stmt_) != SQLITE_DONE)
            fail(db_, QStringLiteral("insert"));
        // Makes the statement ready for the next row; the count rises only after a successful
        // insert.
        sqlite3_reset(stmt_);
        ++rows_;
    }

    // Rows stored so far; callers use rows() + 1 as the running number of the row they are about
    // to add.
    qint64 rows() const { return rows_; }

private:
    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
    int columns_;
    qint64 rows_ = 0;
};

// The stored definitions of a table's indexes.
struct StoredIndex {
    QString name;
    QString sql;
};

std::vector<StoredIndex> indexesOf(sqlite3 *db, const QString &table)
{
    sqlite3_stmt *stmt = nullptr;
    // An index without SQL text is one SQLite made itself for a UNIQUE or PRIMARY KEY constraint;
    // it cannot be dropped, so it is left out and stays in force during the inserts.
    const char *sql = "SELECT name, sql FROM main.sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT "
                      "NULL ORDER BY rowid";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        fail(db, QStringLiteral("read the indexes"));
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    std::vector<StoredIndex> indexes;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        indexes.push_back({QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))),
                           QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)))});
    // The list is complete and the statement finalized before the caller drops an index; SQLite
    // refuses a DROP while a read on the connection is still running.
    sqlite3_finalize(stmt);
    return indexes;
}

QVariant day(const QDate &date)
{
    return text::dayNumber(date);
}

// The tables of the year, made by the server's makers.
struct Tables {
    QString card;
    QString reports;
    QString progress;
    std::vector<QString> logs; // by week of the year, from 0
};

Tables makeTables(engine::Database &db, const HistoryYear &year)
{
    Tables t;
    t.card = schema::CreateRecordCard(db, kSuffix, schema::Year{year.year()});
    t.reports = schema::CreateOneMinuteReportTable(db, kSuffix, schema::Year{year.year()});
    t.progress = schema::CreateOneMinuteProgressReportTable(db, kSuffix, schema::Year{year.year()});
    // The nesting fixes the place of a week's table, (period - 1) * 4 + week - 1, which
    // YearWriter::visit relies on; 13 periods of 4 weeks give 52 tables.
    for (int period = 1; period <= HistoryYear::kPeriods; ++period)
        for (int week = 1; week <= HistoryYear::kWeeksAPeriod; ++week)
            t.logs.push_back(
                schema::CreateCallsCycleServerLogTable(db, kSuffix, schema::PeriodCode{year.weekCode(period, week)}));
    return t;
}

// The order of the names is the order of the values in YearWriter::card; BulkInsert checks how
// many values come, not which column they belong to, so both change together.
const QStringList kCardColumns{
    u"NoUrut"_qs,   u"Code"_qs,       u"DateTRN"_qs,       u"CallsType"_qs,     u"CallsBy"_qs,   u"RefDate"_qs,
    u"RefNumber"_qs, u"SPDate"_qs,    u"SPNumber"_qs,      u"CallsResult"_qs,   u"UnitOfProduct"_qs,
    u"ContainedSmallUnit"_qs,         u"SatuanPembagi"_qs, u"TypeCall"_qs,      u"StockLocation"_qs,
    u"SalesVolume"_qs, u"PriceSet"_qs, u"PriceType"_qs,    u"DescKey"_qs,       u"DescCode"_qs,  u"Periode"_qs};

// Bound by position to the values at the end of YearWriter::visit.
const QStringList kLogColumns{u"NoUrut"_qs,   u"DateTRN"_qs,  u"NumberTRN"_qs, u"CallsType"_qs,
                              u"CallsResults"_qs, u"OutletCode"_qs, u"CallsBy"_qs, u"SPDate"_qs,
                              u"SPNumber"_qs, u"ItemCode"_qs, u"OrderQty"_qs,  u"SatuanPembagi"_qs,
                              u"PriceSet"_qs, u"StockLocation"_qs};

// Bound by position to the values in YearWriter::report.
const QStringList kReportColumns{u"ReportDate"_qs, u"ReportWeek"_qs, u"ReportPeriod"_qs, u"ReportCode"_qs,
                                 u"CustomerCode"_qs, u"UserID"_qs,   u"Theme"_qs,        u"Subject"_qs};

// One row of the record card.
struct CardRow {
    // visit() fills these fields by position, so a new field in the middle would shift its values.
    // An empty refNumber, orderNumber or priceType is stored as NULL.
    QString item;
    QDate date;
    int callsType = 0;
    int typeCall = 1;
    QString refNumber;
    QString orderNumber;
    double volume = 2;
    QString priceType;
};

// Writes the rows of the whole year in one call of write(). It keeps a reference to the year,
// which must outlive it, and holds open statements on the connection until it is destroyed.
class YearWriter {
public:
    YearWriter(sqlite3 *db, const HistoryYear &year, const Tables &tables)
        : year_(year)
        , card_(db, schema::salesRecordCardLayout(), tables.card, kCardColumns)
        , reports_(db, schema::oneMinuteReportLayout(), tables.reports, kReportColumns)
    {
        // One prepared statement a week's table; they are held by pointer because a BulkInsert can
        // be neither copied nor moved.
        for (const QString &log : tables.logs)
            logs_.push_back(std::make_unique<BulkInsert>(db, schema::callsCycleServerLogLayout(), log, kLogColumns));
    }

    void write()
    {
        const int customers = year_.site().customers();
        // A customer has the same visit day in each period, so the customers are sorted into the
        // 20 days once instead of being searched on each of the year's 260 working days.
        std::vector<std::vector<int>> byDay(HistoryYear::kDaysAPeriod);
        for (int c = 0; c < customers; ++c)
            byDay[std::size_t(year_.visitDay(c))].push_back(c);
        for (int period = 1; period <= HistoryYear::kPeriods; ++period)
            for (int d = 0; d < HistoryYear::kDaysAPeriod; ++d) {
                // Starts afresh each day, so the first customer met of a salesman that day, the
                // one with the lowest number, is the one in his report.
                std::vector<bool> reported(std::size_t(year_.salesmen()), false);
                for (const int c : byDay[std::size_t(d)]) {
                    visit(c, period, d);
                    const int salesman = LargeSite::salesmanOf(year_.site().subRouteOf(c));
                    if (!reported[std::size_t(salesman)]) {
                        reported[std::size_t(salesman)] = true;
                        report(c, period, d);
                    }
                }
            }
    }

    // Counts what the inserts stored, so it has to be asked after write() and before the writer is
    // gone.
    HistoryFigures figures() const
    {
        HistoryFigures f;
        f.cardRows = card_.rows();
        for (const auto &log : logs_)
            f.logRows += log->rows();
        f.logTables = int(logs_.size());
        f.reportRows = reports_.rows();
        return f;
    }

private:
    // Stores one visit with what follows from it. Over 13 periods a customer gets 26 order rows, 7
    // deliveries, 3 payments, 1 giro, 1 return and 2 service rows: 40, the figure in
    // HistoryYear::kCardRowsACustomer, which has to change with these rules.
    void visit(int c, int period, int d)
    {
        const QDate date = year_.dateOf(period, d);
        const QString order = HistoryYear::orderNumber(c, period);
        const QString delivery = QStringLiteral("DO%1-%2").arg(c).arg(period);
        const QString first = HistoryYear::itemCode(c, period, 0);
        // Runs from 1 to 5: customer 7 in period 3 gives 10 % 5 + 1 = 1.
        const double volume = double((c + period) % 5 + 1);
        card(c, period, {first, date, 0, 1, {}, order, volume, {}});
        card(c, period, {HistoryYear::itemCode(c, period, 1), date, 0, 1, {}, order, volume + 1, {}});
        // Only the first item is delivered, with the ordered volume. The row carries the order
        // number as well as its own, which ties the delivery to the order.
        if (period % 2 == 1)
            card(c, period, {first, date.addDays(2), 1, 2, delivery, order, volume, {}});
        if (period == 1 || period == 7 || period == 13)
            card(c, period, {first, date.addDays(10), 18, 0, delivery, {}, volume, u"Payment"_qs});
        // Later rows keep the visit's period even when their date has left it: a visit on day 19
        // of period 5 falls on day 137 of the year, counted from 0, and its giro on day 148,
        // though period 6 starts on day 140.
        if (period == 5)
            card(c, period, {first, date.addDays(11), 18, 0, delivery, QStringLiteral("G%1").arg(c), volume, u"CBG"_qs});
        // Here the order number field holds the delivery's number: the return points to the
        // delivery, not to the order.
        if (period == 7)
            card(c, period, {first, date.addDays(4), 1, 4, {}, delivery, 1, {}});
        // The item goes out with -1 and comes back two days later with +1, so the two rows cancel
        // in a sum over period 9.
        if (period == 9)
            card(c, period, {first, date.addDays(1), 19, 19, {}, {}, -1, u"ServiceOut"_qs});
        if (period == 9)
            card(c, period, {first, date.addDays(3), 19, 19, {}, {}, 1, u"ServiceIN"_qs});

        // Period 3, day 7 gives 2 * 4 + 7 / 5 = 9, the tenth table, which makeTables made for week
        // 2 of period 3.
        const int week = (period - 1) * HistoryYear::kWeeksAPeriod + d / HistoryYear::kDaysAWeek;
        BulkInsert &log = *logs_[std::size_t(week)];
        // The running number starts at 1 in each week's table. FilteredListings.cpp builds the
        // same T number to ask for one transaction.
        log.add({QVariant(double(log.rows() + 1)), day(date), QStringLiteral("T%1-%2").arg(c).arg(period),
                 u"SalesCalls"_qs, u"1"_qs, LargeSite::customerCode(c), year_.salesmanOf(c), day(date), order, first,
                 QVariant(volume), QVariant(12), QVariant(1000.0), year_.vanOf(c)});
    }

    void card(int c, int period, const CardRow &r)
    {
        // The running number goes through the whole year's card, and the row's one date fills all
        // three date columns.
        card_.add({QVariant(double(card_.rows() + 1)), r.item, day(r.date), QVariant(r.callsType), year_.salesmanOf(c),
                   day(r.date), r.refNumber.isEmpty() ? QVariant() : QVariant(r.refNumber), day(r.date),
                   r.orderNumber.isEmpty() ? QVariant() : QVariant(r.orderNumber), QVariant(1), u"BOX"_qs,
                   QVariant(12), QVariant(12), QVariant(r.typeCall), year_.vanOf(c), QVariant(r.volume), QVariant(1000.0),
                   r.priceType.isEmpty() ? QVariant() : QVariant(r.priceType), u"outlet"_qs,
                   LargeSite::customerCode(c), QVariant(period)});
    }

    void report(int c, int period, int d)
    {
        const QString salesman = year_.salesmanOf(c);
        // The week counts through the year, 1 to 52, unlike the week of a period code. Themes go
        // 1, 2, 3 by the day: days 3, 4 and 5 give 1, 2 and 3.
        reports_.add({day(year_.dateOf(period, d)),
                      QVariant((period - 1) * HistoryYear::kWeeksAPeriod + d / HistoryYear::kDaysAWeek + 1),
                      QVariant(period), QStringLiteral("R%1-%2-%3").arg(salesman).arg(period).arg(d),
                      LargeSite::customerCode(c), salesman, QVariant(d % 3 + 1), u"Visit"_qs});
    }

    const HistoryYear &year_;
    BulkInsert card_;
    BulkInsert reports_;
    std::vector<std::unique_ptr<BulkInsert>> logs_;
};

} // namespace

HistoryFigures seedHistoryYear(const std::function<std::shared_ptr<engine::Database>()> &openHistory,
                               const HistoryYear &year)
{
    Tables tables;
    {
        const auto db = openHistory();
        tables = makeTables(*db, year);
        db->close();
    }
    // The tables are finished and the file closed before the bulk work starts on a connection of
    // its own.
    engine::Engine::instance().closeAll();

    const auto db = openHistory();
    const auto connection = engine::FileConnection::find(db->name());
    if (!connection)
        throw std::runtime_error("the history file has no open connection");
    // Borrowed from the engine, so `db` has to stay open until the last index is built.
    sqlite3 *raw = connection->db();
    // SQLite has no nested BEGIN, so the one below would fail inside a transaction already open.
    if (!sqlite3_get_autocommit(raw))
        throw std::runtime_error("the history file has a transaction open");
    // A negative size counts in KiB: 1048576 KiB is a 1 GiB page cache, for this connection only.
    engine::execSql(raw, QStringLiteral("PRAGMA cache_size = -1048576"));

    // The indexes of the written tables, dropped while the rows go in.
    std::vector<QString> written{tables.card, tables.reports};
    // The progress table gets no rows here, so its indexes stay as they are.
    written.insert(written.end(), tables.logs.begin(), tables.logs.end());
    std::vector<StoredIndex> indexes;
    // Without it each insert would be a transaction of its own, with its own commit to disk.
    engine::execSql(raw, QStringLiteral("BEGIN"));
    for (const QString &table : written)
        for (const StoredIndex &index : indexesOf(raw, table)) {
            engine::execSql(raw, QStringLiteral("DROP INDEX main.%1").arg(schema::quotedName(index.name)));
            indexes.push_back(index);
        }
    HistoryFigures figures;
    {
        // The block ends the writer, and so finalizes its statements, before the commit and the
        // close; the figures are copied out first.
        YearWriter writer(raw, year, tables);
        writer.write();
        figures = writer.figures();
    }
    engine::execSql(raw, QStringLiteral("COMMIT"));
    // Building an index once over the finished rows costs far less than keeping it up to date at
    // each insert. They come back in the order they had, read by rowid.
    for (const StoredIndex &index : indexes)
        engine::execSql(raw, index.sql);
    db->close();
    engine::Engine::instance().closeAll();
    return figures;
}

} // namespace cc::bench
