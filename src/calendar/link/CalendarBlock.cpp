/*
 * Converts calendar values into the fixed-width block text and back. CalendarBlock::of collects
 * the values, calendarBlockText writes them through the field table, and readCalendarBlock reads
 * them through the same table, so field names composed here must match it. The week helpers serve
 * both periods, told apart by the prefix "Current" or "Previous".
 */
#include "calendar/link/CalendarBlock.h"

#include "calendar/year/CalendarDates.h"
#include "calendar/CalendarWireTexts.h"
#include "platform/text/Numbers.h"

#include <algorithm>
#include <string>

namespace cc::calendar {

using text::FixedRecord;

namespace {

const QString &header()
{
    static const QString text = wire::kServerMaster.toString() + wire::kEndConnectionMap.toString();
    return text;
}

// The field of entry i (0 to 4) of one of the week lists: "CurrentStart3"...
std::string weekField(const char *list, const char *part, std::size_t i)
{
    // The table counts entries from 1. "Current", "Start" and i = 2 give "CurrentStart3", which is
    // field 13 and so starts at position 20 * 13 + 15 = 275.
    return std::string(list) + part + std::to_string(i + 1);
}

void writeWeeks(FixedRecord &record, const char *list, const BlockWeeks &weeks)
{
    for (std::size_t i = 0; i < weeks.size(); ++i) {
        record.set(weekField(list, "Code", i), weeks[i].periodCode.trimmed());
        // Week dates travel trimmed, unlike the plain form of the five number fields that
        // calendarBlockText writes after the header.
        record.set(weekField(list, "Start", i), text::strTrimmed(dayOf(weeks[i].startDate)));
        record.set(weekField(list, "End", i), text::strTrimmed(dayOf(weeks[i].endDate)));
    }
}

BlockWeeks readWeeks(const FixedRecord &record, const char *list)
{
    BlockWeeks weeks{};
    for (std::size_t i = 0; i < weeks.size(); ++i) {
        weeks[i].periodCode = record.trimmed(weekField(list, "Code", i));
        weeks[i].startDate = dateOfDayText(record.field(weekField(list, "Start", i)));
        weeks[i].endDate = dateOfDayText(record.field(weekField(list, "End", i)));
    }
    return weeks;
}

BlockWeeks firstWeeks(const PeriodWeeks &weeks)
{
    BlockWeeks first{};
    // The count comes from the destination, so weeks beyond kBlockWeeks stay behind; PeriodWeeks
    // must hold at least that many entries.
    std::copy_n(weeks.begin(), first.size(), first.begin());
    return first;
}

} // namespace

CalendarBlock CalendarBlock::of(const QDate &workingDate, const CalendarValues &values, int instructionToCloseReport)
{
    CalendarBlock block;
    block.workingDate = workingDate;
    block.lastClosingDate = values.lastClosingDate;
    block.nextClosingDate = values.nextClosingDate;
    block.closingReport = values.position.closingReport;
    block.instructionToCloseReport = instructionToCloseReport;
    block.currentPeriodWeeks = firstWeeks(values.currentPeriodWeeks);
    block.previousPeriodWeeks = firstWeeks(values.previousPeriodWeeks);
    return block;
}

QString calendarBlockText(const CalendarBlock &block)
{
    FixedRecord record(kCalendarBlock);
    record.set("Header", header())
        .set("WorkingDate", text::str(dayOf(block.workingDate)))
        .set("LastClosingDate", text::str(dayOf(block.lastClosingDate)))
        .set("NextClosingDate", text::str(dayOf(block.nextClosingDate)))
        .set("ClosingReport", text::str(block.closingReport))
        .set("InstructionToCloseReport", text::str(block.instructionToCloseReport));
    writeWeeks(record, "Current", block.currentPeriodWeeks);
    writeWeeks(record, "Previous", block.previousPeriodWeeks);
    return record.text();
}

std::optional<CalendarBlock> readCalendarBlock(QStringView text)
{
    // Positions count from the full header. Without its first 14 characters the working date would
    // start at 21 while the table looks for it at 35. The rebuilt text begins with
    // "(SERVERMASTER)", so the call repeats only once.
    if (text.startsWith(wire::kEndConnectionMap)) {
        // The link has removed "(SERVERMASTER)": put the layout's header back.
        return readCalendarBlock(QString(wire::kServerMaster.toString() + text.toString()));
    }
    // An empty result means that the text is not a calendar block; readers must test for it before
    // using the dates.
    if (!text.startsWith(header()))
        return std::nullopt;
    const FixedRecord record(kCalendarBlock, text);
    CalendarBlock block;
    block.workingDate = dateOfDayText(record.field("WorkingDate"));
    block.lastClosingDate = dateOfDayText(record.field("LastClosingDate"));
    block.nextClosingDate = dateOfDayText(record.field("NextClosingDate"));
    block.closingReport = wholeNumber(record.number("ClosingReport"), 0);
    block.instructionToCloseReport = wholeNumber(record.number("InstructionToCloseReport"), 0);
    block.currentPeriodWeeks = readWeeks(record, "Current");
    block.previousPeriodWeeks = readWeeks(record, "Previous");
    return block;
}

} // namespace cc::calendar
