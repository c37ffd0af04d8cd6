// What the price-list handlers take from the rest of the program: the working
// date, the time of day (both program values, never the host's clock setting)
// and the principal-code look-up of the inventory module.
#pragma once

#include "schema/PrincipalCode.h"

#include <QDate>
#include <QTime>

#include <functional>

namespace cc::master::pricelist {

struct PriceListServices {
    std::function<QDate()> workingDate;
    std::function<QTime()> timeOfDay;                // the clock's time when empty
    schema::PrincipalCodeLookUp principalCodeLookUp; // the inventory module at link 1 when empty

    QDate today() const { return workingDate ? workingDate() : QDate::currentDate(); }
    QTime now() const { return timeOfDay ? timeOfDay() : QTime::currentTime(); }
};

} // namespace cc::master::pricelist
