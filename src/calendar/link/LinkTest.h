// The link tests ("Ping") of the calendar window.
//
// A module of the map is tested at its user-account and monitoring service:
// the request "@@TESTTCPIP@@" followed by the module's link password (the same
// password travels in the request's password field) is answered "@@OK@@" when
// the module takes the password, else "@@WrongPassword@@". The info-center of
// the set-up frame is tested by connecting to its master calendar service,
// the port its module's link uses; nothing is sent there, and no password
// goes to any other port.
//
// Every test is a coroutine bounded by its time-out (settings [LinkTest]
// ModuleTimeoutMs, 6000, and InfoCenterTimeoutMs, 1000); each has a
// connection of its own, so tests may run side by side.
#pragma once

#include "calendar/editing/ModuleMapEditor.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>

namespace cc::calendar {

inline const QString kLinkTestCommand = QStringLiteral("@@TESTTCPIP@@");
inline const QString kLinkTestGood = QStringLiteral("@@OK@@");

enum class LinkTestResult {
    Good,           // "@@OK@@"
    WrongPassword,  // any other answer
    Bad,            // no connection, an error, or no answer in time
    WrongVersion,   // the module speaks another version
};

// "Good", "PWD ?" or "Bad ?" (a module of another version is "Bad ?").
QString linkTestResultText(LinkTestResult result);

// The port a module is tested on: the setting [Ports] Ping<k>, by default the
// module's port of the module list (module 4, this module: the user-ID
// service port of the settings). 0 for a number that is no module.
quint16 linkTestPort(int module);
// The port of the info-center's master calendar service: the link port of its module.
quint16 infoCenterServicePort(int module);

std::chrono::milliseconds moduleLinkTimeout();
std::chrono::milliseconds infoCenterLinkTimeout();

// One module's test against `address`:`port` with the link password (trimmed).
QCoro::Task<LinkTestResult> testModuleLink(QString address, quint16 port, QString password,
                                           std::chrono::milliseconds timeout);

// A row of the map frame: "You must enter TCP/IP before Pinging..." for an
// empty address (the result is then empty: the row keeps what it shows), a box
// with "Wrong Version !" for a module of another version, and the row's result
// text.
QCoro::Task<QString> testModuleMapRow(int module, ModuleMapEntry entry);

// The info-center's test: true when its service accepts a connection in time.
QCoro::Task<bool> testInfoCenterLink(QString address, int module);

} // namespace cc::calendar
