// What the transaction service's command table needs from outside the wire layer: the
// database behind the confirmed postings, the module tests and the link tests, the
// working date, and the works of the subsystems that own the commands.
//
// A command whose work (or whose service below) is not given is listed in the table
// and answered "Not available.".
#pragma once

#include "net/DispatchTable.h"
#include "trnsvc/ModuleTests.h"
#include "trnsvc/PostingTransaction.h"
#include "trnsvc/TrnCustomerList.h"
#include "trnsvc/WorkstationCheck.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace cc::trnsvc {

struct TransactionServices {
    // Confirmed postings and call results: the transaction that holds the confirmation
    // number and the posting's writes.
    OpenPostingTransaction openPosting;
    // The program's working date (the date of each confirmation number); today when empty.
    std::function<QDate()> workingDate;

    std::shared_ptr<ModuleTestData> moduleTests;
    // The link tests: the work-station registrations and the customer code list.
    std::shared_ptr<trnsvc::WorkstationRegistry> workstations;
    std::shared_ptr<trnsvc::CustomerCodeSource> customerCodes;
    // The current database file (<program folder>/SvrCC/SvrSumCC.<data suffix>).
    QString currentDatabaseFile;

    // The works of the owning subsystems by command text. A work is called with the
    // connection and the request as the dispatcher cut it (also left in the
    // connection's current text); the keys the dispatcher cuts are in the connection's
    // TransactionRecord. What the dispatcher does around each work is in TransactionTable.h.
    QHash<QString, net::CommandHandler> works;
    // The works of the confirmed postings (and call results) by command text: each reads
    // and waits first and hands back its writes (PostingTransaction.h).
    QHash<QString, PostingWork> postingWorks;

    QDate today() const { return workingDate ? workingDate() : QDate::currentDate(); }
};

using TransactionServicesPtr = std::shared_ptr<const TransactionServices>;

} // namespace cc::trnsvc
