// The client-module handlers of the price list's uploads, single-item look-up
// and deletion, and the principal-code refill. Each is named after its command
// and gets the command text as it matched. Writes are one write step; a reply
// that confirms a write goes out after its commit, a failed store is answered
// "@@ERROR" + command + "@@" + a short reason.
#pragma once

#include "master/pricelist/PriceListLogTable.h"
#include "master/pricelist/PriceListServices.h"
#include "schema/Layouts.h"
#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringView>

namespace cc::master::pricelist {

// One price list with the price types it sends and the change log it writes:
// the ordinary one, or the internal master data's.
struct PriceListFamily {
    const schema::TableLayout *table;
    schema::CodeTable priceTypes;
    PriceLog log;
};

// The work of the commands below for either price list, answered with the
// texts given (`command` is the matched command text).
QCoro::Task<> savePriceListRequest(net::ConnectionPtr connection, PriceListFamily family, QStringView command,
                                   QStringView ready);
QCoro::Task<> uploadPriceListItem(net::ConnectionPtr connection, PriceListFamily family, QStringView command,
                                  QString text, PriceListServices services, QStringView accepted);
QCoro::Task<> uploadPriceListItemOneByOne(net::ConnectionPtr connection, PriceListFamily family,
                                          QStringView command, QString text, PriceListServices services,
                                          QStringView accepted);
QCoro::Task<> sendPriceListProduct(net::ConnectionPtr connection, PriceListFamily family, QStringView command,
                                   QString text, QStringView found, QStringView notFound);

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
