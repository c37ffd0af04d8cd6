// The wire texts of the priced-stock check settings:
//
//   save request (behind "@@SaveStatusCheckPricedStock@@"):
//       StatusCheckPricedStock 1-20, StatusCheckByWareHouse 21-40, each read as
//       its leading number (none reads as 0)
//   found reply, 75 characters: "@@StatusFound@@", then StatusCheckPricedStock,
//       StatusCheckByWareHouse and MinCredit, each a plain number in 20
//       characters
#pragma once

#include <QString>
#include <QStringView>

namespace cc::master::reference {

inline constexpr QStringView kStatusFound = u"@@StatusFound@@";
inline constexpr QStringView kStatusNotFound = u"@@StatusNotFound@@";
inline constexpr QStringView kSaveStatusCheckPricedStockIsDone = u"@@SaveStatusCheckPricedStockIsDone@@";

// The two flags the client modules set, as read: the engine's conversion makes
// them whole numbers when they are stored.
struct PricedStockFlags {
    double checkPricedStock = 0;
    double checkByWareHouse = 0;
};

// The settings row as the find reports it.
struct PricedStockSettings {
    double checkPricedStock = 0;
    double checkByWareHouse = 0;
    double minCredit = 0; // 0 when the row has none
};

PricedStockFlags readPricedStockFlags(QStringView request);
QString pricedStockFoundReply(const PricedStockSettings &settings);

} // namespace cc::master::reference
