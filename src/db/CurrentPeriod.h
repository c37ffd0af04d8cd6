// The current period as the openers of the current year's history database need
// it: the period code of the current week (YYYYPPWW) and the period month. The
// calendar subsystem installs the source; without one there is no current
// period and those openers fail.
#pragma once

#include <QString>

#include <functional>

namespace cc::db {

struct CurrentPeriod {
    QString periodCode;    // the current period code; empty when none is known
    int periodMonth = 0;   // `LocalPeriodMonth`, 1 to 12
};

void setCurrentPeriodSource(std::function<CurrentPeriod()> source);
CurrentPeriod currentPeriod();

// The first four characters of the current period code.
QString currentPeriodYear();

} // namespace cc::db
