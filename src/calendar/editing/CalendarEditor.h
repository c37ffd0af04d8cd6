// The calendar window's period frame without its widgets: the work copies of
// the year tables it edits, the week grid of the period being edited, today's
// place in the calendar, the acceptance of a chosen range of days as a week of
// the period, and the closing-week buttons.
//
// The window tells it what the month calendar shows (shownMonthChanged) and
// what the operator chose (acceptRange, closingButtonClicked), and draws
// grid() and periodLabel() afterwards. Refusals are shown as message boxes.
// A MainZOTA that does not open has shown its box and ends the action; a
// table that cannot be read or written raises engine::DbError. Whatever opens
// MainZOTA or shows a box is a coroutine: it awaits the box.
// Everything is written to the work copies `tmpYear<yyyy>` of MainZOTA; the
// year tables change only when the calendar is saved.
#pragma once

#include "calendar/year/CalendarPosition.h"
#include "calendar/year/WeekGrid.h"
#include "calendar/year/WeekNumber.h"
#include "calendar/year/WeekRangeRules.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::calendar {

// What the "Today Local Calender" frame and the closing panel show.
struct TodayPeriod {
    QString localPeriodWeek;    // `Label13`
    QString localPeriodMonth;   // the period label after loading
    QString internationalWeek;  // `Label10`
    bool closingWeek = false;   // `SSPanel3` visible
};

TodayPeriod todayPeriodOf(const CalendarPosition &position);

enum class RangeOutcome {
    Ignored,   // nothing chosen, or the header row: nothing happens
    Refused,   // a message said why
    Assigned,  // the range is a week of the period being edited
};

class CalendarEditor {
public:
    explicit CalendarEditor(Qt::DayOfWeek firstDayOfWeek = kFirstDayOfWeek) : firstDayOfWeek_(firstDayOfWeek) {}

    // The window's load: the end of the calendar, the year table of the
    // working date's year (made when missing) and fresh work copies of every
    // year table. The month calendar starts on the working date. Raises
    // db::DatabaseOpenError when the work copies cannot be made.
    [[nodiscard]] QCoro::Task<> load(QDate workingDate);

    // `FindCalenderEnd`: the end of the last week of the highest period with
    // weeks in the latest year table that has any.
    [[nodiscard]] QCoro::Task<> FindCalenderEnd();

    // `ShowEditedPeriod` and `ShowTodayPeriod`.
    void ShowEditedPeriod();
    TodayPeriod ShowTodayPeriod(const CalendarPosition &position);

    // The month calendar moved to another month (and on its first drawing):
    // the period label, the edited year and the grid follow it.
    [[nodiscard]] QCoro::Task<> shownMonthChanged(int year, int month);

    // `FillWeekGrid`: the weeks of the shown month's period from the work copy
    // of the shown year; a work copy that is missing or empty is made with 52
    // unassigned weeks first.
    [[nodiscard]] QCoro::Task<> FillWeekGrid();
    // `ClearWeekGrid`.
    void ClearWeekGrid() { grid_.clear(); }

    // A double-click on the week grid: the chosen range checked and, when every
    // rule is met, assigned. `currentRow` is the grid row clicked (0 = header).
    [[nodiscard]] QCoro::Task<RangeOutcome> acceptRange(DateRange range, int currentRow);

    // The closing-week button beside grid row index + 1 (index 0 to 4), with
    // the range chosen in the month calendar at that moment.
    [[nodiscard]] QCoro::Task<> closingButtonClicked(int index, DateRange chosen);

    // The checks and steps of an acceptance, each on its own.
    [[nodiscard]] QCoro::Task<bool> CheckWeekOverlap(DateRange range);
    [[nodiscard]] QCoro::Task<bool> CheckWeekContinuity(DateRange range);
    [[nodiscard]] QCoro::Task<> AssignWeekRange(DateRange range);
    [[nodiscard]] QCoro::Task<> ToggleClosingWeek();

    const WeekGrid &grid() const { return grid_; }
    const QString &periodLabel() const { return periodLabel_; }
    const QString &editedYear() const { return editedYear_; }
    const QString &tableName() const { return tableName_; }
    std::optional<QDate> calendarEnd() const { return calendarEnd_; }
    int shownYear() const { return shownYear_; }
    int shownMonth() const { return shownMonth_; }
    bool checkFlag() const { return checkFlag_; }

private:
    int periodNumber() const;
    QString editedWorkCopy() const;
    QString editedYearTable() const;
    QDate workingDate() const;
    bool firstRowEmpty() const;
    bool continues(engine::Database &db, const DateRange &range);
    ClosingButton buttonFor(engine::Database &db, const QString &workCopy, const WeekRow &week) const;

    Qt::DayOfWeek firstDayOfWeek_;
    QDate workingDate_;
    int shownYear_ = 0;
    int shownMonth_ = 0;
    QString editedYear_;   // empty until the month calendar's first shown-month change
    QString tableName_;    // the work copy the grid shows
    QString periodLabel_;  // the period being edited, as its label shows it
    std::optional<QDate> calendarEnd_;
    int chosenRow_ = 0;
    bool checkFlag_ = false;
    WeekGrid grid_;
};

} // namespace cc::calendar
