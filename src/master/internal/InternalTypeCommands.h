// The client-module handlers of the internal outlet types and internal price
// types (ServerMasterInternalOutletType / ServerMasterInternalPriceType + data
// suffix). The add and the look-up are those of the ordinary code tables (an add
// or append prefix may name only a code table); the lists and the guarded
// deletes are here. Internal customers hold an outlet type by its code and a
// price type by its position in the stored order of the price types.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringView>

namespace cc::master::internal {

inline constexpr QStringView kADDInternalOutletTypeDONE = u"@@ADDInternalOutletTypeDONE@@";
inline constexpr QStringView kADDInternalPriceTypeDONE = u"@@ADDInternalPriceTypeDONE@@";
inline constexpr QStringView kFindInternalOutletTypeReply = u"@@FindInternalOutletType@@";
inline constexpr QStringView kFindInternalPriceTypeReply = u"@@FindInternalPriceType@@";
inline constexpr QStringView kNoFindInternalOutletType = u"@@NoFindInternalOutletType@@";
inline constexpr QStringView kNoFindInternalPriceType = u"@@NoFindInternalPriceType@@";
inline constexpr QStringView kInternalOutletTypeDeleted = u"@@DELETERECORDInternalOutletTypeIs@@";
inline constexpr QStringView kInternalOutletTypeKept = u"@@ERRORDELETERECORDINTERNALOUTLETTYPE@@";
inline constexpr QStringView kInternalPriceTypeDeleted = u"@@DELETERECORDInternalPriceTypeIs@@";
inline constexpr QStringView kInternalPriceTypeKept = u"@@ERRORDELETERECORDInternalPriceType@@";

inline constexpr QStringView kInternalOutletTypeRecordMarker = u"@@SendingInternalOutletType@@";
inline constexpr QStringView kInternalOutletTypeFinished = u"@@SendingInternalOutletTypeFinished@@";
inline constexpr QStringView kInternalPriceTypeRecordMarker = u"@@SendingInternalPriceType@@";
inline constexpr QStringView kInternalPriceTypeFinished = u"@@SendingInternalPriceTypeFinished@@";

// "@@GetAllInternalOutletType@@": every row by Code, then the end message and the
// count, also after a stop.
QCoro::Task<> GetAllInternalOutletType(net::ConnectionPtr connection, QString text);

// "@@GetAllInternalPriceType@@": every row in stored order, then the end message
// and the count; a stop ends the list without it.
QCoro::Task<> GetAllInternalPriceType(net::ConnectionPtr connection, QString text);

// "@@DELETERECORDInternalOutletType@@" + two-digit length + code: refused with the
// number of internal customers holding the type.
QCoro::Task<> DELETERECORDInternalOutletType(net::ConnectionPtr connection, QString text);

// "@@DELETERECORDInternalPriceType@@" + two-digit length + code: refused while an
// internal customer holds the type's position or a later one.
QCoro::Task<> DELETERECORDInternalPriceType(net::ConnectionPtr connection, QString text);

} // namespace cc::master::internal
