#include "reports/performance/PeriodDeliveries.h"

#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/os/TurnTaking.h"
#include "reports/performance/FigureRows.h"

#include <QStringView>

#include <algorithm>
#include <optional>
#include <utility>

namespace cc::reports::performance {

namespace {

// A text as the engine's comparison sees it: without its trailing blanks,
// letter case folded. Its length goes first, so that no two lists of texts
// make one key.
void appendComparedText(QString &key, const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    const QString folded = QStringView(text).left(end).toString().toCaseFolded();
    key += QChar(char16_t(std::min<qsizetype>(folded.size(), 0xFFFF)));
    key += folded;
}

QString orderKey(const QString &spNumber, const QString &code, const QString &descKey, const QString &descCode)
{
    QString key;
    key.reserve(spNumber.size() + code.size() + descKey.size() + descCode.size() + 4);
    appendComparedText(key, spNumber);
    appendComparedText(key, code);
    appendComparedText(key, descKey);
    appendComparedText(key, descCode);
    return key;
}

const QLatin1String kDeliveryColumns("SPNumber, Code, DescKey, DescCode, DateTRN, SalesVolume, SatuanPembagi");

} // namespace

PeriodRowsQuery PeriodDeliveries::query(const QString &table, double period)
{
    return {table, period, 1, kDeliveryColumns, QString()};
}

bool PeriodDeliveries::place(cc::engine::Recordset &rows)
{
    const QString keyColumns[] = {QStringLiteral("SPNumber"), QStringLiteral("Code"), QStringLiteral("DescKey"),
                                  QStringLiteral("DescCode")};
    for (; !rows.eof(); rows.moveNext()) {
        const std::optional<DatePlace> place = datePlaceAt(rows);
        if (!place)
            return false;
        QString key;
        bool comparable = true;
        for (const QString &column : keyColumns) {
            const QVariant value = rows.value(column);
            if (!value.isValid() || value.isNull()) {
                comparable = false; // a column without a value equals nothing
                break;
            }
            appendComparedText(key, value.toString());
        }
        if (!comparable)
            continue;
        const double units =
            numberAt(rows, QStringLiteral("SalesVolume")) * numberAt(rows, QStringLiteral("SatuanPembagi"));
        byOrder_[key].push_back({*place, units});
    }
    return true;
}

// Items handled between two offers of a turn: an offer costs a clock read,
// and a batch must stay well within a slice however slow its frees.
constexpr qsizetype kItemsBetweenOffers = 256;

QCoro::Task<> PeriodDeliveries::putInOrder(cc::os::TurnTaking &turns)
{
    qsizetype done = 0;
    for (auto it = byOrder_.begin(); it != byOrder_.end(); ++it) {
        std::sort(it.value().begin(), it.value().end(),
                  [](const Placed &a, const Placed &b) { return placedBefore(a.place, b.place); });
        if (++done % kItemsBetweenOffers == 0) {
            const bool goesOn = co_await turns.offer();
            if (!goesOn)
                co_return; // the program ends: left incomplete
        }
    }
    complete_ = true;
}

QCoro::Task<> PeriodDeliveries::release(cc::os::TurnTaking &turns)
{
    qsizetype done = 0;
    for (auto it = byOrder_.begin(); it != byOrder_.end();) {
        it = byOrder_.erase(it);
        // Once the program ends the offers answer at once: freed to the end all the same.
        if (++done % kItemsBetweenOffers == 0)
            co_await turns.offer();
    }
    byOrder_ = {};
    complete_ = false;
}

std::vector<DeliveryLine> PeriodDeliveries::of(const OrderLine &order) const
{
    std::vector<DeliveryLine> lines;
    const auto found = byOrder_.constFind(orderKey(order.spNumber, order.code, order.descKey, order.descCode));
    if (found == byOrder_.cend())
        return lines;
    lines.reserve(found.value().size());
    for (const Placed &delivery : found.value())
        lines.push_back({delivery.place.day, delivery.units});
    return lines;
}

} // namespace cc::reports::performance
