// The open receivables of a customer in one product group, from the
// sales-invoice module's DetailARCard: over its invoice rows alone (TypeOfTRN 9
// or 16), SalesAmount + DebetNoteAmount + TaxAmount - PaymentAmount -
// CreditNoteAmount. Settlement rows are carried on their invoice rows and do
// not enter the sums.
#pragma once

#include <QString>

namespace cc::engine {
class Database;
}

namespace cc::credit {

// 0 when the customer has no invoice row in the group; an amount without value
// counts as 0. Raises when the table cannot be read.
double receivableBalance(engine::Database &salesInvoice, const QString &customerCode, const QString &group);

} // namespace cc::credit
