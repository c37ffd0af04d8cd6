#include "db/ServicesGate.h"

namespace cc::db {

namespace {

std::function<bool()> &query()
{
    static std::function<bool()> q;
    return q;
}

} // namespace

void setServicesClosedQuery(std::function<bool()> closed)
{
    query() = std::move(closed);
}

bool servicesAreClosed()
{
    return query() && query()();
}

} // namespace cc::db
