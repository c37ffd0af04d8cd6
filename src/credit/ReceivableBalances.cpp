/*
 * Computes what a customer still owes in one product group by summing the invoice rows in SQL and
 * combining the five sums.
 */
#include "credit/ReceivableBalances.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"

namespace cc::credit {

double receivableBalance(engine::Database &salesInvoice, const QString &customerCode, const QString &group)
{
    const QString sql = QLatin1String("Select SUM(SalesAmount) as tmpSalesAmount, SUM(PaymentAmount) as tmpPaymentAmount, "
                                      "SUM(CreditNoteAmount) as tmpCreditNoteAmount, "
                                      "SUM(DebetNoteAmount) as tmpDebetNoteAmount, SUM(TaxAmount) as tmpTaxAmount "
                                      "From DetailARCard")
                        + db::dataSuffix()
                        + QLatin1String(" Where GroupProduct = ? And (TypeOfTRN = 9 or TypeOfTRN = 16) "
                                        "And CustomerCode = ?");
    // The bound values follow the question marks: group first, customer second.
    const auto set = salesInvoice.openRecordset(sql, engine::RecordsetType::Snapshot, {group, customerCode});
    double balance = 0;
    // Sums without grouping give one row even when nothing matches, with nulls in it, so a null
    // sales sum leaves the balance at 0.
    if (!set->eof() && !set->value(QStringLiteral("tmpSalesAmount")).isNull()) {
        const auto sum = [&](const char *column) { return set->value(QLatin1String(column)).toDouble(); };
        // Sales 100, debit notes 5, tax 10, payments 80 and credit notes 15 give 20.
        balance = sum("tmpSalesAmount") + sum("tmpDebetNoteAmount") + sum("tmpTaxAmount") - sum("tmpPaymentAmount")
                  - sum("tmpCreditNoteAmount");
    }
    set->close();
    return balance;
}

} // namespace cc::credit
