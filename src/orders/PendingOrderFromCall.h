// The pending-order step of a sales call's record card. Decided from the call
// record and its record-card row before anything is written:
// - an order call (a success-group marker, "@@SaveCallCycle@@", TypeCall 1) makes a
//   new line; its bonus values go to the call's log row;
// - a delivery ("@@SaveInvoicing@@" with "@@PendingCall@@") settles the line named
//   at 1291/1311/1331: mode 1 at 1351 reduces it (deleting it once nothing is left),
//   any other mode cancels it with a record-card trace.
// The writes run inside the call's write step: a line that cannot be written
// fails the whole call record.
#pragma once

#include "orders/OrdersServices.h"
#include "orders/PendingOrderTable.h"

#include <QString>
#include <QVariantHash>

#include <optional>

namespace cc::orders {

// What the delivery takes off the line.
struct Delivered {
    double salesVolume = 0;
    double discountInFix = 0;
    QString bonusCode;
    double bonusQty = 0;
};

struct CallOrderStep {
    std::optional<PendingLine> newLine; // NoUrut, Division and the confirmation are set on writing
    QString divisionText;               // call record 446-460, trimmed: the division of an order's first line
    std::optional<LineKey> settled;
    int mode = 0;
    Delivered delivered;

    bool writes() const { return newLine || settled; }
};

// `card` holds the record-card row's columns by name; `workingDay` is the working date.
CallOrderStep pendingOrderOfCall(const QString &record, const QVariantHash &card, bool invoicing, double workingDay);

// The Division of a first line: "$" + text + "$" when the text contains "general"
// (any case); nothing when that does not fit the 12-character column.
std::optional<QString> firstLineDivision(const QString &divisionText);

// Mode 1 on a line: what is left after the delivery; Delete when nothing is.
LineChange reduceLine(PendingLine &line, const Delivered &delivered);

// Makes the step's writes (inside the caller's step). `confirmation` is the call's
// confirmation number text.
void writeCallOrder(const CallOrderStep &step, engine::Database &current, engine::Database &history,
                    const QString &confirmation, const PostOrderCancellation &post);

} // namespace cc::orders
