// The link and file tests of the transaction service. Their command stands at position
// 33 of the command text, behind the work-station's identity (1-15) and password (16-30):
//
//   "@@TestDateFile@@"   -> "@@FileDateTime@@" + the current database file's date and
//                           time of last change; no answer when the file is missing
//   "@@TEST@@"           -> "@@OK@@", "@@NoTCP@@" or "@@WrongPassword@@" by the
//                           work-station check
//   "@@GETALLRECORDS@@"  -> the same check; when it passes, the customer code list
//
// Every answer is sent once and awaited until it has left. The check and the list
// are in WorkstationCheck.h and TrnCustomerList.h.
#pragma once

#include "net/DispatchTable.h"
#include "trnsvc/TrnCustomerList.h"
#include "trnsvc/WorkstationCheck.h"

#include <QString>

#include <memory>

namespace cc::trnsvc {

// The handlers. The file test continues the table's tests when the file is missing.
net::CommandHandler testDateFileHandler(QString currentDatabaseFile);
net::CommandHandler linkTestHandler(std::shared_ptr<trnsvc::WorkstationRegistry> registry);
net::CommandHandler getAllRecordsHandler(std::shared_ptr<trnsvc::WorkstationRegistry> registry,
                                    std::shared_ptr<trnsvc::CustomerCodeSource> customers);

} // namespace cc::trnsvc
