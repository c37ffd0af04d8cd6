#include "trnsvc/TrnsvcInstall.h"

#include "trnsvc/LinkTests.h"

namespace cc::trnsvc {

void installTrnsvc(TransactionDispatch &transaction, const TestServices &tests)
{
    if (tests.moduleTests) {
        install(transaction, kTestModule, ModuleTestHandler(tests.moduleTests, false));
        install(transaction, kTestModuleInternal, ModuleTestHandler(tests.moduleTests, true));
    }
    if (!tests.currentDatabaseFile.isEmpty())
        install(transaction, kTestDateFile, TestDateFileHandler(tests.currentDatabaseFile));
    if (tests.workstations)
        install(transaction, kTEST, LinkTestHandler(tests.workstations));
    if (tests.workstations && tests.customerCodes)
        install(transaction, kGETALLRECORDS, GetAllRecordsHandler(tests.workstations, tests.customerCodes));
}

} // namespace cc::trnsvc
