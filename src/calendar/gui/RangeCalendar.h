// The month calendar of the calendar window ("International Calender"): a
// QCalendarWidget on which the operator chooses a range of consecutive days.
// A click chooses one day and anchors the range there; a click with Shift
// held extends the range from the anchor to the day clicked. The days of the
// range are highlighted; its start is the calendar's current date.
#pragma once

#include "calendar/year/WeekRangeRules.h"

#include <QCalendarWidget>

namespace cc::calendar::gui {

class RangeCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    // The longest range that can be chosen; the rules accept at most 11 days.
    static constexpr int kLongestRange = 31;

    explicit RangeCalendar(QWidget *parent = nullptr);

    DateRange range() const { return range_; }
    // Chooses the range (its ends in either order, cut to the longest range)
    // and shows its start.
    void setRange(const QDate &from, const QDate &to);

Q_SIGNALS:
    void rangeChosen(const cc::calendar::DateRange &range);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dayClicked(const QDate &date);
    void paintRange(bool shown);

    DateRange range_;
    Qt::KeyboardModifiers clickModifiers_;  // of the last press on a day
};

} // namespace cc::calendar::gui
