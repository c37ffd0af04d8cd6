// The year's history file of the year-history benchmark: a year of calls of
// the salesmen of a large site (largesite/LargeSite.h), written straight into
// the tables the server's own makers make, while no server holds the file.
//
// The site has ten sub-routes a salesman. Each customer is visited once a
// period (13 periods of four weeks of five working days) by its salesman, on
// the working day of the period that its place among the salesman's
// customers gives (visitDay), so a salesman visits customers/salesmen/20
// customers a day. A visit stores in the year's sales record card two order
// rows (call type 0, a successful call, two items) and, as the period says,
// the order's delivery (odd periods), a payment of it (periods 1, 7, 13), a
// giro (5), a return (7), a service out (9) and back in (10): 40 rows a
// customer a year (8 million at 200,000 customers). The visit's first line
// goes into its week's call log (table of period code YYYYPPWW), and each
// salesman writes one one-minute report a working day, of its first customer
// that day, theme 1 to 3 by the day. Rows are stored in the order of their
// days, as a year of work stores them: one customer's rows lie spread over
// the file.
//
// The rows of a table are inserted with its indexes dropped, one prepared
// statement in one transaction, and its indexes made again afterwards from
// their stored definitions: the file ends with the indexes its makers gave it.
#pragma once

#include "largesite/LargeSite.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

namespace cc::engine {
class Database;
}

namespace cc::bench {

class HistoryYear {
public:
    static constexpr int kPeriods = 13;
    static constexpr int kWeeksAPeriod = 4;
    static constexpr int kDaysAWeek = 5;
    static constexpr int kDaysAPeriod = kWeeksAPeriod * kDaysAWeek;
    static constexpr int kItems = 50;
    static constexpr int kCardRowsACustomer = 40;

    HistoryYear(const LargeSite &site, int year)
        : site_(site)
        , year_(year)
    { }

    const LargeSite &site() const { return site_; }
    QString year() const { return QString::number(year_); }
    int salesmen() const { return site_.salesmen(); }

    // The working day of the period on which the customer is visited, 0 to 19:
    // its salesman's customers, numbered by their place and then their
    // sub-route among the salesman's ten, take the days in turn.
    int visitDay(int customer) const
    {
        return (site_.placeInSubRoute(customer) * 10 + site_.subRouteOf(customer) % 10) % kDaysAPeriod;
    }
    QString salesmanOf(int customer) const
    {
        return LargeSite::salesmanCode(LargeSite::salesmanOf(site_.subRouteOf(customer)));
    }
    // The canvass van of the customer's salesman: the stock location of its rows.
    QString vanOf(int customer) const { return LargeSite::vanCode(LargeSite::salesmanOf(site_.subRouteOf(customer))); }
    // The date of a working day (0 to 19) of a period (1 to 13).
    QDate dateOf(int period, int day) const
    {
        return QDate(year_, 1, 1).addDays(((period - 1) * kWeeksAPeriod + day / kDaysAWeek) * 7 + day % kDaysAWeek);
    }
    // The period code YYYYPPWW of a week (1 to 4) of a period.
    QString weekCode(int period, int week) const
    {
        return QStringLiteral("%1%2%3").arg(year_).arg(period, 2, 10, QLatin1Char('0')).arg(week, 2, 10, QLatin1Char('0'));
    }
    static QString orderNumber(int customer, int period) { return QStringLiteral("SP%1-%2").arg(customer).arg(period); }
    static QString itemCode(int customer, int period, int line)
    {
        return QStringLiteral("I%1").arg((customer + period + 7 * line) % kItems + 1, 2, 10, QLatin1Char('0'));
    }

    // Rows per table of a whole year, as written.
    qint64 cardRows() const { return qint64(site_.customers()) * kCardRowsACustomer; }
    qint64 callRows() const { return qint64(site_.customers()) * 2 * kPeriods; }
    // Order rows (call type 0) of one period, of all salesmen.
    qint64 orderRowsOfAPeriod() const { return qint64(site_.customers()) * 2; }

private:
    LargeSite site_;
    int year_;
};

struct HistoryFigures {
    qint64 cardRows = 0;
    qint64 logRows = 0;
    int logTables = 0;
    qint64 reportRows = 0;
};

// Writes the year into the history file that `openHistory` opens (made by the
// caller when it is not there; no server holds it). Raises the engine's
// DbError or a std::runtime_error on failure; the file is then of no use.
HistoryFigures seedHistoryYear(const std::function<std::shared_ptr<engine::Database>()> &openHistory,
                               const HistoryYear &year);

} // namespace cc::bench
