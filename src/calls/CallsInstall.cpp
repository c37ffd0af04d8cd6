/*
 * Binds the call-result kind to ProcessCallRecord; the handler keeps its own copy of the services,
 * so the caller's may go away.
 */
#include "calls/CallsInstall.h"

namespace cc::calls {

void installCalls(trnsvc::TransactionDispatch &transaction, const CallsServices &services)
{
    trnsvc::install(transaction, trnsvc::kCallResultKind,
                    [services](net::ConnectionPtr connection, QString record) {
                        return ProcessCallRecord(services, std::move(connection), std::move(record));
                    });
}

} // namespace cc::calls
