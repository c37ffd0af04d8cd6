// The secondary sub-route slots of a customer row or a division row: the three
// columns SecondCC1 (200), SecondCC2 (200) and SecondCC3 (220) cut into 20-
// character slots numbered 1 to 31 across them (1-10, 11-20, 21-31). A filled
// slot holds the sub-route code in 12 and the visit-order position in 8; an
// empty one is 20 blanks.
//
// The request of "@@SaveOutletSequenceInSecondarySubRoute@@" (the command is 41
// characters; "@@SaveMultiDivisionOutletSequenceInSecondarySubRoute@@" is
// re-aligned to the same positions), fields of 20 from position 42: old
// sub-route, old position, new sub-route, new position, customer, kind (4
// write the slot, 5 empty it), slot number, division (multi-division form).
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace cc::master::customerextras {

inline constexpr int kSecondarySlots = 31;
inline constexpr int kWriteSlot = 4;
inline constexpr int kEmptySlot = 5;

struct SecondarySlots {
    std::array<QString, 3> columns; // SecondCC1..3, blank-padded to their widths
};

// The stored columns padded to their widths (a short or missing text gains blanks).
SecondarySlots slotsOf(const QString &secondCC1, const QString &secondCC2, const QString &secondCC3);

// Writes `content` (cut and padded to 20) into the slot; a number outside 1-31
// changes nothing.
void setSlot(SecondarySlots &slots, int slot, const QString &content);

// A filled slot: the sub-route in 12 and the position in 8.
QString slotContent(const QString &subRoute, int position);

struct SecondaryRequest {
    QString oldSubRoute;
    int oldPosition = 0;
    QString newSubRoute;
    int newPosition = 0;
    QString customer;
    int kind = 0;
    int slot = 0;
    QString division;
    bool unchanged = false; // the old pair (sub-route and position) is the new pair
};

// The request read from the text at the plain positions; nothing when a
// position is not a whole number within the 16-bit range (a blank one is 0).
std::optional<SecondaryRequest> readSecondaryRequest(QStringView text);

// The multi-division request at the plain positions: its first 54 characters
// (the command) become 41 blanks.
QString alignedMultiDivisionRequest(QStringView text);

} // namespace cc::master::customerextras
