// The reply of the master calendar service to an accepted log-in: "@ACCEPTED@"
// with the calendar position of the working date, 130 characters, or the
// refusal that no calendar week holds the working date. The info-center link
// reads the same layout back.
#pragma once

#include "calendar/year/CalendarPosition.h"
#include "platform/text/FixedRecord.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>

namespace cc::calendar {

inline constexpr text::FieldSpec kAcceptedText[] = {
    {"Marker", 1, 10},            // "@ACCEPTED@"
    {"StartDate", 11, 11},        // day number, trimmed form
    {"EndDate", 22, 11},          // day number, trimmed form
    {"ClosingReport", 33, 2},     // plain form: " 1" or " 0"
    {"LocalPeriodWeek", 35, 2},   // two digits, "05"
    {"LocalPeriodMonth", 37, 2},  // two digits
    {"InternationalWeek", 39, 2}, // two digits
    {"LocationName", 41, 20},     // the service computer's location, as stored
    {"WorkingDate", 61, 20},      // day number, trimmed form
    {"TimeOfDay", 81, 50},        // fraction of a day, trimmed form (".5" at noon)
};
static_assert(text::fieldsAreConsecutive(kAcceptedText));
static_assert(text::layoutLength(kAcceptedText) == 130);

// What "@ACCEPTED@" carries.
struct AcceptedPosition {
    CalendarPosition position;
    QString locationName;  // trimmed when read
    QDate workingDate;
    QTime timeOfDay;       // to the second

    bool operator==(const AcceptedPosition &) const = default;
};

// The two-digit fields: the digits of the number with "00" before them, the
// last two kept (5 -> "05", 12 -> "12").
QString twoDigitField(int number);

QString acceptedText(const AcceptedPosition &accepted);

// The reply to an accepted log-in: the accepted text when a usable week holds
// the working date, else the "no local calendar" refusal.
QString positionReply(const AcceptedPosition &accepted);

// Reads a reply that begins with "@ACCEPTED@". Nothing when the text is not
// one, or when its week or period is outside its range (1 to 5, 1 to 12): such
// a position is never used.
std::optional<AcceptedPosition> readAcceptedText(QStringView text);

} // namespace cc::calendar
