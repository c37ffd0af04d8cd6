// The calendar editor on real files: the window's load on a chosen day (the
// program clock and the working date moved there), ranges chosen by start and
// length, and the rows and messages that follow.
#pragma once

#include "CalendarDbFixture.h"

#include "calendar/editing/CalendarEditor.h"
#include "calendar/year/YearTable.h"
#include "support/AwaitTask.h"
#include "support/TextPrinters.h"

#include <QStringList>

#include <ostream>

namespace cc::calendar::testing {

class CalendarEditorTest : public CalendarDbTest {
protected:
    // The window opened on `today`, its month calendar showing that month.
    void openOn(const QDate &today)
    {
        workOn(today);
        calendarState().workingDate = today;
        cc::test::awaitTask(editor.load(today));
        cc::test::awaitTask(editor.FillWeekGrid());
        cc::test::awaitTask(editor.shownMonthChanged(today.year(), today.month()));
    }

    // The month calendar moved to the month of a range's start, as choosing it does.
    void show(const QDate &day) { cc::test::awaitTask(editor.shownMonthChanged(day.year(), day.month())); }

    static DateRange days(const QDate &start, int count) { return {start, start.addDays(count - 1)}; }

    RangeOutcome accept(const QDate &start, int count, int gridRow = 1)
    {
        show(start);
        return cc::test::awaitTask(editor.acceptRange(days(start, count), gridRow));
    }

    static std::vector<WeekRow> rows(const QString &table) { return readWeekRows(mainZota(), table).value(); }

    static WeekRow row(const QString &table, int week) { return weekRow(mainZota(), table, week).value(); }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto &shown : boxes->messages())
            texts << shown.request.text;
        return texts;
    }

    CalendarEditor editor;
};

inline WeekRow week(const QDate &from, const QDate &to, int period, int periodWeek, int number, int closing = 0)
{
    WeekRow row;
    row.startDate = from;
    row.endDate = to;
    row.localPeriodMonth = period;
    row.localPeriodWeek = periodWeek;
    row.internationalWeek = number;
    row.closingReport = closing;
    return row;
}

} // namespace cc::calendar::testing
