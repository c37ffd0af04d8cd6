/*
 * Turns signals of the listeners and services into the caption, highlight and note of ten panels
 * held in one array. After construction every change goes through show(), which emits panelChanged
 * only for a real difference, so a view can redraw just the panel named. Connection counts arrive
 * by statusChanged, while the label to the left of a count follows the outcome of listening. The
 * received-message total is kept in the shared start values; the panel holds only its text.
 */
#include "startup/StatusRow.h"

#include "net/Service.h"
#include "platform/text/Numbers.h"
#include "platform/text/Regional.h"
#include "startup/ServiceListeners.h"
#include "startup/StartValues.h"

namespace cc::startup {

namespace {

constexpr double kCounterLimit = 999999999;

// Panel -> caption at design and place.
struct Design {
    const char *caption;
    PanelPlace place;
};

constexpr std::array<Design, kStatusPanels> kDesign{{
    {"DS Connection", {3240, 1215}},
    {"0", {4560, 495}},
    {"TN Connection", {5280, 1215}},
    {"0", {6600, 495}},
    {"TR Connection", {7320, 1215}},
    {"0", {8640, 495}},
    {"CC Accessed", {120, 1575}},
    {"0", {1800, 1215}},
    {"Info-Center Connection", {9240, 1815}},
    {"0", {11160, 570}},
}};

// "DS Connection" -> "DS Port Failed", "Info-Center Connection" -> "Info-Center Port Failed"
QString portCaption(int panel, const char *state)
{
    // Only for label panels: the last ten characters are cut unread, so "TR Connection" leaves "TR
    // " with its blank, while a count panel's "0" would lose its whole text.
    QString caption = QLatin1String(kDesign[static_cast<size_t>(panel)].caption);
    caption.chop(int(qstrlen("Connection")));
    return caption + QStringLiteral("Port ") + QLatin1String(state);
}

// A note as a sentence of its own, with the way out.
QString refreshNote(const QString &what)
{
    QString note = what + QStringLiteral(". Refresh (F5) tries again.");
    note[0] = note[0].toUpper();
    return note;
}

} // namespace

int serviceLabelPanel(net::Family kind)
{
    switch (kind) {
    case net::Family::ClientModule: return kServiceLabelPanels[0];
    case net::Family::UserId: return kServiceLabelPanels[1];
    case net::Family::Transaction: return kServiceLabelPanels[2];
    case net::Family::MasterCalendar: return kServiceLabelPanels[3];
    case net::Family::Link: break;
    }
    // Callers must test for -1 before using the result as an index.
    return -1;
}

PanelPlace statusPanelPlace(int panel)
{
    return kDesign[static_cast<size_t>(panel)].place;
}

double nextReceivedCount(double counter)
{
    const double next = counter + 1;
    // 999999998 still goes to 999999999; the arrival after that gives 0, not 1.
    return next > kCounterLimit ? 0 : next;
}

StatusRow::StatusRow(ServiceListeners &listeners, QObject *parent)
    : QObject(parent)
{
    // Written directly, not through show(): nobody can be connected to panelChanged yet.
    for (int i = 0; i < kStatusPanels; ++i)
        panels_[static_cast<size_t>(i)].caption = QLatin1String(kDesign[static_cast<size_t>(i)].caption);
    follow(listeners.service(net::Family::ClientModule), 1);
    follow(listeners.service(net::Family::UserId), 3);
    follow(listeners.service(net::Family::Transaction), 5);
    connect(&listeners, &ServiceListeners::messageArrived, this, &StatusRow::countReceivedMessage);
    connect(&listeners.service(net::Family::ClientModule), &net::Service::sendCompleted, this,
            [this] { setCounterHighlighted(false); });
    connect(&listeners.service(net::Family::ClientModule), &net::Service::counterHighlightRequested, this,
            [this] { setCounterHighlighted(true); });
    followListening(listeners);
}

QString StatusRow::portFailedCaption(int panel)
{
    return portCaption(panel, "Failed");
}

QString StatusRow::portClosedCaption(int panel)
{
    return portCaption(panel, "Closed");
}

void StatusRow::followListening(ServiceListeners &listeners)
{
    connect(&listeners, &ServiceListeners::listenFailed, this,
            [this](net::Family kind, quint16 port, const QString &error) {
                const int label = serviceLabelPanel(kind);
                // A Link failure has no label here, and -1 would index outside the panel array.
                if (label >= 0)
                    show(label, portFailedCaption(label), true, refreshNote(cannotListenText(kind, port, error)));
            });
    connect(&listeners, &ServiceListeners::listenSkipped, this, [this](net::Family kind, quint16 port) {
        const int label = serviceLabelPanel(kind);
        if (label >= 0)
            show(label, portClosedCaption(label), true, refreshNote(notTriedText(kind, port)));
    });
    connect(&listeners, &ServiceListeners::waitingChanged, this, [this](net::Family kind, bool waiting) {
        const int label = serviceLabelPanel(kind);
        // Only the end of waiting restores the design caption, and the omitted note clears the old
        // reason. A change to waiting leaves the failed or closed text standing.
        if (label >= 0 && !waiting)
            show(label, QLatin1String(kDesign[static_cast<size_t>(label)].caption), false);
    });
}

void StatusRow::follow(net::Service &service, int panel)
{
    connect(&service, &net::Service::statusChanged, this,
            [this, panel](int count, bool highlighted) { show(panel, text::str(count), highlighted); });
}

void StatusRow::attachMasterCalendar(net::Service &service)
{
    // The follower of the previous service goes with its connections.
    delete masterCalendarFollower_.data();
    // Owns both connections to the current service, so deleting it stops a replaced service from
    // writing to panel 9 or counting twice.
    masterCalendarFollower_ = new QObject(this);
    // When the service goes first, the follower goes too and the QPointer becomes null, which the
    // next delete accepts.
    connect(&service, &QObject::destroyed, masterCalendarFollower_.data(), &QObject::deleteLater);
    // The highlight is dropped: panel 9 shows the count in the plain colour.
    connect(&service, &net::Service::statusChanged, masterCalendarFollower_.data(),
            [this](int count, bool) { show(kMasterCalendarPanel, text::str(count), false); });
    connect(&service, &net::Service::messageArrived, masterCalendarFollower_.data(),
            [this] { countReceivedMessage(); });
}

void StatusRow::countReceivedMessage()
{
    double &counter = startValues().receivedMessageCounter;
    counter = nextReceivedCount(counter);
    // Passes the present highlight on, so an arrival during a sending doesn't end the dark red.
    show(kCounterPanel, text::countText(counter), panel(kCounterPanel).highlighted);
}

void StatusRow::setCounterHighlighted(bool highlighted)
{
    show(kCounterPanel, panel(kCounterPanel).caption, highlighted);
}

void StatusRow::show(int index, const QString &caption, bool highlighted, const QString &note)
{
    Panel &p = panels_[static_cast<size_t>(index)];
    if (p.caption == caption && p.highlighted == highlighted && p.note == note)
        return;
    // Stored before the signal, so a slot that reads panel(index) finds the new values.
    p.caption = caption;
    p.highlighted = highlighted;
    p.note = note;
    Q_EMIT panelChanged(index);
}

} // namespace cc::startup
