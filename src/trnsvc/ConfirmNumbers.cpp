/*
 * Draws confirmation numbers through an abstract store, so the counting rule and the error
 * handling do not depend on how the counter is kept.
 */
#include "trnsvc/ConfirmNumbers.h"

#include "net/Connection.h"
#include "net/Frame.h"

#include <cmath>
#include <exception>

namespace cc::trnsvc {

using namespace cc::net;


qint32 followingConfirmNumber(double last)
{
    // The range is checked before the cast: 999999 gives 1000000, which is over the limit and
    // becomes 1; -5 gives -4 and also becomes 1.
    const double next = std::nearbyint(last + 1);
    if (!std::isfinite(next) || next < 1 || next > kLastConfirmNumber)
        return 1;
    return static_cast<qint32>(next);
}

qint32 NextConfirmNumber(Connection &connection, ConfirmNumberStore &store, const QDate &workingDate)
{
    qint32 number = 0;
    try {
        number = followingConfirmNumber(store.readLast().value_or(0));
        store.writeLast(number, workingDate);
    } catch (const ConfirmNumberError &) {
        throw;
    } catch (const std::exception &error) {
        throw ConfirmNumberError(error.what());
    }
    // Reached only after the write succeeded.
    connection.confirmationNumber = number;
    return number;
}

QString confirmNumberText(qint32 number)
{
    return QLatin1String("C/CC/") + (QLatin1String("0000000") + QString::number(number)).right(7);
}

} // namespace cc::trnsvc
