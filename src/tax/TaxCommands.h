// The tax-invoice parameter commands of the transaction service, each named
// after its command, and the start-up step that gives the parameters their
// default row. Every handler opens the current database afresh
// (`OpenFileInventory`) and holds its own handle to it until it has answered.
//
// The first four send their own reply by the standard reply loop; a save
// answers its "-Completed" only once its write step is committed.
// "@@GetTaxProperties@@" leaves its reply in the connection's result text for
// the dispatcher, which repeats it on "@@GetTaxProperties-FoUp@@"; its draw is
// read, changed and committed before the reply is left, with no wait between
// the read and the change.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <functional>

namespace cc::tax {

struct TaxServices {
    // The program's working date; the program's today while it has none.
    std::function<QDate()> workingDate;
    // The installation's company name, the default row's CompanyName.
    std::function<QString()> companyName;

    QDate today() const;
    QString company() const { return companyName ? companyName() : QString(); }
};

// "@@SaveTaxProperties@@", the request behind the marker.
QCoro::Task<> SaveTaxProperties(net::ConnectionPtr connection, QString request);
// "@@SaveInvoiceParameterProperties@@", the request behind the marker.
QCoro::Task<> SaveInvoiceParameterProperties(TaxServices services, net::ConnectionPtr connection, QString request);
// "@@GetTaxNumberAvailability@@".
QCoro::Task<> GetTaxNumberAvailability(net::ConnectionPtr connection, QString text);
// "@@GetInvoiceParameterProperties@@".
QCoro::Task<> GetInvoiceParameterProperties(TaxServices services, net::ConnectionPtr connection, QString text);
// "@@GetTaxProperties@@": the whole command text, the mode digit at 21 (7 draws)
// and the kind digit at 22 (2 or 4: the credit notes).
QCoro::Task<> GetTaxProperties(TaxServices services, net::ConnectionPtr connection, QString text);

// `EnsureTaxInvoiceParameter`: the start-up step. The table is created when
// missing and an empty one gets the default row; a row that exists is left alone.
QCoro::Task<> EnsureTaxInvoiceParameter(TaxServices services);

} // namespace cc::tax
