// Supervisor calls and market audits: a visit's check-list comes one section per
// call record, named by the tag at 321, with its answers in 20-character slots
// from 341. For each kind the tables below give its record card, and for each
// of its three sections the card column of every slot, the confirmation column
// the section stamps, and what the week's call log writes for it.
//
// A slot is read by the type of its card column: a text column takes the
// trimmed text, a date column the day number, any other column the number.
#pragma once

#include "calls/CallRecord.h"

#include <QString>
#include <QStringView>

#include <array>

namespace cc::engine {
class Database;
}

namespace cc::schema {
struct TableLayout;
struct Year;
} // namespace cc::schema

namespace cc::calls::checklists {

inline constexpr int kCheckListFirstSlot = 341;
inline constexpr int kCheckListSlotWidth = 20;
inline constexpr int kCheckListSlots = 12;

struct CheckListSection {
    QStringView tag;                                       // as sent, compared exactly by the card
    QStringView logResult;                                 // `CallsResults` of its log row
    int reasonPosition;                                    // the slot the log's `Reason` comes from; 0: one blank
    const char *confirmColumn;                             // stamped with the confirmation number
    std::array<const char *, kCheckListSlots> slotColumns; // slot i at 341 + 20 i; nullptr: not read
};

struct CheckListKind {
    CallKind kind;
    QStringView logCallsType; // `CallsType` of its log rows
    const schema::TableLayout &(*cardLayout)();
    QString (*createCard)(engine::Database &, const QString &dataSuffix, const schema::Year &);
    std::array<CheckListSection, 3> sections; // the capable section first
};

// The kind of a supervisor-call or market-audit record.
const CheckListKind &checkListKind(CallKind kind);

// The section the card fills: the tag (blanks removed) equal to one, letter
// case included; none for any other tag.
const CheckListSection *cardSectionOf(const CheckListKind &kind, const QString &tag);
// The section the log names: the tag compared in lower case.
const CheckListSection *logSectionOf(const CheckListKind &kind, const QString &tag);

// The section tag a market audit's selling-out price is taken from.
inline constexpr QStringView kItemInfoTag = u"@@MktAdtItemInfo@@";

} // namespace cc::calls::checklists
