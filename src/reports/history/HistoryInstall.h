// Puts the history listings into the transaction service's table.
#pragma once

#include "trnsvc/TransactionDispatch.h"

#include <QDate>

#include <functional>

namespace cc::reports::history {

// `workingDate` gives the one-minute report overview its year.
void installHistory(trnsvc::TransactionDispatch &transaction, std::function<QDate()> workingDate);

} // namespace cc::reports::history
