// The record-card postings: one row on the record card of the current period's year
// for a payment, a giro (cleared, received, denied, cancelled), a service movement or
// a cancelled pending-order line.
//
//   "@@SendingARPayment@@"                  payment; adds the amount to the credit
//   "@@SendingClearanceGiroForARPayment@@"  giro cleared; adds the amount to the credit
//   "@@SendingARGiroPayment@@"              giro received
//   "@@denychequebilyetgiro@@"              giro denied
//   "@@chequebilyetgirocancellation@@"      giro cancelled
//   "(IV-WS-TRN-ONLINE)"                    service movement of the inventory module
//
// The six commands are confirmed postings of the transaction service: the work
// builds the row and opens the year's history database first, then its writes (the
// credit change on the current database, the card row on the history database) are
// made in the dispatcher's write step with the confirmation number, so the number,
// the credit and the row are stored together or not at all. A row that cannot be
// built or stored (a service date that is no date, a text longer than its column)
// fails the request with nothing moved.
//
// The order cancellation is called by the pending-order operations just before they
// delete an order line: PostOrderCancellationRecordCard, inside their write step.
#pragma once

#include "db/DatabaseHandles.h"
#include "calls/cardpostings/CardPostingRecords.h"
#include "platform/engine/WriteStep.h"
#include "trnsvc/PostingTransaction.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <functional>

namespace cc::engine {
class Database;
}

namespace cc::calls {

// Adds `amount` to the remaining credit of the customer on the line the group text
// names ("general" in any case: the customer's own row, else that division's row),
// inside the caller's write step on the current database; raises when the credit
// cannot be read or stored. No row: nothing changes.
using AddCustomerCredit = std::function<void(engine::Database &current, const QString &customer, double amount,
                                             const QString &groupText)>;

struct CardPostingServices {
    std::function<QDate()> workingDate; // today when empty
    AddCustomerCredit addCredit;        // without it a payment or clearing fails

    QDate today() const { return workingDate ? workingDate() : QDate::currentDate(); }
};

// The record card's year (the first four characters of the current period code),
// the period month and the working date of a posting.
struct CardDay {
    QString year;
    int periodMonth = 0;
    QDate workingDate;
};

// The day of a posting made now; throws std::runtime_error when there is no current
// period whose code begins with a four-digit year.
CardDay currentCardDay(const QDate &workingDate);

// Opens the history database of the day's year (made when missing) into the slot's
// handle of this year's history, as the call results do, and answers a copy of it;
// the task ends with an error when it cannot be opened. Await it before the write
// step; the slot must outlive the task.
QCoro::Task<db::DatabasePtr> openCardHistory(db::SlotDatabases &slot, CardDay day);

// The posting work of one of the six kinds the transaction service posts.
trnsvc::PostingWork cardPosting(CardKind kind, CardPostingServices services);

// Adds the cancellation row of a pending-order line (the 300-character order line
// text) to the day's record card, with "C/CC/9999999" as its confirmation number.
// Inside the caller's write step it is a part of it (its failure undoes only its own
// writes, the table it would have made included), otherwise a step of its own whose
// ticket it answers. Raises when the row cannot be stored.
engine::CommitTicket PostOrderCancellationRecordCard(engine::Database &history, const CardDay &day,
                                                     const QString &outletCode, const QString &orderLine);

} // namespace cc::calls
