// What the tests of the rows a sales call builds share: the call-cycle and
// invoicing contexts of 2 March 2026 in period 3, fields of the record, and the
// reason a record is refused with.
#pragma once

#include "CallRecordText.h"

#include "calls/callresults/SalesCallRows.h"
#include "calls/CallRow.h"

#include <QDate>

#include <functional>

namespace cc::calls::test {

inline const SalesCallContext kCallCycle{0, false, QDate(2026, 3, 2), 3};
inline const SalesCallContext kInvoicing{0, true, QDate(2026, 3, 2), 3};

// A text filled with blanks to a field's width.
inline QString field(const QString &text, int width = 20)
{
    return text.leftJustified(width, u' ');
}

// The reason the build refuses the record with, or empty when it does not.
inline QString refusal(const std::function<void()> &build)
{
    try {
        build();
    } catch (const CallRecordRefused &refused) {
        return QString::fromStdString(refused.what());
    }
    return {};
}

} // namespace cc::calls::test
