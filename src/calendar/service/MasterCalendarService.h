// The master calendar service: the modules of the installation log in on its
// port (21748 by default, the setting Ports/MasterCalendar) and get the
// calendar position of the working date, then the module map, the registered
// work-stations and the calendar block.
//
// Start-up loads it (and with it the program's calendar values) with the
// dispatch table its composition root made,
//     switch (co_await cc::calendar::startMasterCalendarService(table)) { ... }
// SetupUnreadable and PortTaken have shown their boxes and mean the program
// ends; a second call loads it afresh (new working date, new listener), as
// every load of the main window does. The close-all step before maintenance
// calls masterCalendarService()->service().stopListening() and the restart of
// the listeners masterCalendarService()->listenAgain().
#pragma once

#include "net/Service.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

namespace cc::calendar {

inline constexpr auto kPortTakenText = "Address is in used by someone. Unable to continue.";

class MasterCalendarService : public QObject {
    Q_OBJECT

public:
    // `table`: the service's dispatch table with the calendar's handlers.
    explicit MasterCalendarService(net::DispatchTablePtr table, QObject *parent = nullptr);

    // Listens on the port (a test may pass 0 for any free port).
    bool listen(quint16 port, const QHostAddress &address = QHostAddress::Any);
    // Listens again on the port of the last listen.
    bool listenAgain();

    net::Service &service() { return service_; }
    quint16 port() const { return service_.port(); }
    // The port listenAgain() takes, also while the service does not listen.
    quint16 listenPort() const { return port_ ? port_ : service_.port(); }

    // While this computer is its own info-center (module 4, whose address is
    // the info-center's, once the info-center link has stored the module map)
    // the program's date is held on the working date. Runs every 250 ms.
    static void holdWorkingDate();

private:
    net::Service service_;
    QTimer dateHold_;
    quint16 port_ = 0;
    QHostAddress address_;
};

enum class MasterCalendarStart {
    Listening,
    SetupUnreadable,  // ComputerSetup of MainZOTA could not be read
    PortTaken,        // the port could not be taken
};

// The load of the service: the calendar values (loadCalendarValues()), then a
// new service listening on the port of the settings, or on the port given. Its
// boxes are awaited.
[[nodiscard]] QCoro::Task<MasterCalendarStart> startMasterCalendarService(net::DispatchTablePtr table);
[[nodiscard]] QCoro::Task<MasterCalendarStart> startMasterCalendarService(net::DispatchTablePtr table, quint16 port,
                                                                        QHostAddress address = QHostAddress::Any);

// The running service, or nullptr.
MasterCalendarService *masterCalendarService();

// Closes the service and its connections.
void stopMasterCalendarService();

} // namespace cc::calendar
