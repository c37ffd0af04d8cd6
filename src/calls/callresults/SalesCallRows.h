// The rows a sales-call record stores, built from the record before anything
// is written: its row of the year's record card and, for "@@SuccessCall@@", its
// row of the week's call log. Each is checked against its table's layout; a
// record that cannot be stored whole is refused (CallRecordRefused). The
// running number and the confirmation number are set when the rows are written.
#pragma once

#include "calls/CallRecord.h"
#include "calls/CallRow.h"

#include <QDate>
#include <QString>

namespace cc::calls {

// What a sales-call row takes besides the record.
struct SalesCallContext {
    int callsType = 0;       // the digit in front of the command
    bool invoicing = false;  // "@@SaveInvoicing@@"
    QDate workingDate;       // DateTRN of the card
    int periodMonth = 0;     // `LocalPeriodMonth`
    // The row of the related outlet: the head's remaining credit as sent, the
    // first bonus always volume times its quantity, a return negated on
    // invoicing records too, `Periode` and the first 12 characters of the
    // division at 446 in every layout.
    bool relatedOutlet = false;
};

// The record card row keyed ("outlet", outlet code): the common head, then the
// success, not-success or time-out layout by the call-result marker.
CallRow salesRecordCardRow(const QString &record, const QString &descKey, const QString &descCode,
                           const SalesCallContext &context);

// The call log row of a "@@SuccessCall@@" record. The bonus columns take the
// values of the pending-order line of this record, which call-result recording
// does not make yet: " ", " " and 0.
CallRow salesCallLogRow(const QString &record);

// The call log's discount and method columns from the discount block at
// `discountStart`, and its `StockLocation` (621; one blank when empty).
void setLogDiscountsAndStock(CallRow &row, const QString &record, int discountStart);

// The division as the log stores it: "$" + the trimmed text + "$" when the text
// in lower case is "general", else the trimmed text.
QString logDivision(const QString &trimmed);

// Whether the customer's remaining credit is adjusted for a success-group row
// with the given Payment and TypeCall: Payment 1 only; TypeCall 7 or below 0
// never; 1 or 4 only with "#$FORCSA$#" in the record; any other value unless
// the record holds "$#Pass#$".
bool adjustsCredit(const QString &record, int payment, int typeCall);

} // namespace cc::calls
