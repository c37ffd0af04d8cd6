/*
 * Keeps two installed callbacks, a query and a pause, and decides from them whether the services
 * are closed or can be brought to rest. With neither installed, the services count as open and
 * closing them answers CouldNot.
 */
#include "db/ServicesGate.h"

namespace cc::db {

namespace {

std::function<bool()> &query()
{
    static std::function<bool()> q;
    return q;
}

ServicesPause &installedPause()
{
    static ServicesPause p;
    return p;
}

} // namespace

void setServicesClosedQuery(std::function<bool()> closed)
{
    query() = std::move(closed);
}

bool servicesAreClosed()
{
    // Tested first because calling an empty std::function throws.
    return query() && query()();
}

void setServicesPause(ServicesPause installed)
{
    installedPause() = std::move(installed);
}

bool servicesCanClose()
{
    return servicesAreClosed() || (installedPause().close && installedPause().open);
}

QCoro::Task<ServicesClosing> closeServicesForFileWork()
{
    if (servicesAreClosed())
        co_return ServicesClosing::WereClosed;
    if (!servicesCanClose())
        co_return ServicesClosing::CouldNot;
    // A copy: the installed pause may be replaced while it runs.
    const std::function<QCoro::Task<bool>()> close = installedPause().close;
    const bool closed = co_await close();
    co_return closed ? ServicesClosing::ClosedNow : ServicesClosing::CouldNot;
}

void openServicesAfterFileWork()
{
    // Does nothing when no pause is installed or its `open` is empty.
    if (installedPause().open)
        installedPause().open();
}

} // namespace cc::db
