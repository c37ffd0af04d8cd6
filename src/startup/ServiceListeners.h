// The three services of the main window, each a socket family with its full
// command table: the user-ID service (`ServerWinsockInventory`, 21740), the
// transaction service (`ServerWinsockInventoryTRN`, 21746) and the
// client-module service (`DepoSock`, 21741); the ports come from the settings.
// The user-ID and client-module services take requests whose password field
// holds the link password of module 4 of the module map, the transaction
// service that of module 1. Every handler passes the request gate, which the
// close-all closes while the database files are closed.
#pragma once

#include "net/DispatchTable.h"
#include "net/Service.h"
#include "platform/settings/Settings.h"
#include "startup/RequestGate.h"

#include <QObject>

#include <array>
#include <memory>

namespace cc::calendar {
class MasterCalendarService;
}

namespace cc::startup {

// The services in the order the main window's load opens them.
enum class ServiceKind { UserId = 0, Transaction = 1, ClientModule = 2 };
inline constexpr std::array<ServiceKind, 3> kListeningOrder{ServiceKind::UserId, ServiceKind::Transaction,
                                                            ServiceKind::ClientModule};

// The module whose link password opens a service.
int passwordModuleOf(ServiceKind kind);

// Whether the password field of a request opens a service: the field, blanks
// trimmed, equals the module's link password. Letter case counts; a module
// without a link password opens to nobody.
bool linkPasswordOpens(ServiceKind kind, QStringView passwordField);

class ServiceListeners : public QObject {
    Q_OBJECT

public:
    // `closeAndRefresh` answers "@@CloseAndRefreshAllDatabasesNow@@" (it passes
    // the gate unheld: it is the command that closes it).
    explicit ServiceListeners(net::CommandHandler closeAndRefresh, QObject *parent = nullptr);
    ~ServiceListeners() override;

    net::Service &service(ServiceKind kind) { return *m_services[static_cast<size_t>(kind)]; }
    const net::Service &service(ServiceKind kind) const { return *m_services[static_cast<size_t>(kind)]; }
    RequestGate &gate() { return *m_gate; }

    // Listens on the port of the settings (closing the listener first when it
    // listens); false when the port cannot be taken.
    bool listen(ServiceKind kind, const settings::Ports &ports);
    bool isListening(ServiceKind kind) const { return service(kind).isListening(); }
    void closeListener(ServiceKind kind) { service(kind).stopListening(); }
    // Listens again on the port of its last listen; false when it never
    // listened or the port cannot be taken.
    bool listenAgain(ServiceKind kind);

    // The master calendar service's requests pass the same gate.
    void guardMasterCalendar(calendar::MasterCalendarService &service);

    // Set by the close-all once everything is closed, cleared by the restart
    // of the listeners; the back-up and restore window asks it.
    bool closedForMaintenance() const { return m_closedForMaintenance; }
    void setClosedForMaintenance(bool closed) { m_closedForMaintenance = closed; }

Q_SIGNALS:
    void messageArrived();

private:
    std::shared_ptr<RequestGate> m_gate;
    std::array<std::unique_ptr<net::Service>, 3> m_services;
    std::array<quint16, 3> m_ports{};
    bool m_closedForMaintenance = false;
};

} // namespace cc::startup
