#include "startup/ServiceListeners.h"

#include "calendar/CalendarState.h"
#include "calendar/MasterCalendarCommands.h"
#include "calendar/MasterCalendarService.h"
#include "clientsvc/ClientModuleTable.h"
#include "db/DatabaseFiles.h"
#include "db/ServicesGate.h"
#include "trnsvc/InstallationServices.h"
#include "trnsvc/TransactionTable.h"
#include "useridsvc/UserIdTable.h"
#include "platform/text/Padding.h"

namespace cc::startup {

namespace {

constexpr int kOwnModule = 4;       // the calls-cycle module
constexpr int kInventoryModule = 1;

QDate workingDate()
{
    return calendar::calendarState().workingDate;
}

QString linkPassword(int module)
{
    const calendar::ModuleLink *link = calendar::calendarState().links.entry(module);
    return link ? link->password : QString();
}

net::Family familyOf(ServiceKind kind)
{
    switch (kind) {
    case ServiceKind::UserId: return net::Family::UserId;
    case ServiceKind::Transaction: return net::Family::Transaction;
    case ServiceKind::ClientModule: return net::Family::ClientModule;
    }
    return net::Family::UserId;
}

net::DispatchTablePtr tableOf(ServiceKind kind, const net::CommandHandler &closeAndRefresh)
{
    switch (kind) {
    case ServiceKind::UserId: {
        useridsvc::UserIdServices services;
        services.linkPassword = [] { return linkPassword(kOwnModule); };
        services.workingDate = workingDate;
        return useridsvc::buildUserIdTable(std::move(services));
    }
    case ServiceKind::Transaction:
        return trnsvc::buildTransactionTable(trnsvc::InstallationTransactionServices(workingDate));
    case ServiceKind::ClientModule: {
        auto table = clientsvc::buildClientModuleTable();
        table->setHandler(clientsvc::kCloseAndRefreshAllDatabasesNow, closeAndRefresh);
        return table;
    }
    }
    return {};
}

} // namespace

int passwordModuleOf(ServiceKind kind)
{
    return kind == ServiceKind::Transaction ? kInventoryModule : kOwnModule;
}

bool linkPasswordOpens(ServiceKind kind, QStringView passwordField)
{
    return calendar::calendarState().links.linkPasswordMatches(passwordModuleOf(kind), text::trimBlanks(passwordField));
}

ServiceListeners::ServiceListeners(net::CommandHandler closeAndRefresh, QObject *parent)
    : QObject(parent)
    , m_gate(RequestGate::create(holdLimitFromSettings()))
{
    const net::FrameCodec codec(net::MakeVersionTag(db::dataSuffix()));
    for (ServiceKind kind : kListeningOrder) {
        auto service = std::make_unique<net::Service>(familyOf(kind), codec, QString());
        service->setPasswordCheck([kind](QStringView field) { return linkPasswordOpens(kind, field); });
        service->setGiveUpAfter(net::giveUpFromSettings());
        service->setDispatchTable(
            m_gate->guarded(*tableOf(kind, closeAndRefresh), {clientsvc::kCloseAndRefreshAllDatabasesNow}));
        connect(service.get(), &net::Service::messageArrived, this, &ServiceListeners::messageArrived);
        m_services[static_cast<size_t>(kind)] = std::move(service);
    }
    db::setServicesClosedQuery([this] { return m_closedForMaintenance; });
}

ServiceListeners::~ServiceListeners()
{
    db::setServicesClosedQuery({});
    // Requests held at the gate end unserved: their connections go with the services.
    m_gate->dismiss();
}

bool ServiceListeners::listen(ServiceKind kind, const settings::Ports &ports)
{
    net::Service &s = service(kind);
    if (s.isListening())
        s.stopListening();
    const quint16 port = net::listeningPort(familyOf(kind), ports);
    m_ports[static_cast<size_t>(kind)] = port;
    return s.listen(port);
}

bool ServiceListeners::listenAgain(ServiceKind kind)
{
    const quint16 port = m_ports[static_cast<size_t>(kind)];
    if (port == 0)
        return false;
    return service(kind).listen(port);
}

void ServiceListeners::guardMasterCalendar(calendar::MasterCalendarService &master)
{
    master.service().setDispatchTable(m_gate->guarded(*calendar::masterCalendarCommandTable()));
}

} // namespace cc::startup
