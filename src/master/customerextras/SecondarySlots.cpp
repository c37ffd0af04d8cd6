/*
 * Reads requests that change a customer's secondary sub-routes and edits the three fixed-width
 * columns that hold them as slots of 20 characters. Requests are read at fixed positions counted
 * from the start of the command, so the longer multi-division form must first be shifted to the
 * plain form's positions. The columns are padded to full width before a slot is set, since a slot
 * is found by its offset alone.
 */
#include "master/customerextras/SecondarySlots.h"

#include "master/customerextras/DivisionRowRecords.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

#include <QRegularExpression>

namespace cc::master::customerextras {

using cc::text::fieldAt;
using cc::text::padRight;
using cc::text::trimBlanks;

namespace {

constexpr int kSlotWidth = 20;
constexpr int kMultiDivisionCommandLength = 54;
constexpr int kPlainCommandLength = 41;

// A whole number of the 16-bit range; a blank field is 0.
std::optional<int> wholeNumber(QStringView field)
{
    const QString text = trimBlanks(field);
    if (text.isEmpty())
        return 0;
    // At most six digits keep the conversion within an int; 40000 passes here but is refused by
    // the range check below.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]{1,6}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (value < -32768 || value > 32767)
        return std::nullopt;
    return value;
}

} // namespace

SecondarySlots slotsOf(const QString &secondCC1, const QString &secondCC2, const QString &secondCC3)
{
    return {{padRight(secondCC1, kSecondCC1Width), padRight(secondCC2, kSecondCC2Width),
             padRight(secondCC3, kSecondCC3Width)}};
}

void setSlot(SecondarySlots &slots, int slot, const QString &content)
{
    // A slot number outside the range changes nothing.
    if (slot < 1 || slot > kSecondarySlots)
        return;
    const int column = slot <= 10 ? 0 : slot <= 20 ? 1 : 2;
    const int first = column == 0 ? 1 : column == 1 ? 11 : 21;
    // Slot 13 lies in the second column, whose first slot is 11, so it replaces the 20 characters
    // from offset 40.
    slots.columns[column].replace((slot - first) * kSlotWidth, kSlotWidth, padRight(content, kSlotWidth));
}

QString slotContent(const QString &subRoute, int position)
{
    // The widths 12 and 8 fill one slot; sub-route A1 at position 5 puts the 5 at offset 12.
    return padRight(subRoute, 12) + padRight(QString::number(position), 8);
}

std::optional<SecondaryRequest> readSecondaryRequest(QStringView text)
{
    const std::optional<int> oldPosition = wholeNumber(fieldAt(text, 62, 20));
    const std::optional<int> newPosition = wholeNumber(fieldAt(text, 102, 20));
    // The kind and the slot: their leading numbers, cut to whole numbers.
    const auto leadingWhole = [&text](qsizetype position) {
        // Reads more loosely than the positions do: 2.7 gives 2 here, while a position of 2.7 is
        // refused.
        return cc::text::toInteger<int>(cc::text::val(trimBlanks(fieldAt(text, position, 20))),
                                        cc::text::Rounding::TowardZero);
    };
    const std::optional<int> kind = leadingWhole(142);
    const std::optional<int> slot = leadingWhole(162);
    // One unreadable number refuses the whole request.
    if (!oldPosition || !newPosition || !kind || !slot)
        return std::nullopt;
    SecondaryRequest request;
    request.oldSubRoute = trimBlanks(fieldAt(text, 42, 20));
    request.oldPosition = *oldPosition;
    request.newSubRoute = trimBlanks(fieldAt(text, 82, 20));
    request.newPosition = *newPosition;
    request.customer = trimBlanks(fieldAt(text, 122, 20));
    request.kind = *kind;
    request.slot = *slot;
    request.division = trimBlanks(fieldAt(text, 182, 20));
    // Compares sub-route and position together as text, so 5 against 05 counts as a change.
    request.unchanged = trimBlanks(fieldAt(text, 42, 40)) == trimBlanks(fieldAt(text, 82, 40));
    return request;
}

QString alignedMultiDivisionRequest(QStringView text)
{
    // The 54 characters of the command give way to 41 blanks, so the field that began at 55 now
    // begins at 42, where the reader expects the old sub-route.
    return QString(kPlainCommandLength, u' ') + text.mid(kMultiDivisionCommandLength).toString();
}

} // namespace cc::master::customerextras
