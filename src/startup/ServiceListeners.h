// The three services of the main window, each a socket family that serves with
// the dispatch table the composition root made (ServiceComposition.h): the
// user-ID service (`ServerWinsockInventory`, 21740), the transaction service
// (`ServerWinsockInventoryTRN`, 21746) and the client-module service
// (`DepoSock`, 21741); the ports come from the settings.
// The user-ID and client-module services take requests whose password field
// holds the link password of module 4 of the module map, the transaction
// service that of module 1. Every handler passes the request gate, which the
// close-all closes while the database files are closed.
#pragma once

#include "net/Family.h"
#include "net/Service.h"
#include "platform/settings/Settings.h"
#include "startup/RequestGate.h"
#include "startup/ServiceComposition.h"

#include <QObject>

#include <array>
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
    // listens); false when the port cannot be taken.
    bool listen(net::Family kind, const settings::Ports &ports);
    bool isListening(net::Family kind) const { return service(kind).isListening(); }
    void closeListener(net::Family kind) { service(kind).stopListening(); }
    // Listens again on the port of its last listen; false when it never
    // listened or the port cannot be taken.
    bool listenAgain(net::Family kind);

    // The import windows: no new connection while they are open (connections
    // accepted earlier go on being served), then the client-module, user-ID
    // and transaction services listen again, each failure passed over.
    void closeAllListeners();
    void listenAllAgain();

    // The master calendar service's requests pass the same gate.
    void guardMasterCalendar(calendar::MasterCalendarService &service);

    // Set by the close-all once everything is closed, cleared by the restart
    // of the listeners; the back-up and restore window asks it.
    bool closedForMaintenance() const { return closedForMaintenance_; }
    void setClosedForMaintenance(bool closed) { closedForMaintenance_ = closed; }

Q_SIGNALS:
    void messageArrived();

private:
    ServiceTables tables_;
    std::shared_ptr<RequestGate> gate_;
    std::array<std::unique_ptr<net::Service>, 3> services_;
    std::array<quint16, 3> ports_{};
    bool closedForMaintenance_ = false;
};

} // namespace cc::startup
