/*
 * Runs the three services on their ports and keeps track of which listeners still have to be tried
 * again. The constructor gives each service its password check and a table that passes the gate.
 * The tries to listen end in tried(), which reports a failure and sets the waiting flag, so
 * listenWaitingAgain can go by the flags alone. A port has to be recorded by listen or
 * listenInOrder before listenAgain can use it. Once retire has run, the listening calls refuse,
 * since they test retired_ before they touch a service.
 */
#include "startup/ServiceListeners.h"

#include "calendar/year/CalendarState.h"
#include "calendar/service/MasterCalendarService.h"
#include "clientsvc/ClientModuleDispatch.h"
#include "db/DatabaseFiles.h"
#include "db/ServicesGate.h"
#include "platform/text/Padding.h"

#include <algorithm>

namespace cc::startup {

namespace {

constexpr int kOwnModule = 4;       // the calls-cycle module
constexpr int kInventoryModule = 1;

} // namespace

std::size_t listeningIndex(net::Family family)
{
    // A family outside the order gets 0, which is also the user-ID service's place. waitingIndex
    // therefore picks out the master calendar before it comes here.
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
    // The module map is read at each check, so a changed link password counts from the next
    // request on. Only the blanks of the field are trimmed here.
    return calendar::calendarState().links.linkPasswordMatches(passwordModuleOf(kind),
                                                               text::trimBlanksView(passwordField));
}

QString cannotListenText(net::Family kind, quint16 port, const QString &error)
{
    return QStringLiteral("the %1 service cannot listen on port %2 (%3)")
        .arg(QLatin1String(net::familyName(kind)))
        .arg(port)
        .arg(error);
}

QString notTriedText(net::Family kind, quint16 port)
{
    return QStringLiteral("the %1 service does not listen on port %2: a port before it could not be taken")
        .arg(QLatin1String(net::familyName(kind)))
        .arg(port);
}

ServiceListeners::ServiceListeners(ServiceTables tables, QObject *parent)
    : QObject(parent)
    , tables_(std::move(tables))
    , gate_(RequestGate::create(holdLimitFromSettings()))
{
    // One codec, made from the data suffix, serves the three services, so their frames carry the
    // same version tag.
    const net::FrameCodec codec(net::makeVersionTag(db::dataSuffix()));
    for (net::Family kind : kListeningOrder) {
        auto service = std::make_unique<net::Service>(kind, codec, QString());
        // The lambda captures the family by value: the loop variable is gone by the time a request
        // is checked.
        service->setPasswordCheck([kind](QStringView field) { return linkPasswordOpens(kind, field); });
        service->setGiveUpAfter(net::giveUpFromSettings());
        service->setDispatchTable(
            gate_->guarded(*tables_.of(kind), {clientsvc::kCloseAndRefreshAllDatabasesNow.toString()}));
        connect(service.get(), &net::Service::messageArrived, this, &ServiceListeners::messageArrived);
        services_[listeningIndex(kind)] = std::move(service);
    }
    // Closed while the close-all's files are closed and its gate holds the
    // requests (the window of a closing menu item may open the gate again).
    db::setServicesClosedQuery([this] { return closedForMaintenance_ && gate_->isClosed(); });
}

ServiceListeners::~ServiceListeners()
{
    // The query captured this object, so it is taken away before the members it reads are
    // destroyed.
    db::setServicesClosedQuery({});
    // Requests held at the gate end unserved: their connections go with the services.
    gate_->dismiss();
}

bool ServiceListeners::listen(net::Family kind, const settings::Ports &ports)
{
    if (retired_)
        return false;
    net::Service &s = service(kind);
    if (s.isListening())
        s.stopListening();
    const quint16 port = net::listeningPort(kind, ports);
    // Recorded before the try, so that a port that could not be taken is still known when
    // listenAgain tries it later.
    ports_[listeningIndex(kind)] = port;
    return tried(kind, s, port, s.listen(port));
}

bool ServiceListeners::listenInOrder(const settings::Ports &ports)
{
    // The ports are recorded for all three first, because a failure ends the loop below early. If
    // the transaction service fails at place 1, the client-module service at place 2 is never
    // tried, yet listenSkipped can name its port and listenAgain can use it.
    for (net::Family kind : kListeningOrder)
        ports_[listeningIndex(kind)] = net::listeningPort(kind, ports);
    for (std::size_t i = 0; i < kListeningOrder.size(); ++i) {
        if (listen(kListeningOrder[i], ports))
            continue;
        for (std::size_t skipped = i + 1; skipped < kListeningOrder.size(); ++skipped) {
            const net::Family kind = kListeningOrder[skipped];
            if (!isListening(kind))  // one that listens from before goes on listening
                Q_EMIT listenSkipped(kind, ports_[skipped]);
            setWaiting(kind, true);
        }
        return false;
    }
    return true;
}

bool ServiceListeners::listenAgain(net::Family kind)
{
    // Port 0 is the starting value of the array and means that no port has been recorded yet.
    const quint16 port = ports_[listeningIndex(kind)];
    if (port == 0 || retired_)
        return false;
    net::Service &s = service(kind);
    return tried(kind, s, port, s.listen(port));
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

ServiceListeners::WindowListening ServiceListeners::forWindow()
{
    // The pointer turns null when the listeners are destroyed, so the lambdas can be kept longer
    // than this object. Between retire and that moment, listenAgain refuses by itself.
    const QPointer<ServiceListeners> listeners(this);
    return {[listeners] {
                if (listeners)
                    listeners->closeAllListeners();
            },
            [listeners] {
                if (listeners)
                    listeners->listenAllAgain();
            }};
}

void ServiceListeners::retire()
{
    // Set before the listeners stop, so that a listen asked for from here on is already refused.
    retired_ = true;
    // The connections queued for the listeners are not taken in: the services go.
    for (net::Family kind : kListeningOrder)
        service(kind).stopListening(net::Service::Queued::Reset);
    // Cleared directly and not through setWaiting, which would emit waitingChanged for each flag
    // that falls.
    waiting_.fill(false);
}

void ServiceListeners::guardMasterCalendar(calendar::MasterCalendarService &master)
{
    // No command is named to pass through here, unlike for the three services in the constructor.
    master.service().setDispatchTable(gate_->guarded(*tables_.masterCalendar));
    masterCalendar_ = &master;
    // No try to listen is made here, so the flag is taken from the service's present state and no
    // listenFailed is emitted.
    setWaiting(net::Family::MasterCalendar, !master.service().isListening());
}

bool ServiceListeners::listenMasterCalendarAgain()
{
    // The pointer is also null once the service it followed has been destroyed.
    if (!masterCalendar_ || retired_)
        return false;
    const quint16 port = masterCalendar_->listenPort();
    return tried(net::Family::MasterCalendar, masterCalendar_->service(), port, masterCalendar_->listenAgain());
}

bool ServiceListeners::anyWaiting() const
{
    return std::find(waiting_.begin(), waiting_.end(), true) != waiting_.end();
}

void ServiceListeners::forgetWaiting()
{
    for (net::Family kind :
         {net::Family::MasterCalendar, net::Family::UserId, net::Family::Transaction, net::Family::ClientModule})
        setWaiting(kind, false);
}

bool ServiceListeners::listenWaitingAgain()
{
    // The results are not needed: tried() lowers the flag of a listener that succeeded, and the
    // flags still up give the answer at the end.
    if (isWaiting(net::Family::MasterCalendar))
        listenMasterCalendarAgain();
    for (net::Family kind : {net::Family::ClientModule, net::Family::UserId, net::Family::Transaction}) {
        if (isWaiting(kind))
            listenAgain(kind);
    }
    return !anyWaiting();
}

std::size_t ServiceListeners::waitingIndex(net::Family kind)
{
    // The master calendar takes the slot after the three services, index 3 of the four in
    // waiting_.
    return kind == net::Family::MasterCalendar ? kListeningOrder.size() : listeningIndex(kind);
}

bool ServiceListeners::tried(net::Family kind, net::Service &service, quint16 port, bool listening)
{
    // Emitted at every failed try, also when the listener was waiting already; waitingChanged
    // follows only when the flag really changes.
    if (!listening)
        Q_EMIT listenFailed(kind, port, service.listenError());
    setWaiting(kind, !listening);
    return listening;
}

void ServiceListeners::setWaiting(net::Family kind, bool waiting)
{
    bool &flag = waiting_[waitingIndex(kind)];
    if (flag == waiting)
        return;
    // Written before the signal, so that a slot asking isWaiting or anyWaiting sees the new state.
    flag = waiting;
    Q_EMIT waitingChanged(kind, waiting);
}

} // namespace cc::startup
