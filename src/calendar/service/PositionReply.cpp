/*
 * Writes a calendar position as fixed-width text and reads it back, both through the layout
 * kAcceptedText, so a change of the layout reaches both sides. Dates cross as day numbers and the
 * time as a fraction of a day. positionReply() tests holdsWeek() before it builds the text,
 * readAcceptedText() after it has filled the position.
 */
#include "calendar/service/PositionReply.h"

#include "calendar/year/CalendarDates.h"
#include "calendar/CalendarWireTexts.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"


namespace cc::calendar {

using text::FixedRecord;

QString twoDigitField(int number)
{
    // The number's text starts with a place for the sign, which mid(1) drops: 5 goes from " 5" to
    // "5" and is filled to "05".
    return text::zeroFilled(text::str(number).mid(1), 2);
}

QString acceptedText(const AcceptedPosition &accepted)
{
    const CalendarPosition &p = accepted.position;
    FixedRecord reply(kAcceptedText);
    reply.set("Marker", wire::kAccepted)
        .set("StartDate", text::strTrimmed(dayOf(p.startDate)))
        .set("EndDate", text::strTrimmed(dayOf(p.endDate)))
        .set("ClosingReport", text::str(p.closingReport))
        .set("LocalPeriodWeek", twoDigitField(p.localPeriodWeek))
        .set("LocalPeriodMonth", twoDigitField(p.localPeriodMonth))
        .set("InternationalWeek", twoDigitField(p.internationalWeek))
        .set("LocationName", accepted.locationName)
        .set("WorkingDate", text::strTrimmed(dayOf(accepted.workingDate)))
        .set("TimeOfDay", text::strTrimmed(dayFraction(accepted.timeOfDay)));
    return reply.text();
}

QString positionReply(const AcceptedPosition &accepted)
{
    if (!accepted.position.holdsWeek())
        return wire::kNoLocalCalendar.toString();
    return acceptedText(accepted);
}

std::optional<AcceptedPosition> readAcceptedText(QStringView text)
{
    if (!text.startsWith(wire::kAccepted))
        return std::nullopt;
    const FixedRecord reply(kAcceptedText, text);
    AcceptedPosition accepted;
    CalendarPosition &p = accepted.position;
    p.startDate = dateOfDayText(reply.field("StartDate"));
    p.endDate = dateOfDayText(reply.field("EndDate"));
    p.closingReport = wholeNumber(reply.number("ClosingReport"), -1);
    // A value that wholeNumber() cannot convert becomes -1, which is outside the ranges of week
    // and period, so holdsWeek() refuses it below.
    p.localPeriodWeek = wholeNumber(reply.number("LocalPeriodWeek"), -1);
    p.localPeriodMonth = wholeNumber(reply.number("LocalPeriodMonth"), -1);
    p.internationalWeek = wholeNumber(reply.number("InternationalWeek"), -1);
    accepted.locationName = reply.trimmed("LocationName");
    accepted.workingDate = dateOfDayText(reply.field("WorkingDate"));
    // ".5" is read as 0.5 and gives 12:00:00; a fraction outside its range gives an invalid time
    // but does not refuse the reply.
    accepted.timeOfDay = timeOfFraction(text::val(reply.trimmed("TimeOfDay")));
    if (!p.holdsWeek())
        return std::nullopt;
    return accepted;
}

} // namespace cc::calendar
