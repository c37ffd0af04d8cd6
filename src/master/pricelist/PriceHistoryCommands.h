// The transaction service's price-list histories: "@@GetPriceListHistory@@" and
// "@@GetInternalPriceListHistory@@" read the year's change log back. The
// dispatcher leaves the selector in the connection's TransactionRecord: the
// working date's day number (the rows changed on that day, exact match) or a
// period number (the rows of that period). Rows go in Code order, 50 to a
// batch behind the count of all rows, each batch sent again on its watchdog
// until the client's acknowledgement; the end marker carries the rest.
#pragma once

#include "master/pricelist/PriceListLogTable.h"
#include "master/pricelist/PriceListServices.h"
#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringView>

namespace cc::master::pricelist {

inline constexpr int kHistoryBatchRows = 50;

struct HistoryTexts {
    QStringView header;     // "@@SendingPriceListHistory@@"
    QStringView endMarker;  // "@@EOF-SendingPriceListHistory@@"
};

HistoryTexts historyTexts(PriceLog log);

// The messages of one stream: the batches (header, count in 20, 50 rows) and
// the end message (marker and the rows left).
QStringList historyMessages(const std::vector<PriceLogRow> &rows, PriceLog log);

QCoro::Task<> SendPriceListHistory(net::ConnectionPtr connection, QString request, PriceLog log,
                                   PriceListServices services);

} // namespace cc::master::pricelist
