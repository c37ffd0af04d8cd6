// The status row of the main window: ten panels, left to right SSPanel4(6),
// (7), (0), (1), (2), (3), (4), (5), (8), (9). Panel 7
// shows the received-message counter, panels 1, 3 and 5 the connections in
// use of the client-module, user-ID and transaction services, panel 9 the
// clients of the master calendar service. A count panel turns dark red when a
// connection is accepted and back when a close leaves no connection. The
// labels keep their captions, but for a service that cannot take its port:
// its label panel then says so in dark red ("TR Port Failed", the reason as
// the panel's note) until the service listens or is no longer to listen. So
// does each service the load's listening skipped after that failure ("DS Port
// Closed", its port in the note): every service that does not listen and
// waits for Refresh shows.
#pragma once

#include "net/Family.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

namespace cc::net {
class Service;
}

namespace cc::startup {

class ServiceListeners;

inline constexpr int kStatusPanels = 10;
inline constexpr int kCounterPanel = 7;
inline constexpr int kMasterCalendarPanel = 9;
// The panels from left to right.
inline constexpr std::array<int, kStatusPanels> kStatusRowOrder{6, 7, 0, 1, 2, 3, 4, 5, 8, 9};

// The label panels of the client-module, user-ID, transaction and master
// calendar services, left of their counts; -1 for another family.
inline constexpr std::array<int, 4> kServiceLabelPanels{0, 2, 4, 8};
int serviceLabelPanel(net::Family kind);

// Place of a panel: left and width in 1/1440 inch (top 1000, height 255).
struct PanelPlace {
    int left;
    int width;
};
PanelPlace statusPanelPlace(int panel);

// The counter after one more arrival: beyond 999999999 it starts at 0 again.
double nextReceivedCount(double counter);

class StatusRow : public QObject {
    Q_OBJECT

public:
    struct Panel {
        QString caption;
        bool highlighted = false;  // dark red (192, 0, 0); else the button face
        QString note;              // shown as the panel's tool tip
    };

    // The caption of a service's label panel while its port cannot be taken.
    static QString portFailedCaption(int panel);
    // The caption while the service was not tried, a port before it having failed.
    static QString portClosedCaption(int panel);

    explicit StatusRow(ServiceListeners &listeners, QObject *parent = nullptr);

    const Panel &panel(int index) const { return panels_[static_cast<size_t>(index)]; }

    // Panel 9 follows this master calendar service (each load starts a new one);
    // its arrivals count as received messages too.
    void attachMasterCalendar(net::Service &service);

    // `CountReceivedMessage`: one more arrival on a service's connection.
    void countReceivedMessage();
    // Panel 7 turns dark red while the client-module service sends a listing.
    void setCounterHighlighted(bool highlighted);

Q_SIGNALS:
    void panelChanged(int index);

private:
    void follow(net::Service &service, int panel);
    void followListening(ServiceListeners &listeners);
    void show(int panel, const QString &caption, bool highlighted, const QString &note = {});

    std::array<Panel, kStatusPanels> panels_;
    QPointer<QObject> masterCalendarFollower_;
};

} // namespace cc::startup
