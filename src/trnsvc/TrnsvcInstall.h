// The transaction service's own handlers, installed into its dispatch by the
// start-up's composition root: the module tests ("@@TestModule@@",
// "@@TestModuleInternal@@") and the link and file tests behind the
// work-station's identity ("@@TestDateFile@@", "@@TEST@@", "@@GETALLRECORDS@@").
#pragma once

#include "trnsvc/ModuleTests.h"
#include "trnsvc/TransactionDispatch.h"
#include "trnsvc/TrnCustomerList.h"
#include "trnsvc/WorkstationCheck.h"

#include <QString>

#include <memory>

namespace cc::trnsvc {

// What those tests read; a test whose look-up is missing is not installed (and
// so answered "Not available.").
struct TestServices {
    std::shared_ptr<ModuleTestData> moduleTests;
    // The link tests: the work-station registrations and the customer code list.
    std::shared_ptr<WorkstationRegistry> workstations;
    std::shared_ptr<CustomerCodeSource> customerCodes;
    // The current database file (<program folder>/SvrCC/SvrSumCC.<data suffix>).
    QString currentDatabaseFile;
};

void installTrnsvc(TransactionDispatch &transaction, const TestServices &tests);

} // namespace cc::trnsvc
