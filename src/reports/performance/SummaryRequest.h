// The request body of a summary-figure request on the client-module port: fields
// of 20 characters at fixed 1-based positions, read trimmed.
//
//     1-20 scope ("salesman", "level1", "level2", "level0"; any case)
//    21-40 man-power code (the salesman, or the head of a level-1 / level-2 team)
//    41-60 year (four digits: the history database and the yearly table names)
//    61-80 period of the year
//   121-140 canvass van    161-180 outlet code    181-200 item code
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace cc::reports::performance {

enum class FigureScope { Salesman, Level1, Level2, Level0, Unknown };

struct SummaryRequest {
    FigureScope scope = FigureScope::Unknown;
    bool blank = true;      // nothing but blanks behind the command
    QString manPowerCode;
    QString year;
    QString periodText;
    QString canvassVan;
    QString outletCode;
    QString itemCode;

    // The period as the record-card figures compare it: the leading number of
    // the period text (0 when there is none), never the text itself in SQL.
    double periodValue() const;
};

SummaryRequest readSummaryRequest(QStringView body);

// The period argument of the figures that take one: the leading number of the
// period text rounded half to even; nothing when it does not fit 16 bits.
std::optional<qint16> periodArgument(QStringView periodText);

// A figure rounded half to even to two decimals (85.125 -> 85.12).
double roundToCents(double value);

} // namespace cc::reports::performance
