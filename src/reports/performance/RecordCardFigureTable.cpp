#include "reports/performance/RecordCardFigureTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/os/TurnTaking.h"
#include "reports/performance/FigureRows.h"
#include "reports/performance/PeriodDeliveries.h"
#include "reports/performance/PeriodRows.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

#include <algorithm>
#include <optional>

namespace cc::reports::performance {

namespace {

double unitsAt(const cc::engine::Recordset &rows)
{
    return numberAt(rows, QStringLiteral("SalesVolume")) * numberAt(rows, QStringLiteral("SatuanPembagi"));
}

// The columns an order line reads.
const QLatin1String kOrderColumns("Code, SPNumber, DescKey, DescCode, DateTRN, SalesVolume, SatuanPembagi");

OrderLine orderLineAt(const cc::engine::Recordset &rows)
{
    return {textAt(rows, QStringLiteral("Code")),     textAt(rows, QStringLiteral("SPNumber")),
            textAt(rows, QStringLiteral("DescKey")),  textAt(rows, QStringLiteral("DescCode")),
            numberAt(rows, QStringLiteral("DateTRN")), unitsAt(rows)};
}

// The order lines `condition` selects, by DateTRN, in one statement.
std::vector<OrderLine> orderLinesOf(cc::engine::Database &db, const QString &table, const QString &condition,
                                    const QVariantList &params)
{
    std::vector<OrderLine> lines;
    const RowsPtr rows = rowsOrNone(db,
                                    QLatin1String("Select ") + kOrderColumns + QLatin1String(" from [") + table
                                        + QLatin1String("]") + condition + QLatin1String(" Order by DateTRN"),
                                    params);
    if (!rows)
        return lines;
    for (; !rows->eof(); rows->moveNext())
        lines.push_back(orderLineAt(*rows));
    rows->close();
    return lines;
}

// An order line with what places it in the order of the whole period's statement.
struct DatedLine {
    OrderLine line;
    DatePlace place;
};

bool linePlacedBefore(const DatedLine &a, const DatedLine &b)
{
    return placedBefore(a.place, b.place);
}

// The lines of the open rows, in the order of linePlacedBefore; nullopt when a
// DateTRN holds something other than a number or nothing.
std::optional<std::vector<DatedLine>> datedLinesAt(cc::engine::Recordset &rows)
{
    std::vector<DatedLine> lines;
    for (; !rows.eof(); rows.moveNext()) {
        const std::optional<DatePlace> place = datePlaceAt(rows);
        if (!place)
            return std::nullopt;
        lines.push_back({orderLineAt(rows), *place});
    }
    std::sort(lines.begin(), lines.end(), linePlacedBefore);
    return lines;
}

// The lines of every run (each in the order of linePlacedBefore) merged into that
// order, a slice at a time with turns between: a whole period's lines are
// many, and one sort of them all would keep the thread for longer than a turn.
// Each run is freed as soon as it has been emptied.
QCoro::Task<std::vector<OrderLine>> mergedRuns(std::vector<std::vector<DatedLine>> runs, cc::os::TurnTaking &turns)
{
    std::size_t total = 0;
    for (const std::vector<DatedLine> &run : runs)
        total += run.size();
    std::vector<OrderLine> lines;
    lines.reserve(total);
    std::vector<std::size_t> next(runs.size(), 0);
    // A heap of the runs not yet emptied, the one whose next line comes first on top.
    std::vector<std::size_t> heads;
    for (std::size_t r = 0; r < runs.size(); ++r)
        if (!runs[r].empty())
            heads.push_back(r);
    const auto later = [&](std::size_t a, std::size_t b) {
        return linePlacedBefore(runs[b][next[b]], runs[a][next[a]]);
    };
    std::make_heap(heads.begin(), heads.end(), later);
    constexpr std::size_t kSlice = 4096;
    while (!heads.empty()) {
        std::pop_heap(heads.begin(), heads.end(), later);
        const std::size_t r = heads.back();
        lines.push_back(std::move(runs[r][next[r]].line));
        if (++next[r] < runs[r].size()) {
            std::push_heap(heads.begin(), heads.end(), later);
        } else {
            heads.pop_back();
            std::vector<DatedLine>().swap(runs[r]);
        }
        if (lines.size() % kSlice == 0) {
            const bool goesOn = co_await turns.offer();
            if (!goesOn)
                co_return std::vector<OrderLine>(); // the program ends
        }
    }
    co_return lines;
}

} // namespace

QString recordCardTableName(const QString &year)
{
    return cc::schema::tableName(cc::schema::salesRecordCardLayout(), cc::db::dataSuffix(), cc::schema::Year{year});
}

std::vector<ServiceMovement> serviceMovements(cc::engine::Database &db, const QString &year, double period,
                                              const QString &outlet, const QString &item,
                                              const std::optional<QString> &canvassVan)
{
    QString sql = selectFrom(recordCardTableName(year)) + QLatin1String(" Where Periode = ?");
    QVariantList params{period};
    if (canvassVan) {
        sql += QLatin1String(" And StockLocation = ?");
        params << *canvassVan;
    }
    sql += QLatin1String(" And DescKey = 'outlet' And CallsType = 19 And DescCode = ? And Code = ?");
    params << outlet << item;
    std::vector<ServiceMovement> movements;
    const RowsPtr rows = rowsOrNone(db, sql, params);
    if (!rows)
        return movements;
    for (; !rows->eof(); rows->moveNext())
        movements.push_back({numberAt(*rows, QStringLiteral("DateTRN")), numberAt(*rows, QStringLiteral("SalesVolume"))});
    rows->close();
    return movements;
}

QCoro::Task<std::optional<std::vector<std::optional<QString>>>>
periodSalesmen(cc::engine::Database &db, QString table, double period, int callsType, cc::os::TurnTaking &turns)
{
    // Each found from the index after the one before (one short statement a
    // salesman, with turns between them) rather than by one Distinct that
    // passes every row of the period. The first from the empty code on, so
    // that a blank one is found too.
    const QString salesmanFrom = QLatin1String("Select Min(CallsBy) As Code from [") + table
                                 + QLatin1String("] Where Periode = ? And CallsType = ") + QString::number(callsType)
                                 + QLatin1String(" And CallsBy ");
    const QString firstSalesman = salesmanFrom + QLatin1String(">= ''");
    const QString nextSalesman = salesmanFrom + QLatin1String("> ?");
    std::vector<std::optional<QString>> codes{std::nullopt}; // the rows without a salesman first
    for (;;) {
        const bool goesOn = co_await turns.offer();
        if (!goesOn)
            co_return std::nullopt; // the program ends
        const bool first = codes.size() == 1;
        QVariantList at{period};
        if (!first)
            at << *codes.back();
        const RowsPtr salesman = rowsOrNone(db, first ? firstSalesman : nextSalesman, at);
        if (!salesman)
            co_return std::nullopt;
        const QVariant code = salesman->eof() ? QVariant() : salesman->value(0);
        salesman->close();
        if (!code.isValid() || code.isNull())
            break;
        codes.push_back(code.toString());
    }
    co_return codes;
}

QCoro::Task<std::vector<OrderLine>> orderLines(cc::engine::Database &db, QString year, double period, OrderRows which,
                                               std::optional<QString> callsBy, cc::os::TurnTaking &turns,
                                               PeriodDeliveries *alongside, PassWanted wanted)
{
    const QString table = recordCardTableName(year);
    QString condition = QLatin1String(" Where Periode = ?");
    QVariantList params{period};
    if (which == OrderRows::Successful)
        condition += QLatin1String(" And CallsResult = 1");
    const QString ofOrders = QLatin1String(" And CallsType = 0");
    if (callsBy) {
        // One salesman's rows: few, read in one statement.
        params << *callsBy;
        co_return orderLinesOf(db, table, condition + QLatin1String(" And CallsBy = ?") + ofOrders, params);
    }
    // Without an index led by the period, finding the period's ids would read
    // every row of the card: the one statement reads the period no dearer.
    if (periodIndexOf(db, table) == PeriodIndex::None)
        co_return orderLinesOf(db, table, condition + ofOrders, params);
    // Every salesman's: found and read in the order they were stored
    // (PeriodRows.h), a run at a time with turns between, each run sorted as it
    // is read, then merged into the statement's order, DateTRN and then the
    // row's id.
    std::vector<PeriodRowsQuery> queries{
        {table, period, 0, kOrderColumns,
         which == OrderRows::Successful ? QStringLiteral(" And CallsResult = 1") : QString()}};
    if (alongside)
        queries.push_back(PeriodDeliveries::query(table, period));
    std::vector<std::vector<DatedLine>> runs;
    bool placed = true;
    const RowsRead read = co_await readPeriodRows(
        db, queries, turns,
        [&runs, &placed, alongside](std::size_t query, cc::engine::Recordset &rows) {
            if (query == 1) {
                placed = placed && alongside->place(rows);
                return true;
            }
            std::optional<std::vector<DatedLine>> run = datedLinesAt(rows);
            if (!run)
                return false;
            runs.push_back(std::move(*run));
            return true;
        },
        wanted);
    if (read == RowsRead::Unwanted)
        co_return std::vector<OrderLine>();
    if (read == RowsRead::Ended) {
        // A DateTRN that is no number: the order of one statement, in one go.
        co_return orderLinesOf(db, table, condition + ofOrders, params);
    }
    if (alongside && placed)
        co_await alongside->putInOrder(turns);
    const bool goesOn = co_await turns.offer();
    if (!goesOn)
        co_return std::vector<OrderLine>(); // the program ends
    co_return co_await mergedRuns(std::move(runs), turns);
}

std::vector<DeliveryLine> deliveriesOf(cc::engine::Database &db, const QString &year, double period,
                                       const OrderLine &order)
{
    const QString sql = selectFrom(recordCardTableName(year))
                        + QLatin1String(" Where Periode = ? And CallsType = 1 And SPNumber = ? And Code = ?"
                                        " And DescKey = ? And DescCode = ? Order by DateTRN");
    std::vector<DeliveryLine> lines;
    const RowsPtr rows = rowsOrNone(db, sql, {period, order.spNumber, order.code, order.descKey, order.descCode});
    if (!rows)
        return lines;
    for (; !rows->eof(); rows->moveNext())
        lines.push_back({numberAt(*rows, QStringLiteral("DateTRN")), unitsAt(*rows)});
    rows->close();
    return lines;
}

} // namespace cc::reports::performance
