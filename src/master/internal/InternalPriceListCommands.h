// The client-module handlers of the internal price list
// (ServerMasterInternalPriceList + data suffix): the uploads, the download with
// the internal price types ahead of it, the single item, and the rebuild of a
// table whose prices are not Double at the calendar arrival. A failed store is
// answered "@@ERROR" + command + "@@" + a short reason, never as accepted.
#pragma once

#include "master/pricelist/PriceListServices.h"
#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringView>

namespace cc::master::internal {

inline constexpr QStringView kSaveInternalPriceListReady = u"@@SaveInternalPriceList-Ready@@";
inline constexpr QStringView kInternalPriceListAccepted = u"@@InternalPriceListAccepted@@";
inline constexpr QStringView kInternalPriceListProduct = u"@@InternalPriceListProduct@@";
inline constexpr QStringView kNoInternalPriceListProduct = u"@@NoInternalPriceListProduct@@";
inline constexpr QStringView kInternalPriceListRecordMarker = u"@@SendingInternalPriceList@@";
inline constexpr QStringView kInternalPriceListStartHere = u"SendingInternalPriceList-StartHere";
inline constexpr QStringView kInternalPriceListFinished = u"@@SendingInternalPriceListFinished@@";

// "@@SaveInternalPriceList-Request@@": the table created when missing.
QCoro::Task<> SaveInternalPriceListRequest(net::ConnectionPtr connection, QString text);

// "@@SendingInternalPriceList@@" + record: positions 1-350 (the table must exist).
QCoro::Task<> SendingInternalPriceList(net::ConnectionPtr connection, QString text,
                                       pricelist::PriceListServices services);

// "@@SendingInternalPriceListOneByOne@@" + record: 1-460, with the row of the
// internal price-change log.
QCoro::Task<> SendingInternalPriceListOneByOne(net::ConnectionPtr connection, QString text,
                                               pricelist::PriceListServices services);

// "@@GetAllInternalPriceList@@" + prefix (20) + principal (20): the internal price
// types, "SendingInternalPriceList-StartHere", every item of the prefix and the
// principal in Code order (no cap), then the end message with the whole table's
// count.
QCoro::Task<> GetAllInternalPriceList(net::ConnectionPtr connection, QString text);

// "@@GetInternalPriceListProduct@@" + two-digit length + code (untrimmed).
QCoro::Task<> GetInternalPriceListProduct(net::ConnectionPtr connection, QString text);

// `ConvertInternalPriceListTable`: the calendar arrival's rebuild, in one
// transaction that keeps every row.
QCoro::Task<> ConvertInternalPriceListTable();

} // namespace cc::master::internal
