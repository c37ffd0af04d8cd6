#include "startup/ServiceListeners.h"

#include "calendar/year/CalendarState.h"
#include "calendar/service/MasterCalendarService.h"
#include "clientsvc/ClientModuleDispatch.h"
#include "db/DatabaseFiles.h"
#include "db/ServicesGate.h"
#include "platform/text/Padding.h"

namespace cc::startup {

namespace {

constexpr int kOwnModule = 4;       // the calls-cycle module
constexpr int kInventoryModule = 1;

} // namespace

std::size_t listeningIndex(net::Family family)
{
    for (std::size_t i = 0; i < kListeningOrder.size(); ++i)
        if (kListeningOrder[i] == family)
            return i;
    return 0;
}

int passwordModuleOf(net::Family kind)
{
    return kind == net::Family::Transaction ? kInventoryModule : kOwnModule;
}

bool linkPasswordOpens(net::Family kind, QStringView passwordField)
{
    return calendar::calendarState().links.linkPasswordMatches(passwordModuleOf(kind),
                                                               text::trimBlanksView(passwordField));
}

ServiceListeners::ServiceListeners(ServiceTables tables, QObject *parent)
    : QObject(parent)
    , tables_(std::move(tables))
    , gate_(RequestGate::create(holdLimitFromSettings()))
{
    const net::FrameCodec codec(net::makeVersionTag(db::dataSuffix()));
    for (net::Family kind : kListeningOrder) {
        auto service = std::make_unique<net::Service>(kind, codec, QString());
        service->setPasswordCheck([kind](QStringView field) { return linkPasswordOpens(kind, field); });
        service->setGiveUpAfter(net::giveUpFromSettings());
        service->setDispatchTable(
            gate_->guarded(*tables_.of(kind), {clientsvc::kCloseAndRefreshAllDatabasesNow.toString()}));
        connect(service.get(), &net::Service::messageArrived, this, &ServiceListeners::messageArrived);
        services_[listeningIndex(kind)] = std::move(service);
    }
    db::setServicesClosedQuery([this] { return closedForMaintenance_; });
}

ServiceListeners::~ServiceListeners()
{
    db::setServicesClosedQuery({});
    // Requests held at the gate end unserved: their connections go with the services.
    gate_->dismiss();
}

bool ServiceListeners::listen(net::Family kind, const settings::Ports &ports)
{
    net::Service &s = service(kind);
    if (s.isListening())
        s.stopListening();
    const quint16 port = net::listeningPort(kind, ports);
    ports_[listeningIndex(kind)] = port;
    return s.listen(port);
}

bool ServiceListeners::listenAgain(net::Family kind)
{
    const quint16 port = ports_[listeningIndex(kind)];
    if (port == 0)
        return false;
    return service(kind).listen(port);
}

void ServiceListeners::closeAllListeners()
{
    for (net::Family kind : kListeningOrder)
        closeListener(kind);
}

void ServiceListeners::listenAllAgain()
{
    for (net::Family kind : {net::Family::ClientModule, net::Family::UserId, net::Family::Transaction})
        listenAgain(kind);
}

void ServiceListeners::guardMasterCalendar(calendar::MasterCalendarService &master)
{
    master.service().setDispatchTable(gate_->guarded(*tables_.masterCalendar));
}

} // namespace cc::startup
