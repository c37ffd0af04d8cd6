// The client-module handlers that add, look up and delete price types and outlet
// types. An add or an append prefix names its table in 30 characters; only the
// code tables (schema::codeTableNamed) are accepted, any other name gets
// "@@ERROR" + command + "@@" + a short reason. A look-up without a prefix works on
// the table this connection named last; with none named, or a missing table, it
// answers the count " 0" and the not-found text.
#pragma once

#include "master/pricelist/PriceListRecords.h"
#include "master/pricelist/PriceListServices.h"
#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringView>

namespace cc::master::pricelist {

inline constexpr QStringView kADDPriceTypeDONE = u"@@ADDPriceTypeDONE@@";
inline constexpr QStringView kADDOutletTypeDONE = u"@@ADDOutletTypeDONE@@";
inline constexpr QStringView kFindPriceTypeReply = u"@@FindPriceType@@";
inline constexpr QStringView kFindOutletTypeReply = u"@@FindOutletType@@";
inline constexpr QStringView kPriceTypeDeleted = u"@@DELETERECORDPriceTypeIs@@";
inline constexpr QStringView kPriceTypeKept = u"@@ERRORDELETERECORDPriceType@@";
inline constexpr QStringView kOutletTypeDeleted = u"@@DELETERECORDOutletTypeIs@@";
inline constexpr QStringView kOutletTypeKept = u"@@ERRORDELETERECORDOUTLETTYPE@@";

// "@@ADDPriceType@@" / "@@ADDOutletType@@" + table name (30) + Code (20) +
// Description (50): the row changed or added with the working date as its stamp,
// then the done text and the table's row count.
QCoro::Task<> AddCodeType(net::ConnectionPtr connection, QString text, QStringView command, QStringView done,
                          PriceListServices services);

// "@@FINDPriceType:@@" / "@@FINDOutletType:@@" + two-digit length + code; the
// count and `notFound` when there is no such row.
QCoro::Task<> FindCodeType(net::ConnectionPtr connection, QString text, QStringView command, QStringView found,
                           QStringView notFound = kNoFindPriceType);

// "@@DELETERECORDPriceType@@" + two-digit length + code: refused while a
// customer holds the type's position or a later one.
QCoro::Task<> DELETERECORDPriceType(net::ConnectionPtr connection, QString text);

// "@@DELETERECORDOutletType@@" + two-digit length + code: refused while the
// company-wide outlet positions count open outlets of the type.
QCoro::Task<> DELETERECORDOutletType(net::ConnectionPtr connection, QString text);

} // namespace cc::master::pricelist
