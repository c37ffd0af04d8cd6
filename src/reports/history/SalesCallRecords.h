// The sales-call record card's row: 61 fields, 1620 characters, by position
// whatever kind of row it is. A time-out call (CallsResult 2) blanks the call
// block (241-1100); CallsType chooses what the sales block (401-820) shows; the
// bonus group (721-800) needs a BonusCode; the display block (841-1100) a
// ComprehensiveCall other than 0. A column without a value gives blanks of its
// field's width, and a CallsType below 0 gives a blank sales block, so every
// row keeps its length.
#pragma once

#include "platform/text/FixedRecord.h"

#include <QString>
#include <QStringView>

namespace cc::engine {
class Recordset;
}

namespace cc::reports::history {

inline constexpr QStringView kSendingSalesCallsRecordCard = u"@@SendingSalesCallsRecordCard@@";
inline constexpr QStringView kEOF_SalesCallsRecordCard = u"@@EOF-SalesCallsRecordCard@@";

// The request behind "@@GetSalesCallsRecordCard@@": year, outlet and three
// filters, each a column of the record card and a value.
inline constexpr auto kSalesCallsRequest = cc::text::consecutiveFields({
    {"Year", 20}, {"OutletCode", 20}, {"Column1", 20}, {"Value1", 20}, {"Column2", 20}, {"Value2", 20},
    {"Column3", 20}, {"Value3", 20},
});

// The request behind "@@GetSalesCallsRecordCardServiceLevel@@": year, one
// customer code or a pattern with "*", and the filter: its name ("periode" in
// any case, or blank for none) and the period.
inline constexpr auto kServiceLevelRequest = cc::text::consecutiveFields(
    {{"Year", 20}, {"CustomerField", 20}, {"FilterName", 20}, {"FilterValue", 20}});

inline constexpr int kSalesCallRowLength = 1620;

// Field 21 outside the sales layout: blank for an outlet's own rows, the
// CallsType for the rows nested under them.
enum class SalesCallRowKind { Main, Nested };

QString salesCallRow(SalesCallRowKind kind, const cc::engine::Recordset &rows);

} // namespace cc::reports::history
