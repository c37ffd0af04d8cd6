/*
 * Fills the programme-name columns of a card row that is already built, reading the same record
 * again. The row's own StockLocation and ComprehensiveCall decide which part of the record holds
 * the names, so both must be set before the call. The layout check runs last because the names are
 * added to the row here.
 */
#include "calls/callresults/ProgramNames.h"

#include "calls/CallRecord.h"
#include "calls/statistics/StatisticsRecords.h"
#include "platform/text/FixedRecord.h"
#include "schema/Layouts.h"

namespace cc::calls {

CallRow withProgramNames(CallRow card, const QString &record, bool invoicing)
{
    const CallLayout layout = callLayoutOf(text::FixedRecord(kSalesCall, record).trimmed("Marker"));
    if (invoicing || layout == CallLayout::NotSuccess || layout == CallLayout::TimeOut)
        return card;
    for (const text::FieldSpec &field : kProgramNames)
        card.set(QLatin1String(field.name.data(), qsizetype(field.name.size())), QStringLiteral(" "));
    if (layout == CallLayout::Success) {
        const bool noStockLocation = card.value("StockLocation").toString().trimmed().isEmpty();
        const int start = !noStockLocation                            ? kProgramNamesWithStockLocation
                          : card.value("ComprehensiveCall").toInt() == 1 ? kProgramNamesComprehensive
                                                                       : kProgramNamesPlain;
        // Start positions count from 1, so a start of 1211 skips 1210 characters. A record that
        // ends earlier gives an empty view.
        const text::FixedRecord names(kProgramNames, QStringView(record).mid(std::min<qsizetype>(start - 1, record.size())));
        for (const text::FieldSpec &field : kProgramNames) {
            const QString name = names.trimmed(field.name);
            // An empty name leaves the blank set above in its column.
            if (!name.isEmpty())
                card.set(QLatin1String(field.name.data(), qsizetype(field.name.size())), name);
        }
    }
    fitToLayout(card, schema::salesRecordCardLayout());
    return card;
}

} // namespace cc::calls
