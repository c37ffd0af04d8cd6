// The handlers of the master calendar service's commands: the acknowledgement
// of a list, the log-ins, the module map request and any other text.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::calendar {

// What the service keeps for one connection.
struct CalendarConnectionState {
    bool loggedIn = false;         // the last log-in on it was answered "@ACCEPTED@"
    bool sendingMap = false;       // a module map exchange is running on it
};

// "@@InfoCenterAccepted@@": the module map's sender goes on with the next list.
QCoro::Task<> acknowledgeMapList(net::ConnectionPtr connection, QString text);
// "(GETCALENDERINFO)" and "(SERVERINVENTORY)": a log-in, answered with its verdict.
// Every log-in starts afresh: a refused one leaves the connection logged out.
QCoro::Task<> logInRequest(net::ConnectionPtr connection, QString text);
// "@@GETCONNECTIONMAP@@": the module map, only to a connection whose log-in was
// accepted, one exchange at a time.
QCoro::Task<> sendModuleMap(net::ConnectionPtr connection, QString text);
// Any other text: a log-in in another form, else no reply.
QCoro::Task<> answerOtherText(net::ConnectionPtr connection, QString text);

} // namespace cc::calendar
