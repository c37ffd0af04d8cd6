#include "reports/performance/RecordCardFigureTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/os/TurnTaking.h"
#include "reports/performance/FigureRows.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

#include <algorithm>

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
    bool dated = false; // DateTRN holds a number (else it is empty)
    qint64 rowNumber = 0;
};

// Adds the lines `condition` selects to `lines`; false when a DateTRN holds
// something other than a number or nothing.
bool datedLinesOf(cc::engine::Database &db, const QString &table, const QString &condition, const QVariantList &params,
                  std::vector<DatedLine> &lines)
{
    const RowsPtr rows = rowsOrNone(db,
                                    QLatin1String("Select ") + kOrderColumns + QLatin1String(", _rowid_ As RowNumber from [")
                                        + table + QLatin1String("]") + condition,
                                    params);
    if (!rows)
        return true;
    for (; !rows->eof(); rows->moveNext()) {
        const QVariant date = rows->value(QStringLiteral("DateTRN"));
        const bool dated = date.isValid() && !date.isNull();
        if (dated && date.typeId() == QMetaType::QString)
            return false;
        lines.push_back({orderLineAt(*rows), dated, rows->value(QStringLiteral("RowNumber")).toLongLong()});
    }
    rows->close();
    return true;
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

QCoro::Task<std::vector<OrderLine>> orderLines(cc::engine::Database &db, QString year, double period, OrderRows which,
                                               std::optional<QString> callsBy, cc::os::TurnTaking &turns)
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
    // Every salesman's: read a salesman at a time (each read narrowed by the
    // index on period, call type and salesman), taking turns between them,
    // then put in the statement's order, DateTRN and then the row's id.
    //
    // The period's salesmen, each found from the index after the one before
    // (one short statement a salesman, with turns between them) rather than by
    // one Distinct that passes every order row of the period.
    // The first from the empty code on, so that a blank one is found too.
    const QString salesmanFrom = QLatin1String("Select Min(CallsBy) As Code from [") + table
                                 + QLatin1String("] Where Periode = ?") + ofOrders + QLatin1String(" And CallsBy ");
    const QString firstSalesman = salesmanFrom + QLatin1String(">= ''");
    const QString nextSalesman = salesmanFrom + QLatin1String("> ?");
    std::vector<std::optional<QString>> codes{std::nullopt}; // the rows without a salesman first
    for (;;) {
        co_await turns.offer();
        const bool first = codes.size() == 1;
        QVariantList at{period};
        if (!first)
            at << *codes.back();
        const RowsPtr salesman = rowsOrNone(db, first ? firstSalesman : nextSalesman, at);
        if (!salesman)
            co_return std::vector<OrderLine>();
        const QVariant code = salesman->eof() ? QVariant() : salesman->value(0);
        salesman->close();
        if (!code.isValid() || code.isNull())
            break;
        codes.push_back(code.toString());
    }
    std::vector<DatedLine> dated;
    for (const std::optional<QString> &code : codes) {
        co_await turns.offer();
        QVariantList own = params;
        QString ownCondition = condition;
        if (code) {
            ownCondition += QLatin1String(" And CallsBy = ?");
            own << *code;
        } else {
            ownCondition += QLatin1String(" And CallsBy Is Null");
        }
        if (!datedLinesOf(db, table, ownCondition + ofOrders, own, dated)) {
            // A DateTRN that is no number: the order of one statement, in one go.
            co_return orderLinesOf(db, table, condition + ofOrders, params);
        }
    }
    co_await turns.offer();
    // Sorted as plain keys, the lines then moved once.
    struct Place {
        bool dated;
        double day;
        qint64 rowNumber;
        std::size_t index;
    };
    std::vector<Place> places;
    places.reserve(dated.size());
    for (std::size_t i = 0; i < dated.size(); ++i)
        places.push_back({dated[i].dated, dated[i].line.day, dated[i].rowNumber, i});
    std::sort(places.begin(), places.end(), [](const Place &a, const Place &b) {
        if (a.dated != b.dated)
            return !a.dated; // no date first, as the statement sorts them
        if (a.dated && a.day != b.day)
            return a.day < b.day;
        return a.rowNumber < b.rowNumber;
    });
    std::vector<OrderLine> lines;
    lines.reserve(dated.size());
    for (const Place &place : places)
        lines.push_back(std::move(dated[place.index].line));
    co_return lines;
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
