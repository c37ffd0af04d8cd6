/*
 * Binds five transaction commands to their handlers in the dispatch. The handlers that need the
 * tax services get them through lambdas; the other two are installed as plain functions.
 */
#include "tax/TaxInstall.h"

namespace cc::tax {

void installTax(trnsvc::TransactionDispatch &transaction, const TaxServices &services)
{
    using trnsvc::install;
    install(transaction, trnsvc::kSaveTaxProperties, SaveTaxProperties);
    // The lambda keeps its own copy of `services`, so the installed handler does not refer to the
    // caller's object after installTax has returned.
    install(transaction, trnsvc::kSaveInvoiceParameterProperties,
            [services](net::ConnectionPtr connection, QString request) {
                return SaveInvoiceParameterProperties(services, std::move(connection), std::move(request));
            });
    install(transaction, trnsvc::kGetTaxNumberAvailability, GetTaxNumberAvailability);
    install(transaction, trnsvc::kGetInvoiceParameterProperties,
            [services](net::ConnectionPtr connection, QString text) {
                return GetInvoiceParameterProperties(services, std::move(connection), std::move(text));
            });
    install(transaction, trnsvc::kGetTaxProperties, [services](net::ConnectionPtr connection, QString text) {
        return GetTaxProperties(services, std::move(connection), std::move(text));
    });
}

} // namespace cc::tax
