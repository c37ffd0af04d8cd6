#include "credit/CreditInstall.h"

#include "credit/ApprovalCommands.h"

namespace cc::credit {

namespace {

net::CommandHandler withServices(QCoro::Task<> (*handler)(net::ConnectionPtr, QString, CreditServices),
                                 const CreditServices &services)
{
    return [handler, services](net::ConnectionPtr connection, QString text) {
        return handler(std::move(connection), std::move(text), services);
    };
}

} // namespace

void installCredit(clientsvc::ClientModuleDispatch &clientModule, trnsvc::TransactionDispatch &transaction,
                   CreditServices services)
{
    net::install(clientModule, clientsvc::kSaveApprovalCreditLimit,
                 withServices(SaveApprovalCreditLimit, services));
    net::install(transaction, trnsvc::kGetApprovalCreditLimit, withServices(SendApprovalCreditLimit, services));
}

} // namespace cc::credit
