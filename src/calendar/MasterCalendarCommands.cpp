/*
 * Builds the dispatch table that ties received texts to handlers, which share a
 * CalendarConnectionState on each connection. The log-in handlers set `loggedIn`, and sendMap
 * checks it before it sends anything. `sendingMap` is raised around the exchange, because the
 * handler suspends there and another request may arrive meanwhile.
 */
#include "calendar/MasterCalendarCommands.h"

#include "calendar/CalendarLoginAnswer.h"
#include "calendar/CalendarWireTexts.h"
#include "calendar/ConnectionMapSender.h"
#include "calendar/LoginRequest.h"

#include "net/Delivery.h"

namespace cc::calendar {

namespace {

using net::ConnectionPtr;

QCoro::Task<> acknowledge(ConnectionPtr connection, QString)
{
    connection->setFlag(kMapAcknowledgement, net::FlagValue::Done);
    co_return;
}

// Every log-in starts afresh: a refused one leaves the connection logged out.
QCoro::Task<> logIn(ConnectionPtr connection, ServiceRequest request)
{
    CalendarConnectionState &state = connection->state<CalendarConnectionState>();
    state.loggedIn = false;
    const LoginAnswer answer = co_await answerCalendarLogin(request);
    // Recorded before the reply goes out, so a map request sent on receipt of the reply already
    // finds the connection logged in.
    state.loggedIn = answer.accepted;
    co_await net::SingleSend(connection, answer.reply);
}

QCoro::Task<> logInCommand(ConnectionPtr connection, QString text)
{
    co_await logIn(connection, readServiceRequest(text));
}

// The module map goes only to a connection whose log-in was accepted, one
// exchange at a time.
QCoro::Task<> sendMap(ConnectionPtr connection, QString)
{
    CalendarConnectionState &state = connection->state<CalendarConnectionState>();
    if (!state.loggedIn) {
        co_await net::SingleSend(connection, wire::kIdentityRefused.toString());
        co_return;
    }
    // A repeated request during a running exchange is dropped without a reply.
    if (state.sendingMap)
        co_return;
    state.sendingMap = true;
    co_await SendConnectionMap(connection);
    connection->state<CalendarConnectionState>().sendingMap = false;
}

QCoro::Task<> otherText(ConnectionPtr connection, QString text)
{
    const ServiceRequest request = readServiceRequest(text);
    if (request.isLogin())
        co_await logIn(connection, request);
}

} // namespace

net::DispatchTablePtr masterCalendarCommandTable()
{
    auto table = std::make_shared<net::DispatchTable>();
    table->add(wire::kInfoCenterAccepted.toString(), 1, acknowledge);
    table->add(wire::kGetCalenderInfo.toString(), 33, logInCommand);
    table->add(wire::kServerInventory.toString(), 1, logInCommand);
    // Match::Whole lets a text with more around the map request fall through to the last entry,
    // which may read it as a log-in.
    table->add(net::CommandEntry{wire::kGetConnectionMap.toString(), 1, sendMap, net::Match::Whole});
    // Must stay last: entries are tested in order, and this one would take the texts meant for any
    // entry after it.
    table->add(QString(), 1, otherText);  // an empty command matches every text
    return table;
}

} // namespace cc::calendar
