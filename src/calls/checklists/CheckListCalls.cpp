/*
 * Stores one check-list call record in two phases. The rows for the card, the log and, for a
 * market audit, the selling-out price are built first, while the task may still wait for
 * databases. The function it returns then only stamps the confirmation number and writes: two card
 * rows, the price if there is one, and the log row last. All of these go to the history database;
 * the current database is only read.
 */
#include "calls/checklists/CheckListCalls.h"

#include "calls/callresults/CallLogTable.h"
#include "calls/checklists/CheckListCardTable.h"
#include "calls/checklists/CheckListRows.h"
#include "calls/checklists/SellingOutPriceTable.h"
#include "calls/checklists/SellingOutPrices.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"

#include <optional>

namespace cc::calls::checklists {

QCoro::Task<trnsvc::PostingWrites> recordCheckListCall(net::ConnectionPtr connection, QString record, CallKind kind,
                                                       db::CurrentPeriod period)
{
    const CheckListKind &checkList = checkListKind(kind);
    const text::FixedRecord head(kCallHead, record);
    const QString caller = head.trimmed("CallsBy");
    const QString outlet = head.trimmed("OutletCode");
    // This match respects letter case while the log row's does not, so a tag in another case is
    // logged under its section but fills no slots and stamps no confirmation column.
    const CheckListSection *section = cardSectionOf(checkList, head.trimmed("KindTag"));
    const CallRow card = checkListCardColumns(record, checkList);
    const CallRow log = checkListLogRow(record, checkList);

    // The selling-out price reads the customer master and the price list first.
    std::optional<CallRow> price;
    if (kind == CallKind::MarketAudit) {
        const db::DatabasePtr current
            = co_await db::slotDatabase(*connection, db::OpenFileCustomerOnlineTRN, &db::SlotDatabases::TrnDatabase);
        price = sellingOutPriceRow(*current, record, period.periodMonth);
    }
    const db::DatabasePtr history
        = co_await db::slotDatabase(*connection, db::OpenPerformanceOnline, &db::SlotDatabases::TrnPerformanceDatabase);

    const QString year = period.periodCode.left(4);
    const QString periodCode = period.periodCode;
    // Without a section there is no column to stamp, and the card rows then carry the head columns
    // alone.
    const char *confirmColumn = section ? section->confirmColumn : nullptr;
    // The check-list kind may be captured by reference because it is a constant that lives as long
    // as the program; the values local to this task are copied.
    trnsvc::PostingWrites writes
        = [history, &checkList, year, periodCode, caller, outlet, confirmColumn, card, log, price](net::Connection &c) {
              const QString confirmation = trnsvc::confirmNumberText(c.confirmationNumber);
              CallRow stamped = card;
              if (confirmColumn)
                  stamped.set(confirmColumn, confirmation);
              saveCheckListCardRow(*history, checkList, year, QStringLiteral("mpower"), caller, stamped);
              saveCheckListCardRow(*history, checkList, year, QStringLiteral("outlet"), outlet, stamped);
              if (price)
                  saveSellingOutPrice(*history, *price);
              CallRow logRow = log;
              logRow.set("AccessConfirmedNumber", confirmation);
              addCallLogRow(*history, periodCode, logRow);
          };
    co_return writes;
}

} // namespace cc::calls::checklists
