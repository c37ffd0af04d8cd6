/*
 * Ties the test commands to their handlers in the transaction dispatch, each under the condition
 * that the look-ups it reads were supplied.
 */
#include "trnsvc/TrnsvcInstall.h"

#include "trnsvc/LinkTests.h"

namespace cc::trnsvc {

void installTrnsvc(TransactionDispatch &transaction, const TestServices &tests)
{
    if (tests.moduleTests) {
        install(transaction, kTestModule, moduleTestHandler(tests.moduleTests, false));
        install(transaction, kTestModuleInternal, moduleTestHandler(tests.moduleTests, true));
    }
    if (!tests.currentDatabaseFile.isEmpty())
        install(transaction, kTestDateFile, testDateFileHandler(tests.currentDatabaseFile));
    if (tests.workstations)
        install(transaction, kTEST, linkTestHandler(tests.workstations));
    // Needs both look-ups: the registrations for the check, the customer codes for the list sent
    // after it.
    if (tests.workstations && tests.customerCodes)
        install(transaction, kGETALLRECORDS, getAllRecordsHandler(tests.workstations, tests.customerCodes));
}

} // namespace cc::trnsvc
