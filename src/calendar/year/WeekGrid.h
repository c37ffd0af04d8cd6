// What the week grid of the calendar window shows: five rows, "I" to "V", one
// per week of the period being edited (row r holds the week whose
// `LocalPeriodWeek` is r), each with its start and end and the closing-week
// button beside it. The window draws this model; the editor changes it.
#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <utility>

namespace cc::calendar {

inline constexpr int kGridWeeks = 5;

// The two looks of a closing-week button.
enum class ButtonLook {
    Closing = 1,  // the week is a closing week
    Plain = 2,    // any other week, or an empty row
};

struct ClosingButton {
    QString caption;  // "Yes", "No" or empty
    ButtonLook look = ButtonLook::Plain;
    bool enabled = false;  // false once the year table gives the week a period

    bool operator==(const ClosingButton &) const = default;
};

struct GridRow {
    QDate from;  // null: the row shows no week
    QDate to;
    ClosingButton button;

    bool showsWeek() const { return from.isValid(); }
    bool operator==(const GridRow &) const = default;
};

class WeekGrid {
public:
    // Row r from 1 to 5; nullptr for any other number.
    const GridRow *row(int r) const;
    GridRow *row(int r);

    // Empties the five rows and their buttons.
    void clear();
    // Shows a week in row r (1 to 5; other rows are not shown).
    void showDates(int r, const QDate &from, const QDate &to);
    void setButton(int r, const ClosingButton &button);

    // "Yes" with the closing look, or "No" with the plain one.
    static ClosingButton closingButton(bool closingWeek, bool enabled);

    // The row's date as the grid writes it, "dd mmm yyyy"; empty for no date.
    static QString cellText(const QDate &date);
    static QString rowHeading(int r);  // "I" to "V"

    bool operator==(const WeekGrid &) const = default;

private:
    std::array<GridRow, kGridWeeks> rows_{};
};

} // namespace cc::calendar
