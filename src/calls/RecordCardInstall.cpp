#include "calls/RecordCardInstall.h"

namespace cc::calls {

using net::CommandHandler;
using net::ConnectionPtr;

namespace {

CommandHandler withServices(QCoro::Task<> (*handler)(ConnectionPtr, QString, OneMinuteServices),
                            const OneMinuteServices &services)
{
    return [handler, services](ConnectionPtr connection, QString text) {
        return handler(std::move(connection), std::move(text), services);
    };
}

} // namespace

void installRecordCards(trnsvc::TransactionDispatch &transaction, const OneMinuteServices &services)
{
    install(transaction, trnsvc::kSendingOneMinuteReportToServer, withServices(SaveOneMinuteReport, services));
    install(transaction, trnsvc::kSendingProgressOneMinuteReport,
            withServices(SaveOneMinuteProgressReport, services));
    install(transaction, trnsvc::kFINDCustomerItemInfo, CommandHandler(SendCustomerItemInfo));
}

} // namespace cc::calls
