// The part of a transaction connection's record that the transaction dispatcher fills
// for the handlers it calls: the keys it cuts out of a request and the values of the
// call-result intake. One per connection: conn->state<TransactionRecord>().
#pragma once

#include <QString>

namespace cc::trnsvc {

class PostingTransaction;

struct TransactionRecord {
    // Call-result intake.
    bool invoicing = false;  // the call came as "@@SaveInvoicing@@"
    int callsType = 0;       // the digit in front of the command (0 when none)
    QString moduleCode;      // the sending module's 5-character code
    QString replySuffix;     // appended to every call-result reply of the connection

    // Keys of the pending-order, credit and item handlers (trimmed).
    QString transactionKey;  // the customer of a credit posting, the SP number of a pending-order look-up
    QString firstOrderKey;
    QString secondOrderKey;
    QString thirdOrderKey;
    QString selector;        // the day-or-period selector of the approval and price-history senders

    // Acknowledgements.
    QString acknowledgedRowNumber; // the text behind "@@SendingCCLogFromServerAccepted@@", trimmed

    qint32 clearanceFigure = 0;    // the giro clearing's figure, sent back in its reply

    // Open while the work of a confirmed posting runs: its writes belong to it.
    PostingTransaction *posting = nullptr;
};

} // namespace cc::trnsvc
