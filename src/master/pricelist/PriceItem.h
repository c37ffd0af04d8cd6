// One item of the price list and one row of a price-list change log, as the
// handlers, the tables and the wire records share them.
#pragma once

#include <QDateTime>
#include <QString>

#include <array>

namespace cc::master::pricelist {

inline constexpr int kPriceCount = 10;

struct PriceItem {
    QString code;
    QString description;
    std::array<double, kPriceCount> prices{};
    double taxPersen = 0;
    QString unitInReport;
    double containedSmallUnit = 0;  // stored in single precision
    QString smallestUnit;
    QString stamp;
    QString userId;
    QString principalCode;
};

struct PriceLogRow {
    QString code;
    QString description;
    std::array<double, kPriceCount> prices{};
    double taxPersen = 0;
    QDateTime lastUpdate;  // the change time the client gave
    QString userId;
    QString principalCode;
    int period = 0;
    int week = 0;
};

} // namespace cc::master::pricelist
