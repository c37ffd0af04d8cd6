// The record-card rows that are not calls: payments, giros, order cancellations and
// service movements. One row writer is driven by the table of the seven kinds: the
// kind code, the PriceType text and which 20-character input field (1-based start
// in the request or order line) fills which column.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace cc::calls {

enum class CardKind {
    Payment,          // "@@SendingARPayment@@"
    GiroClearing,     // "@@SendingClearanceGiroForARPayment@@"
    GiroDenial,       // "@@denychequebilyetgiro@@"
    GiroCancellation, // "@@chequebilyetgirocancellation@@"
    GiroPayment,      // "@@SendingARGiroPayment@@"
    OrderCancellation,
    ServiceMovement,  // "(IV-WS-TRN-ONLINE)"
};

// The request field holding the outlet code of a kind posted by the transaction
// service (the order cancellation is given the order's outlet code).
int outletField(CardKind kind);

// The request fields of the customer's credit that a posting adds to (the payment
// and the giro clearing); the other kinds move no credit.
struct CardCreditFields {
    int amount = 0; // the amount added to the remaining credit
    int group = 0;  // the group text: "general" or a division
};
std::optional<CardCreditFields> creditFields(CardKind kind);

struct CardColumn {
    QString name;
    QVariant value;
};

// What a posting knows besides its input text.
struct CardContext {
    QString outletCode;      // trimmed
    qint32 confirmNumber = 0; // not used by the order cancellation
    QDate workingDate;
};

// The columns of the row in the order written (Periode and NoUrut left to the
// writer). Throws std::invalid_argument when the service movement's date is neither
// a day number nor a "dd/MM/yyyy" date.
QList<CardColumn> cardRow(CardKind kind, const QString &input, const CardContext &context);

} // namespace cc::calls
