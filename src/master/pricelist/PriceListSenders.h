// The client-module lists of the price list: the price types (stored order) and
// outlet types (Code order), and the price-list downloads whole, by code prefix or
// by principal, each preceded by the price types. One record per message, each
// acknowledged on the list flag ("@@StopLoadingPriceList@@" stops), the first
// record of each list flagged "1" (also when it is sent again).
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringView>

namespace cc::master::pricelist {

inline constexpr QStringView kPriceTypeRecordMarker = u"@@SendingPriceType@@";
inline constexpr QStringView kPriceTypeFinished = u"@@SendingPriceTypeFinished@@";
inline constexpr QStringView kOutletTypeRecordMarker = u"@@SendingOutletType@@";
inline constexpr QStringView kOutletTypeFinished = u"@@SendingOutletTypeFinished@@";

// A real code prefix stops a download after this many items.
inline constexpr int kPrefixDownloadCap = 25;

// "@@GetAllPriceType@@": every price type, then the end marker and the count;
// a stop ends the list without it.
QCoro::Task<> GetAllPriceType(net::ConnectionPtr connection, QString text);

// "@@GetAllOutletType@@": every outlet type by Code, then the end marker and the
// count, also after a stop.
QCoro::Task<> GetAllOutletType(net::ConnectionPtr connection, QString text);

// "@@GetAllPriceList@@" + prefix ("*" or nothing: every item).
QCoro::Task<> GetAllPriceList(net::ConnectionPtr connection, QString text);

// "@@GetAllPriceListByPrincipal@@" + prefix (20) + principal code (20).
QCoro::Task<> GetAllPriceListByPrincipal(net::ConnectionPtr connection, QString text);

} // namespace cc::master::pricelist
