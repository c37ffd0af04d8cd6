// The three services of the main window, each a socket family that serves with
// the dispatch table the composition root made (ServiceComposition.h): the
// user-ID service (`ServerWinsockInventory`, 21740), the transaction service
// (`ServerWinsockInventoryTRN`, 21746) and the client-module service
// (`DepoSock`, 21741); the ports come from the settings.
// The user-ID and client-module services take requests whose password field
// holds the link password of module 4 of the module map, the transaction
// service that of module 1. Every handler passes the request gate, which the
// close-all closes while the database files are closed. A listener that
// cannot take its port (at the load, or when it listens again after an
// import or export window or the close-all) waits for Refresh and says so
// (listenFailed), for the status row and the unattended start to show; so do
// the services the load's listening skipped after it (listenSkipped).
// Once the main window goes, the listeners stop for good: whatever asks them
// later (a window that closes because the program ends) re-opens nothing.
#pragma once

#include "net/Family.h"
#include "net/Service.h"
#include "platform/settings/Settings.h"
#include "startup/RequestGate.h"
#include "startup/ServiceComposition.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

namespace cc::calendar {
class MasterCalendarService;
}

namespace cc::startup {

// The services in the order the main window's load opens them.
inline constexpr std::array<net::Family, 3> kListeningOrder{net::Family::UserId, net::Family::Transaction,
                                                            net::Family::ClientModule};

// The place of a service in that order.
std::size_t listeningIndex(net::Family family);

// The module whose link password opens a service.
int passwordModuleOf(net::Family kind);

// Whether the password field of a request opens a service: the field, blanks
// trimmed, equals the module's link password. Letter case counts; a module
// without a link password opens to nobody.
bool linkPasswordOpens(net::Family kind, QStringView passwordField);

// What a listener that could not take its port tells: "the transaction
// service cannot listen on port 21746 (<the system's reason>)".
QString cannotListenText(net::Family kind, quint16 port, const QString &error);

// What a service the load's listening skipped tells: "the client-module
// service does not listen on port 21741: a port before it could not be taken".
QString notTriedText(net::Family kind, quint16 port);

class ServiceListeners : public QObject {
    Q_OBJECT

public:
    // "@@CloseAndRefreshAllDatabasesNow@@" passes the gate unheld: it is the
    // command that closes it.
    explicit ServiceListeners(ServiceTables tables, QObject *parent = nullptr);
    ~ServiceListeners() override;

    net::Service &service(net::Family kind) { return *services_[listeningIndex(kind)]; }
    const net::Service &service(net::Family kind) const { return *services_[listeningIndex(kind)]; }
    const ServiceTables &tables() const { return tables_; }
    RequestGate &gate() { return *gate_; }

    // Listens on the port of the settings (closing the listener first when it
    // listens); false when the port cannot be taken or the listeners retired.
    bool listen(net::Family kind, const settings::Ports &ports);
    // The load's listening: the three services in the listening order on the
    // ports of the settings. The first that cannot take its port ends it; it
    // and the services after it wait for Refresh. False when one failed.
    bool listenInOrder(const settings::Ports &ports);
    bool isListening(net::Family kind) const { return service(kind).isListening(); }
    // Closes the listener; the connections queued for it are taken in first
    // and stay open, as the others do (net::Service::stopListening).
    void closeListener(net::Family kind) { service(kind).stopListening(); }
    // Listens again on the port of its last listen; false when it never
    // listened, the port cannot be taken or the listeners retired.
    bool listenAgain(net::Family kind);

    // The import windows: no new connection while they are open (connections
    // accepted earlier go on being served), then the client-module, user-ID
    // and transaction services listen again, each failure passed over.
    void closeAllListeners();
    void listenAllAgain();

    // The same two for a window that keeps them: each does nothing once these
    // listeners are gone or have stopped for good, so a window that outlives
    // them (it goes after the main window's logic, or its work holds it on)
    // touches nothing.
    struct WindowListening {
        std::function<void()> close;
        std::function<void()> listenAgain;
    };
    WindowListening forWindow();

    // Stops for good, as the main window goes: every listener closes (the
    // connections queued for it are not taken in), none waits any more
    // (silently: the window is going), and none listens again whoever asks.
    void retire();

    // The master calendar service's requests pass the same gate; its listener
    // is followed here like the three others (each load makes a new one).
    void guardMasterCalendar(calendar::MasterCalendarService &service);
    // Listens again on the master calendar port; false when there is no
    // service, the port cannot be taken or the listeners retired.
    bool listenMasterCalendarAgain();

    // A listener that could not take its port waits for Refresh, which tries
    // it again: one whose listen or listen again failed, and the services the
    // load's listening skipped after it. Any family, the master calendar's too.
    bool isWaiting(net::Family kind) const { return waiting_[waitingIndex(kind)]; }
    bool anyWaiting() const;
    // Stops waiting without a listen: the services are not to listen (no
    // calendar position).
    void forgetWaiting();
    // Each waiting listener listens again, the master calendar's first, then
    // the client-module, user-ID and transaction services; each failure
    // passed over. True when none waits any more.
    bool listenWaitingAgain();

    // Set by the close-all once everything is closed, cleared by the restart
    // of the listeners; the back-up and restore window asks it.
    bool closedForMaintenance() const { return closedForMaintenance_; }
    void setClosedForMaintenance(bool closed) { closedForMaintenance_ = closed; }

Q_SIGNALS:
    void messageArrived();
    // A listener could not take its port (each failed try); `error` is the
    // system's reason.
    void listenFailed(cc::net::Family kind, quint16 port, const QString &error);
    // The load's listening stopped at a failure before this service, which
    // was not tried, does not listen and waits for Refresh.
    void listenSkipped(cc::net::Family kind, quint16 port);
    // A listener began or stopped waiting.
    void waitingChanged(cc::net::Family kind, bool waiting);

private:
    static std::size_t waitingIndex(net::Family kind);
    // The end of a try to listen: failed, it waits and says so; else it waits no more.
    bool tried(net::Family kind, net::Service &service, quint16 port, bool listening);
    void setWaiting(net::Family kind, bool waiting);

    ServiceTables tables_;
    std::shared_ptr<RequestGate> gate_;
    std::array<std::unique_ptr<net::Service>, 3> services_;
    std::array<quint16, 3> ports_{};
    QPointer<calendar::MasterCalendarService> masterCalendar_;
    // The three services in the listening order, then the master calendar's.
    std::array<bool, 4> waiting_{};
    bool closedForMaintenance_ = false;
    bool retired_ = false;
};

} // namespace cc::startup
