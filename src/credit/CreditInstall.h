// Credit control's commands, installed into the client-module and transaction
// services' dispatches by the start-up's composition root.
#pragma once

#include "clientsvc/ClientModuleDispatch.h"
#include "credit/CreditServices.h"
#include "trnsvc/TransactionDispatch.h"

namespace cc::credit {

void installCredit(clientsvc::ClientModuleDispatch &clientModule, trnsvc::TransactionDispatch &transaction,
                   CreditServices services);

} // namespace cc::credit
