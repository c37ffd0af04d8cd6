// The client-module handlers of the price list's uploads, single-item look-up
// and deletion, and the principal-code refill. Each is named after its command
// and gets the command text as it matched. Writes are one write step; a reply
// that confirms a write goes out after its commit, a failed store is answered
// "@@ERROR" + command + "@@" + a short reason.
#pragma once

#include "master/pricelist/PriceListServices.h"
#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::master::pricelist {

// "@@SavePriceList-Request@@": the table is made ready (created when missing),
// then "@@SavePriceList-Ready@@".
QCoro::Task<> SavePriceListRequest(net::ConnectionPtr connection, QString text);

// "@@SendingPriceList@@" + record: positions 1-350 stored (the table must
// exist), then "@@PriceListAccepted@@".
QCoro::Task<> SendingPriceList(net::ConnectionPtr connection, QString text, PriceListServices services);

// "@@SendingPriceListOneByOne@@" + record: the item with its user, principal and
// (for a new row) validity, and a row of the year's change log keyed by Code and
// the change time at 441-460; a change time that does not read as a date stores
// the item without a log row. Then "@@PriceListAccepted@@".
QCoro::Task<> SendingPriceListOneByOne(net::ConnectionPtr connection, QString text, PriceListServices services);

// "@@GetPriceListProduct@@" + two-digit length + code: "@@PriceListProduct@@"
// and the item with the price types, or "@@NoPriceListProduct@@".
QCoro::Task<> GetPriceListProduct(net::ConnectionPtr connection, QString text);

// "@@DeletePriceList@@" + code: the first row of the code deleted, then
// "@@PriceListDeleted@@" (also when there was none).
QCoro::Task<> DeletePriceList(net::ConnectionPtr connection, QString text);

// "@@UpdateExtraEffortOnPrincipalCode@@": every item's principal asked of the
// inventory module, then every row's user, validity and principal rewritten in
// one step; "@@UpdateExtraEffortOnPrincipalCodeIsDone@@".
QCoro::Task<> UpdateExtraEffortOnPrincipalCode(net::ConnectionPtr connection, QString text,
                                               PriceListServices services);

} // namespace cc::master::pricelist
