// The parts of a sales-call record that the call statistics read: the product
// information (where it stands depends on the call), the unit costs, the
// programme names, the slices of the salesman's hierarchy stamp and of the
// sub-route's geography chain.
#pragma once

#include "platform/text/FixedRecord.h"

namespace cc::calls {

using text::FieldSpec;

// Product information. Free-sales and credit-note calls carry it from 1181 on;
// an order line (TypeCall 1) carries only its units; other calls carry it from
// 1121 on, or from 1481 on in a comprehensive call.
inline constexpr FieldSpec kFreeSalesProduct[] = {
    {"ItemName", 1181, 50},     {"PrincipalCode", 1231, 20}, {"SmallestUnit", 1251, 20},
    {"ContainedSmallUnit", 1271, 20}, {"UnitInReport", 1291, 20},
};
inline constexpr FieldSpec kOrderLineUnits[] = {
    {"SmallestUnit", 1131, 20}, {"ContainedSmallUnit", 1151, 20}, {"UnitInReport", 1171, 20},
};
inline constexpr FieldSpec kComprehensiveOrderLineUnits[] = {
    {"SmallestUnit", 1491, 20}, {"ContainedSmallUnit", 1511, 20}, {"UnitInReport", 1531, 20},
};
inline constexpr FieldSpec kPlainProduct[] = {
    {"ItemName", 1121, 50},     {"PrincipalCode", 1171, 20}, {"SmallestUnit", 1191, 20},
    {"ContainedSmallUnit", 1211, 20}, {"UnitInReport", 1231, 20},
};
inline constexpr FieldSpec kComprehensiveProduct[] = {
    {"ItemName", 1481, 50},     {"PrincipalCode", 1531, 20}, {"SmallestUnit", 1551, 20},
    {"ContainedSmallUnit", 1571, 20}, {"UnitInReport", 1591, 20},
};

// Unit costs (per smallest unit, except the sales cost of a plain success call,
// which is per unit of the call).
inline constexpr FieldSpec kFreeSalesCosts[] = {{"SalesCost", 1121, 20}, {"BonusCost", 1141, 20}};
inline constexpr FieldSpec kComprehensiveCosts[] = {{"SalesCost", 1421, 20}, {"BonusCost", 1441, 20}};
inline constexpr FieldSpec kPlainCosts[] = {{"SalesCost", 1061, 20}, {"BonusCost", 1081, 20}};

// The programme names, from the start of their block.
inline constexpr auto kProgramNames = text::consecutiveFields({
    {"ProgramNameBonus", 20}, {"ProgramNameDiscount", 20}, {"ProgramNameDiscountFIX", 20},
    {"ProgramNameDiscountAccum", 220}, {"ProgramNameDiscountFIXAccum", 220},
});
inline constexpr int kProgramNamesWithStockLocation = 1351;
inline constexpr int kProgramNamesComprehensive = 1571;
inline constexpr int kProgramNamesPlain = 1211;

// The salesman's hierarchy stamp, counted from its first character after the
// blanks in front are removed: a part that is not blank places him under that
// level, whose code the part ends with.
inline constexpr FieldSpec kStampParts[] = {
    {"Executive", 1, 18}, {"Level1", 19, 18}, {"Level1Code", 25, 12}, {"Level2", 37, 18}, {"Level2Code", 43, 12},
};

// The sub-route's geography chain (one blank when the sub-route is unknown).
inline constexpr FieldSpec kGeographyChain[] = {
    {"SubRoute", 1, 20}, {"Area", 21, 20}, {"Depot", 41, 20}, {"StockPoint", 61, 20}, {"Route", 81, 20},
};

static_assert(text::fieldsDoNotOverlap(kFreeSalesProduct));
static_assert(text::fieldsDoNotOverlap(kPlainProduct));
static_assert(text::fieldsDoNotOverlap(kComprehensiveProduct));
static_assert(text::fieldsAreConsecutive(kProgramNames));
static_assert(text::fieldsDoNotOverlap(kGeographyChain));

} // namespace cc::calls
