/*
 * Keeps what the five week rows show and turns dates, row numbers and the closing state into the
 * captions and looks drawn for them. Both setters reach a row through the bounds-checked lookup,
 * so a row number outside 1 to 5 changes nothing.
 */
#include "calendar/year/WeekGrid.h"

#include "calendar/editing/CalendarWindowTexts.h"

#include "platform/text/Stamps.h"

namespace cc::calendar {

const GridRow *WeekGrid::row(int r) const
{
    if (r < 1 || r > kGridWeeks)
        return nullptr;
    // Rows count from 1 but the array from 0, so row 5 is rows_[4].
    return &rows_[static_cast<std::size_t>(r - 1)];
}

GridRow *WeekGrid::row(int r)
{
    // The cast only restores access to this non-const object's own row.
    return const_cast<GridRow *>(std::as_const(*this).row(r));
}

void WeekGrid::clear()
{
    rows_ = {};
}

void WeekGrid::showDates(int r, const QDate &from, const QDate &to)
{
    if (GridRow *shown = row(r)) {
        shown->from = from;
        shown->to = to;
    }
}

void WeekGrid::setButton(int r, const ClosingButton &button)
{
    if (GridRow *shown = row(r))
        shown->button = button;
}

ClosingButton WeekGrid::closingButton(bool closingWeek, bool enabled)
{
    if (closingWeek)
        return {QLatin1String(windowtext::kClosingYes), ButtonLook::Closing, enabled};
    return {QLatin1String(windowtext::kClosingNo), ButtonLook::Plain, enabled};
}

QString WeekGrid::cellText(const QDate &date)
{
    return date.isValid() ? text::dateWithMonthName(date) : QString();
}

QString WeekGrid::rowHeading(int r)
{
    static const char *const headings[kGridWeeks] = {"I", "II", "III", "IV", "V"};
    if (r < 1 || r > kGridWeeks)
        return {};
    return QLatin1String(headings[r - 1]);
}

} // namespace cc::calendar
