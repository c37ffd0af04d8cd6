/*
 * Answers the texts of one connection from a small state kept on that connection: a log-in writes
 * loggedIn, and the map request reads it before starting an exchange. The acknowledgement of a
 * list arrives as a command of its own and reaches the running exchange through the connection's
 * kMapAcknowledgement flag.
 */
#include "calendar/service/MasterCalendarCommands.h"

#include "calendar/service/CalendarLoginAnswer.h"
#include "calendar/CalendarWireTexts.h"
#include "calendar/service/ConnectionMapSender.h"
#include "calendar/service/LoginRequest.h"

#include "net/Delivery.h"

namespace cc::calendar {

namespace {

using net::ConnectionPtr;

QCoro::Task<> logIn(ConnectionPtr connection, ServiceRequest request)
{
    CalendarConnectionState &state = connection->state<CalendarConnectionState>();
    // Cleared before the first suspension, so a map request handled while the verdict is pending
    // is refused, even after an earlier accepted log-in.
    state.loggedIn = false;
    const LoginAnswer answer = co_await answerCalendarLogin(request);
    state.loggedIn = answer.accepted;
    co_await net::singleSend(connection, answer.reply);
}

} // namespace

QCoro::Task<> acknowledgeMapList(ConnectionPtr connection, QString)
{
    connection->setFlag(kMapAcknowledgement, net::FlagValue::Done);
    co_return;
}

QCoro::Task<> logInRequest(ConnectionPtr connection, QString text)
{
    co_await logIn(connection, readServiceRequest(text));
}

QCoro::Task<> sendModuleMap(ConnectionPtr connection, QString)
{
    CalendarConnectionState &state = connection->state<CalendarConnectionState>();
    if (!state.loggedIn) {
        co_await net::singleSend(connection, wire::kIdentityRefused.toString());
        co_return;
    }
    if (state.sendingMap)
        co_return;
    // Set before the co_await, so a second request during the exchange returns above without a
    // reply.
    state.sendingMap = true;
    co_await SendConnectionMap(connection);
    connection->state<CalendarConnectionState>().sendingMap = false;
}

QCoro::Task<> answerOtherText(ConnectionPtr connection, QString text)
{
    const ServiceRequest request = readServiceRequest(text);
    if (request.isLogin())
        co_await logIn(connection, request);
}

} // namespace cc::calendar
