// The transaction service's services on the installation's own database files,
// through the openers of the database access: postings and module tests on the
// slot's open of the current database, the customer code list on its second
// open, the work-station registrations in MainZOTA, the file test on
// SvrCC/SvrSumCC.<suffix>.
#pragma once

#include "trnsvc/TransactionServices.h"
#include "trnsvc/TrnsvcInstall.h"

#include <QDate>

#include <functional>
#include <memory>

namespace cc::trnsvc {

// `workingDate` is the program's working date (today when empty).
std::shared_ptr<TransactionServices> installationTransactionServices(std::function<QDate()> workingDate = {});

// The look-ups of the module, link and file tests.
TestServices installationTestServices();

} // namespace cc::trnsvc
