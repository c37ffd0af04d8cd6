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

} // namespace

PanelPlace statusPanelPlace(int panel)
{
    return kDesign[static_cast<size_t>(panel)].place;
}

double nextReceivedCount(double counter)
{
    const double next = counter + 1;
    return next > kCounterLimit ? 0 : next;
}

StatusRow::StatusRow(ServiceListeners &listeners, QObject *parent)
    : QObject(parent)
{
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
    masterCalendarFollower_ = new QObject(this);
    connect(&service, &QObject::destroyed, masterCalendarFollower_.data(), &QObject::deleteLater);
    connect(&service, &net::Service::statusChanged, masterCalendarFollower_.data(),
            [this](int count, bool) { show(kMasterCalendarPanel, text::str(count), false); });
    connect(&service, &net::Service::messageArrived, masterCalendarFollower_.data(),
            [this] { countReceivedMessage(); });
}

void StatusRow::countReceivedMessage()
{
    double &counter = startValues().receivedMessageCounter;
    counter = nextReceivedCount(counter);
    show(kCounterPanel, text::countText(counter), panel(kCounterPanel).highlighted);
}

void StatusRow::setCounterHighlighted(bool highlighted)
{
    show(kCounterPanel, panel(kCounterPanel).caption, highlighted);
}

void StatusRow::show(int index, const QString &caption, bool highlighted)
{
    Panel &p = panels_[static_cast<size_t>(index)];
    if (p.caption == caption && p.highlighted == highlighted)
        return;
    p.caption = caption;
    p.highlighted = highlighted;
    Q_EMIT panelChanged(index);
}

} // namespace cc::startup
