// The market-audit and supervisor-call record-card rows: a header and three
// sections, every column 20 characters. A section whose key column holds a value
// (a number, 0 included, or a text that is not empty) is written column by
// column; one whose key holds none is a block of blanks as wide as the section.
// A column without a value inside a present section gives blanks of its width.
#pragma once

#include "platform/text/FixedRecord.h"

#include <QString>
#include <QStringView>

#include <array>
#include <span>
#include <string_view>

namespace cc::engine {
class Recordset;
}

namespace cc::reports::history {

inline constexpr QStringView kSendingMKTAuditRecordCard = u"@@SendingMKTAuditRecordCard@@";
inline constexpr QStringView kEOF_MKTAuditRecordCard = u"@@EOF-MKTAuditRecordCard@@";
inline constexpr QStringView kSendingSPVCallsRecordCard = u"@@SendingSPVCallsRecordCard@@";
inline constexpr QStringView kEOF_SPVCallsRecordCard = u"@@EOF-SPVCallsRecordCard@@";
inline constexpr QStringView kNoFindCustomers = u"@@NoFindCustomers@@";

// The request behind "@@GetMKTAuditRecordCard@@" and "@@GetSPVCallsRecordCard@@".
inline constexpr auto kRecordCardRequest = cc::text::consecutiveFields({{"Year", 20}, {"OutletCode", 20}});

// The customer's name after the row marker: trimmed, blank-filled to 50.
inline constexpr int kNameBlockWidth = 50;
QString nameBlock(const QString &name);

enum class CardFormat {
    Text,          // as stored
    Trimmed,       // without blanks at either end
    Number,        // the number text, leading blank for a positive value
    DateSerial,    // the day number without its leading blank
    DayNumber,     // the day number with its leading blank
    CountAndText,  // the count's number text, a blank, the paired text as stored
};

struct CardColumn {
    std::string_view column;
    CardFormat format = CardFormat::Text;
    std::string_view paired = {};  // the text of CountAndText
    int width = 20;
};

using CardColumns = std::span<const CardColumn>;

enum class RecordCardKind { MarketAudit, SupervisorCall };

// The header and the three sections of a kind, in their order.
CardColumns cardHeader();
std::array<CardColumns, 3> cardSections(RecordCardKind kind);

// The row text of the current row: 800 characters for a market audit, 820 for
// a supervisor call.
QString recordCardRow(RecordCardKind kind, const cc::engine::Recordset &rows);

// One column's text, fitted to its width.
QString cardColumnText(const CardColumn &column, const cc::engine::Recordset &rows);

} // namespace cc::reports::history
