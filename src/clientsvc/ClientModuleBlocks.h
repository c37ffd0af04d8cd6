// The client-module dispatcher's own blocks: acknowledgement and stop texts, append
// prefixes, and the man-power hierarchy save with its follow-up.
#pragma once

#include "clientsvc/ClientModuleDispatch.h"
#include "net/DispatchTable.h"
#include "net/WaitFlags.h"

#include <QCoro/QCoroTask>

#include <QString>

#include <functional>

namespace cc::clientsvc {

using cc::net::CommandHandler;

// "@@GetAllCustomersOnly-Confirmed@@" and its like: the word behind the command,
// trimmed and lower-cased, "goahead" sets the customer flag to 1 and "stop" to 5;
// any other word changes nothing.
CommandHandler confirmByWord(int commandLength);

// "@@AllCustomersAccepted@@": keeps the client's running count, customer flag := 1.
CommandHandler acceptCustomers(int commandLength);

// An append prefix: sets its edit flag, cuts itself (and, for a code-table or
// geography prefix, the 30-character table name behind it, which becomes the current
// table name) off the text; testing goes on with what is left.
enum class EditFlag { CodeTable, Geography, Customer };
CommandHandler appendPrefix(int prefixLength, EditFlag flag, bool namesTable);

// Stores one member's place in the man-power hierarchy; the request is the text behind
// "@@SaveManPowerHierarchy@@" (action 1-20, parent codes 21-80, member 81-100). True
// once the change is stored; false when the member is not in the man-power table or
// the save fails.
using ManPowerHierarchySave = std::function<QCoro::Task<bool>(cc::net::ConnectionPtr, QString request)>;

inline const QString kSaveManPowerHierarchyDone = QStringLiteral("@@SaveManPowerHierarchyIsDone@@");
inline const QString kSaveManPowerHierarchyNotDone = QStringLiteral("@@SaveManPowerHierarchyIsNotDone@@");

// "@@SaveManPowerHierarchy@@": the save, then "...IsDone@@" or "...IsNotDone@@" by the
// standard reply loop.
CommandHandler SaveManPowerHierarchy(ManPowerHierarchySave save);

// "@@SaveManPowerHierarchy-FoUp@@": while a save runs, its request is put back as the
// current text and nothing is answered; otherwise the connection's last reply, whatever
// it holds (a look-up's answer, "Not available.", or nothing yet), goes out again by the
// standard reply loop.
CommandHandler SaveManPowerHierarchyFollowUp();

} // namespace cc::clientsvc
