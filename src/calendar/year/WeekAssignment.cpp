// The acceptance of a chosen range of days as a week of the period being
// edited, and the closing-week buttons (the CalendarEditor's part that
// writes the work copies).
#include "calendar/editing/CalendarEditor.h"

#include "calendar/year/CalendarTables.h"
#include "calendar/editing/CalendarWindowTexts.h"
#include "calendar/editing/SetupRowAccess.h"
#include "calendar/year/YearTable.h"
#include "calendar/year/YearTable.h"

#include "db/OpenFailure.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/os/SystemCalls.h"
#include "platform/ui/MessageBox.h"

namespace cc::calendar {

namespace {

constexpr int kLongYearWeek = 53;

// The box's values are locals: GCC 12 destroys twice a temporary that a
// conditional or a braced initialiser makes inside an awaited call.
QCoro::Task<> show(RangeRefusal refusal)
{
    const QString title = refusal.titled ? QLatin1String(windowtext::kErrorTitle) : QString();
    co_await ui::messageBox(refusal.text, ui::Icon::Information, ui::Buttons::OK, std::nullopt, title);
}

QCoro::Task<> show(const char *text)
{
    const RangeRefusal refusal{QLatin1String(text), false};
    co_await show(refusal);
}

// The number of the last week of a year: 53 when a December date of that
// year is numbered 53, else 52.
int lastWeekOfYear(int year, Qt::DayOfWeek firstDayOfWeek)
{
    for (int day = 31; day >= 25; --day) {
        if (internationalWeekNumber(QDate(year, 12, day), firstDayOfWeek) == kLongYearWeek)
            return kLongYearWeek;
    }
    return kWeeksInYear;
}

} // namespace

// The refusals are held in locals, never in the conditions, across the awaited
// boxes: GCC 12 miscompiles an awaited condition variable.
QCoro::Task<RangeOutcome> CalendarEditor::acceptRange(DateRange range, int currentRow)
{
    if (range.isEmpty())
        co_return RangeOutcome::Ignored;
    std::optional<RangeRefusal> refusal = startRefusal(range, os::ProgramClock::today());
    if (!refusal)
        refusal = lengthRefusal(range, firstDayOfWeek_);
    if (refusal) {
        co_await show(*refusal);
        co_return RangeOutcome::Refused;
    }
    if (currentRow < 1 || currentRow > kGridWeeks)
        co_return RangeOutcome::Ignored;
    refusal = weekdayRefusal(range, firstDayOfWeek_);
    if (refusal) {
        co_await show(*refusal);
        co_return RangeOutcome::Refused;
    }
    try {
        const bool free = co_await CheckWeekOverlap(range);
        if (!free) {
            co_await show(windowtext::kRangeInUse);
            co_return RangeOutcome::Refused;
        }
        const bool continued = co_await CheckWeekContinuity(range);
        if (!continued) {
            co_await show(windowtext::kNotContinued);
            co_return RangeOutcome::Refused;
        }
        refusal = nextDayRefusal(range, calendarEnd_, firstRowEmpty());
        if (refusal) {
            co_await show(*refusal);
            co_return RangeOutcome::Refused;
        }
        co_await AssignWeekRange(range);
    } catch (const db::DatabaseOpenError &) {
        co_return RangeOutcome::Refused;  // MainZOTA did not open; its box was shown
    }
    co_return RangeOutcome::Assigned;
}

QCoro::Task<bool> CalendarEditor::CheckWeekOverlap(DateRange range)
{
    checkFlag_ = false;
    engine::Database *opened = co_await openMainZota();
    engine::Database &db = *opened;
    const int week = range.calendarWeek(firstDayOfWeek_);
    try {
        const std::optional<WeekRow> row = weekRow(db, editedYearTable(), week);
        checkFlag_ = !row || row->localPeriodMonth < 1;
    } catch (const engine::DbError &) {
        // No year table yet: no week of it has a period. It is made by the save,
        // from the work copy, and never before.
        checkFlag_ = true;
    }
    co_return checkFlag_;
}

QCoro::Task<bool> CalendarEditor::CheckWeekContinuity(DateRange range)
{
    checkFlag_ = false;
    engine::Database *opened = co_await openMainZota();
    engine::Database &db = *opened;
    try {
        checkFlag_ = continues(db, range);
    } catch (const engine::DbError &) {
        checkFlag_ = false;
    }
    co_return checkFlag_;
}

// The steps of `CheckWeekContinuity`: whether the range continues the week
// before its own. A table that cannot be read raises engine::DbError (the check
// fails).
bool CalendarEditor::continues(engine::Database &db, const DateRange &range)
{
    QDate date = range.start;
    if (range.calendarWeek(firstDayOfWeek_) == 1 && range.calendarMonth() == 12)
        date = sameDayInYear(date, date.year() + 1);
    const int week = internationalWeekNumber(date, firstDayOfWeek_);
    QString workCopy = yearWorkCopyName(date.year());

    const std::optional<WeekRow> current = weekRow(db, workCopy, week);
    if (!current && week == kLongYearWeek) {
        appendWeekRows(db, workCopy, {unassignedWeek(kLongYearWeek, workingDate())});
        return true;
    }
    if (!current || current->localPeriodMonth != 0)
        return false;

    int previousWeek = week - 1;
    if (week < 2) {
        const int previousYear = date.year() - 1;
        previousWeek = lastWeekOfYear(previousYear, firstDayOfWeek_);
        workCopy = yearWorkCopyName(previousYear);
    }
    // From here on a table that cannot be read lets the range pass: the first
    // week of a year may continue a year that has no work copy.
    std::optional<WeekRow> previous;
    try {
        previous = weekRow(db, workCopy, previousWeek);
    } catch (const engine::DbError &) {
        return true;
    }
    if (!previous)
        return true;
    if (previous->endDate.daysTo(range.start) == 1)
        return true;

    // The year table's first week; while the year table holds no row yet, the
    // work copy's (the rows the save will put there).
    const std::optional<std::vector<WeekRow>> committed = readWeekRows(db, yearTableOfWorkCopy(workCopy));
    if (!committed)
        return true;
    std::optional<std::vector<WeekRow>> firstWeeks = committed;
    if (committed->empty())
        firstWeeks = readWeekRows(db, workCopy);

    if (previous->startDate == previous->endDate && firstRowEmpty())
        return true;
    if (date < previous->startDate)
        return false;
    if (!firstWeeks || firstWeeks->empty())
        return false;
    const WeekRow &first = firstWeeks->front();
    if (first.holds(date))
        return false;
    return first.endDate.addDays(1) == range.start;
}

QCoro::Task<> CalendarEditor::AssignWeekRange(DateRange range)
{
    const QString workCopy = editedWorkCopy();
    int week = internationalWeekNumber(range.start, firstDayOfWeek_);
    if (range.calendarMonth() == 1 && (week == kWeeksInYear || week == kLongYearWeek))
        week = 1;
    else if (range.calendarMonth() == 12 && range.calendarWeek(firstDayOfWeek_) == 1)
        week = internationalWeekNumber(QDate(range.start.year(), 12, 31), firstDayOfWeek_);

    engine::Database *opened = co_await openMainZota();

    engine::Database &db = *opened;
    if (!weekRow(db, workCopy, week))
        co_return;
    if (periodNumber() < 1)
        periodLabel_ = QString::number(range.calendarMonth());
    const int period = periodNumber();
    // Counted before the row is stored: the weeks the period has already.
    const int weeksBefore = static_cast<int>(periodWeeks(db, workCopy, period).size());
    std::optional<WeekRow> assigned;
    editWeekRow(db, workCopy, week, [&](WeekRow &row) {
        row.startDate = range.start;
        row.endDate = range.end;
        row.localPeriodWeek = weeksBefore + 1;
        row.localPeriodMonth = period;
        row.closingReport = 0;  // a new week closes only once its button marks it
        assigned = row;
    });
    if (!assigned)
        co_return;
    grid_.setButton(assigned->localPeriodWeek, buttonFor(db, workCopy, *assigned));
    grid_.showDates(assigned->localPeriodWeek, assigned->startDate, assigned->endDate);
}

QCoro::Task<> CalendarEditor::closingButtonClicked(int index, DateRange chosen)
{
    const int row = index + 1;
    try {
        const bool free = co_await CheckWeekOverlap(chosen);
        if (!free) {
            co_await show(windowtext::kRangeInUse);
            co_return;
        }
        if (grid_.row(row) && grid_.row(row)->showsWeek()) {
            chosenRow_ = row;
            co_await ToggleClosingWeek();
        }
    } catch (const db::DatabaseOpenError &) {
        // MainZOTA did not open; its box was shown.
    }
}

QCoro::Task<> CalendarEditor::ToggleClosingWeek()
{
    const GridRow *row = grid_.row(chosenRow_);
    if (!row || !row->showsWeek())
        co_return;
    const int week = internationalWeekNumber(row->from, firstDayOfWeek_);
    engine::Database *opened = co_await openMainZota();
    engine::Database &db = *opened;
    bool closing = false;
    const bool found = editWeekRow(db, editedWorkCopy(), week, [&](WeekRow &stored) {
        stored.closingReport = stored.closingReport == 0 ? 1 : 0;
        closing = stored.isClosingWeek();
    });
    if (!found)
        co_return;
    grid_.setButton(chosenRow_, WeekGrid::closingButton(closing, row->button.enabled));
}

} // namespace cc::calendar
