/*
 * Holds one program-wide set of registrations that other subsystems fill and the calendar arrival
 * reads back. Each setter replaces what was registered before, and each getter supplies a fallback
 * where nothing is registered: an empty step, a query to the inventory module, or a deadline that
 * does not expire.
 */
#include "calendar/link/CalendarArrivalHooks.h"

#include "calendar/year/CalendarState.h"

#include "db/DatabaseFiles.h"

#include "net/Frame.h"

#include "platform/settings/Settings.h"

#include <QDebug>

#include <exception>
#include <map>

namespace cc::calendar {

namespace {

inline constexpr int kInventoryModule = 1;

struct Hooks {
    std::map<QString, ArrivalStep> steps;
    schema::TableMakerByName priceListCreator;
    schema::PrincipalCodeLookUp principalCode;
    IndexBuildLimit indexBuildLimit;
};

Hooks &hooks()
{
    // Built on the first call, so a registration made during static initialisation finds the set
    // ready whatever the order of the source files.
    static Hooks registered;
    return registered;
}

// The inventory module as link 1 of the module map names it now.
InventoryLink inventoryLink()
{
    InventoryLink link;
    if (const ModuleLink *entry = calendarState().links.entry(kInventoryModule)) {
        link.host = entry->address;
        link.password = entry->password;
    }
    link.port = settings::Ports::fromSettings().inventory;
    link.codec = net::FrameCodec(net::makeVersionTag(db::dataSuffix()));
    return link;
}

// Both parameters are taken by value because they must outlast the caller's scope: a step that is
// a lambda coroutine reads its captures from this copy until it finishes.
QCoro::Task<> runHookLogged(QString name, ArrivalStep step)
{
    try {
        co_await step();
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Calendar arrival step %1 failed: %2")
                                    .arg(name, QString::fromLocal8Bit(error.what()));
    }
}

} // namespace

void setCalendarArrivalStep(const QString &name, ArrivalStep step)
{
    if (step)
        hooks().steps[name] = std::move(step);
    else
        hooks().steps.erase(name);
}

ArrivalStep calendarArrivalStep(const QString &name)
{
    const auto found = hooks().steps.find(name);
    if (found == hooks().steps.end())
        return {};
    // The wrapper holds its own copy of the step, so replacing or erasing the entry later does not
    // disturb a wrapper already handed out.
    return [name, step = found->second] { return runHookLogged(name, step); };
}

void setArrivalPriceListCreator(schema::TableMakerByName creator)
{
    hooks().priceListCreator = std::move(creator);
}

const schema::TableMakerByName &arrivalPriceListCreator()
{
    return hooks().priceListCreator;
}

void setArrivalPrincipalCodeLookUp(schema::PrincipalCodeLookUp lookUp)
{
    hooks().principalCode = std::move(lookUp);
}

schema::PrincipalCodeLookUp arrivalPrincipalCodeLookUp()
{
    if (hooks().principalCode)
        return hooks().principalCode;
    // The address and password are read at each look-up, not when the function is fetched, so a
    // module map stored in between takes effect.
    return [](QString itemCode) { return FindProductPrincipalCode(inventoryLink(), std::move(itemCode)); };
}

void setArrivalIndexBuildLimit(IndexBuildLimit limit)
{
    hooks().indexBuildLimit = std::move(limit);
}

QDeadlineTimer arrivalIndexBuildDeadline()
{
    if (hooks().indexBuildLimit)
        return hooks().indexBuildLimit();
    return QDeadlineTimer(QDeadlineTimer::Forever);
}

void clearCalendarArrivalHooks()
{
    hooks() = Hooks{};
}

} // namespace cc::calendar
