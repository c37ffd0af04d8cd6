// The arithmetic of the tax-invoice and credit-note number ranges. A range is
// stored as two texts of digits, read as the numbers they begin with, and the
// last number handed out.
#pragma once

#include <QStringView>

namespace cc::tax {

enum class TaxNumberKind { TaxInvoice, CreditNote };

// The kind a number request draws from: kinds 2 and 4 the credit notes, every
// other kind the tax invoices.
TaxNumberKind drawnKind(int kindDigit);

struct NumberRange {
    double start = 0;
    double end = 0;
    double used = 0;  // the last number handed out
};

// The range of a row's texts and counter.
NumberRange numberRange(QStringView startText, QStringView endText, double used);

// The next number: the one after the last, or the start when that would pass
// the end or the last lies below the start.
double nextNumber(const NumberRange &range);

// The last-used number a save stores: what was sent, or the start when that
// lies above the end; but never less than `stored` holds while the range's
// start and end are those of `stored`.
double savedLastUsed(const NumberRange &sent, const NumberRange *stored);

} // namespace cc::tax
