#include "reports/performance/RecordCardFigureTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/os/TurnTaking.h"
#include "reports/performance/FigureRows.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::reports::performance {

namespace {

double unitsAt(const cc::engine::Recordset &rows)
{
    return numberAt(rows, QStringLiteral("SalesVolume")) * numberAt(rows, QStringLiteral("SatuanPembagi"));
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
    QString sql = selectFrom(recordCardTableName(year)) + QLatin1String(" Where Periode = ?");
    QVariantList params{period};
    if (which == OrderRows::Successful)
        sql += QLatin1String(" And CallsResult = 1");
    if (callsBy) {
        sql += QLatin1String(" And CallsBy = ?");
        params << *callsBy;
    }
    sql += QLatin1String(" And CallsType = 0 Order by DateTRN");
    std::vector<OrderLine> lines;
    const RowsPtr rows = keyedRowsOrNone(db, sql, params);
    if (!rows)
        co_return lines;
    for (; !rows->eof(); rows->moveNext()) {
        co_await turns.offer();
        try {
            lines.push_back({textAt(*rows, QStringLiteral("Code")), textAt(*rows, QStringLiteral("SPNumber")),
                             textAt(*rows, QStringLiteral("DescKey")), textAt(*rows, QStringLiteral("DescCode")),
                             numberAt(*rows, QStringLiteral("DateTRN")), unitsAt(*rows)});
        } catch (const cc::engine::DbError &error) {
            if (!isPassedOver(error))
                throw;
        }
    }
    rows->close();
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
