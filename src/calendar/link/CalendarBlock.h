// The calendar block: the last message of the module map exchange, 734
// characters: "(SERVERMASTER)@@ENDCONNECTIONMAP@@" and 35 fields of 20 characters
// with the working date, the closing dates and the weeks of the current and
// the previous period. Built by the master calendar service, read back by the
// info-center link with the same field table.
#pragma once

#include "calendar/year/CalendarPosition.h"
#include "platform/text/FixedRecord.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace cc::calendar {

inline constexpr int kBlockWeeks = kMaxPeriodWeek;  // entries 0 to 4 travel

// Field n (1 to 35) starts at position 20 n + 15.
inline constexpr auto kCalendarBlock = text::consecutiveFields({
    {"Header", 34},  // "(SERVERMASTER)@@ENDCONNECTIONMAP@@"
    {"WorkingDate", 20}, {"LastClosingDate", 20}, {"NextClosingDate", 20},  // plain form
    {"ClosingReport", 20}, {"InstructionToCloseReport", 20},                 // plain form
    {"CurrentCode1", 20}, {"CurrentCode2", 20}, {"CurrentCode3", 20}, {"CurrentCode4", 20}, {"CurrentCode5", 20},
    {"CurrentStart1", 20}, {"CurrentStart2", 20}, {"CurrentStart3", 20}, {"CurrentStart4", 20},
    {"CurrentStart5", 20},
    {"CurrentEnd1", 20}, {"CurrentEnd2", 20}, {"CurrentEnd3", 20}, {"CurrentEnd4", 20}, {"CurrentEnd5", 20},
    {"PreviousCode1", 20}, {"PreviousCode2", 20}, {"PreviousCode3", 20}, {"PreviousCode4", 20},
    {"PreviousCode5", 20},
    {"PreviousStart1", 20}, {"PreviousStart2", 20}, {"PreviousStart3", 20}, {"PreviousStart4", 20},
    {"PreviousStart5", 20},
    {"PreviousEnd1", 20}, {"PreviousEnd2", 20}, {"PreviousEnd3", 20}, {"PreviousEnd4", 20}, {"PreviousEnd5", 20},
});
static_assert(text::fieldsAreConsecutive(kCalendarBlock));
static_assert(text::layoutLength(kCalendarBlock) == 734);
static_assert(kCalendarBlock[1].position == 35 && kCalendarBlock[35].position == 20 * 35 + 15);

using BlockWeeks = std::array<PeriodWeek, kBlockWeeks>;

struct CalendarBlock {
    QDate workingDate;
    QDate lastClosingDate;
    QDate nextClosingDate;
    int closingReport = 0;
    int instructionToCloseReport = 0;
    BlockWeeks currentPeriodWeeks{};
    BlockWeeks previousPeriodWeeks{};

    // The block of the service's calendar values.
    static CalendarBlock of(const QDate &workingDate, const CalendarValues &values, int instructionToCloseReport);

    bool operator==(const CalendarBlock &) const = default;
};

QString calendarBlockText(const CalendarBlock &block);

// Reads a text that begins with "@@ENDCONNECTIONMAP@@" (the "(SERVERMASTER)"
// before it already removed, as the link reads it) or with the whole header.
// Nothing for any other text.
std::optional<CalendarBlock> readCalendarBlock(QStringView text);

} // namespace cc::calendar
