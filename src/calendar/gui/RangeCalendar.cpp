/*
 * Lets the operator pick a stretch of days and keeps it highlighted. The event filter notes the
 * modifier keys before the calendar reports the click, and dayClicked() turns both into two ends.
 * Every choice, by mouse or by code, goes through setRange(), which cuts, stores, repaints and
 * announces the range.
 */
#include "calendar/gui/RangeCalendar.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QTextCharFormat>

namespace cc::calendar::gui {

RangeCalendar::RangeCalendar(QWidget *parent) : QCalendarWidget(parent)
{
    setFirstDayOfWeek(kFirstDayOfWeek);
    setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    setGridVisible(true);
    connect(this, &QCalendarWidget::clicked, this, &RangeCalendar::dayClicked);
    // The days are a view inside the calendar; its presses tell whether Shift was held.
    if (auto *days = findChild<QAbstractItemView *>())
        days->viewport()->installEventFilter(this);
}

bool RangeCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
        clickModifiers_ = static_cast<QMouseEvent *>(event)->modifiers();
    return QCalendarWidget::eventFilter(watched, event);
}

void RangeCalendar::setRange(const QDate &from, const QDate &to)
{
    QDate start = std::min(from, to);
    QDate end = std::max(from, to);
    // Both ends count: 1 March to 1 April is 31 days apart but 32 days long, so the end moves to
    // 31 March.
    if (start.daysTo(end) >= kLongestRange)
        end = start.addDays(kLongestRange - 1);
    // Clears the old highlight while range_ still holds the old days; afterwards they could not be
    // found.
    paintRange(false);
    range_ = {start, end};
    paintRange(true);
    setSelectedDate(start);
    Q_EMIT rangeChosen(range_);
}

void RangeCalendar::dayClicked(const QDate &date)
{
    if (clickModifiers_.testFlag(Qt::ShiftModifier) && range_.start.isValid())
        setRange(range_.start, date);
    else
        setRange(date, date);
}

void RangeCalendar::paintRange(bool shown)
{
    if (!range_.start.isValid())
        return;
    QTextCharFormat format;
    if (shown) {
        format.setBackground(palette().brush(QPalette::Highlight));
        format.setForeground(palette().brush(QPalette::HighlightedText));
    }
    for (QDate day = range_.start; day <= range_.end; day = day.addDays(1))
        setDateTextFormat(day, format);
}

} // namespace cc::calendar::gui
