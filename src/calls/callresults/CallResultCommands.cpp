/*
 * Turns a call record into a set of writes in two stages. The coroutine reads the record, builds
 * the rows, decides the side effects and waits for the geography chain and the history database.
 * It then returns a closure holding copies of all this, which writes once the connection carries
 * the confirmation number. Calls that are not sales calls go to the check-list recorder, whose
 * writes are returned instead.
 */
#include "calls/callresults/CallResultCommands.h"

#include "calls/callresults/CallCountersTable.h"
#include "calls/callresults/CallLogTable.h"
#include "calls/callresults/CustomerCreditTable.h"
#include "calls/callresults/ProgramNames.h"
#include "calls/callresults/RecordCardTable.h"
#include "calls/callresults/RelatedOutletRow.h"
#include "calls/callresults/SalesCallRows.h"
#include "calls/checklists/CheckListCalls.h"
#include "calls/statistics/CallStatistics.h"
#include "db/CurrentPeriod.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "trnsvc/TransactionRecord.h"

#include <optional>

namespace cc::calls {

namespace {

using text::FixedRecord;

// The sub-route lock of a success-group call (or one of no known result) whose
// reference number names a work-station before its first "/".
struct SubRouteLock {
    QString workStation;
    QString subRoute;
    QString salesman;
    QString module;
};

std::optional<SubRouteLock> lockOf(const FixedRecord &head, CallLayout layout, const QString &module)
{
    if (layout == CallLayout::NotSuccess || layout == CallLayout::TimeOut)
        return std::nullopt;
    const QString reference = head.trimmed("RefNumber");
    const qsizetype slash = reference.indexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    // A reference of "WS1/20" gives the work-station "WS1"; one that starts with the slash gives
    // an empty name.
    return SubRouteLock{reference.left(slash), head.trimmed("SubRoute"), head.trimmed("CallsBy"), module};
}

// What a sales call changes besides its rows, decided before anything is written.
struct SalesCallEffects {
    QString salesman;
    QString outlet;
    int period = 0;
    bool loyalty = false;              // a success-group call other than a credit note
    std::optional<int> countedResult;  // CallsType 0: the call counted with its result
    QString product;
    std::optional<double> creditChange; // added to the customer's remaining credit
    QString division;
    std::optional<SubRouteLock> lock;
};

// Reads the finished card row besides the raw record, so the product, payment and call type are
// those the card stores. The card must therefore be built first.
SalesCallEffects effectsOf(const QString &record, const CallRow &card, int callsType, int period, const QString &module)
{
    const FixedRecord head(kCallHead, record);
    const FixedRecord sales(kSalesCall, record);
    const QString marker = sales.trimmed("Marker");
    const CallLayout layout = callLayoutOf(marker);
    SalesCallEffects effects;
    effects.salesman = head.trimmed("CallsBy");
    effects.outlet = head.trimmed("OutletCode");
    effects.period = period;
    // The layout alone does not rule out a credit note, so the marker is tested too.
    effects.loyalty = layout == CallLayout::Success && marker != kCreditNoteMarker;
    // Another call type, or a layout outside these three, leaves the result unset and no call is
    // counted.
    if (callsType == 0) {
        if (layout == CallLayout::Success)
            effects.countedResult = 1;
        else if (layout == CallLayout::NotSuccess)
            effects.countedResult = 0;
        else if (layout == CallLayout::TimeOut)
            effects.countedResult = 2;
    }
    effects.product = card.value("Code").toString().trimmed();
    effects.division = sales.trimmed("Division");
    if (layout == CallLayout::Success) {
        const int typeCall = card.value("TypeCall").toInt();
        if (adjustsCredit(record, card.value("Payment").toInt(), typeCall)) {
            const double value = FixedRecord(kSuccessCall, record).number("CallValue");
            // With a CallValue of 250, type 4 adds 250 to the remaining credit and any other type
            // takes 250 off.
            effects.creditChange = typeCall == 4 ? value : -value;
        }
    }
    effects.lock = lockOf(head, layout, module);
    return effects;
}

} // namespace

QCoro::Task<trnsvc::PostingWrites> ProcessCallRecord(CallsServices services, net::ConnectionPtr connection,
                                                     QString record)
{
    const trnsvc::TransactionRecord &intake = connection->state<trnsvc::TransactionRecord>();
    const db::CurrentPeriod period = db::currentPeriod();
    // The first four characters give the year and the whole code names the week's log table:
    // 20240312 gives 2024. Any other length is refused before work starts.
    if (period.periodCode.size() != 8)
        throw CallRecordRefused(QStringLiteral("No current period."));
    // Supervisor calls and market audits have writers of their own.
    const CallKind kind = callKindOf(record);
    // None of the sales rows or effects below are built for these kinds.
    if (kind != CallKind::Sales) {
        trnsvc::PostingWrites checkListWrites = co_await checklists::recordCheckListCall(connection, record, kind, period);
        co_return checkListWrites;
    }

    const QString year = period.periodCode.left(4);
    const SalesCallContext context{intake.callsType, intake.invoicing, services.today(), period.periodMonth};
    const FixedRecord head(kCallHead, record);
    const FixedRecord sales(kSalesCall, record);
    const QString marker = sales.trimmed("Marker");

    // Every row is built and checked before anything is written.
    const CallRow card = withProgramNames(
        salesRecordCardRow(record, QStringLiteral("outlet"), head.trimmed("OutletCode"), context), record, context.invoicing);
    // The test is on the marker, not the layout, so other markers of the success group add no log
    // row.
    std::optional<CallRow> log;
    if (marker == kSuccessMarker)
        log = salesCallLogRow(record);
    // The call filed a second time under its related outlet.
    const std::optional<CallRow> related = relatedOutletRow(record, context);
    const SalesCallEffects effects = effectsOf(record, card, intake.callsType, period.periodMonth, intake.moduleCode);

    // The call statistics (CallStatistics.h): the sub-route's geography first.
    QString geographyChain = QStringLiteral(" ");
    // The chain is fetched only for a card that posts a sales trend. Otherwise the blank stays,
    // the same value that stands for an unknown sub-route.
    if (services.subRouteChain && postsSalesTrend(card, context.invoicing)) {
        const QString subRoute = head.trimmed("SubRoute");
        geographyChain = co_await services.subRouteChain(connection, subRoute);
    }
    const CallStatistics statistics = callStatisticsOf(
        record, card, StatisticsContext{context.invoicing, year, period.periodMonth, services.today()}, geographyChain);
    // The pending-order line the call makes or settles; a new line's bonus goes to the log.
    const PendingOrderPart pending =
        services.pendingOrders ? services.pendingOrders(record, card, intake.invoicing) : PendingOrderPart{};
    // This must happen before the closure below is made, because the closure copies the log row at
    // that moment.
    if (log && pending.setsBonus)
        log->set("BonusCode", pending.bonusCode).set("BonusPackage", pending.bonusPackage).set("BonusQty", pending.bonusQty);

    // A record refused above does not get as far as this open.
    const db::DatabasePtr history =
        co_await db::slotDatabase(*connection, db::OpenPerformanceOnline, &db::SlotDatabases::TrnPerformanceDatabase);

    const QString periodCode = period.periodCode;
    // The captures are copies because the closure runs after this coroutine has returned and its
    // locals are gone.
    trnsvc::PostingWrites writes = [services, history, year, periodCode, card, related, log, effects, statistics,
                                    pending](net::Connection &c) {
        // The number is read when the writes run, not when they are prepared, so it is taken from
        // the connection passed in.
        const QString confirmation = trnsvc::confirmNumberText(c.confirmationNumber);
        // Credit and the sub-route lock are written here, while the counters, statistics, cards
        // and log go to the history database. The check stands before the first write.
        engine::Database *current = trnsvc::postingDatabase(c);
        if (!current)
            throw CallRecordRefused(QStringLiteral("The current database is not open."));
        if (effects.loyalty)
            addCustomerLoyalty(*history, effects.period, effects.outlet, effects.salesman);
        // The test asks whether a result is present, not whether it is nonzero: 0 means an
        // unsuccessful call and must be counted.
        if (effects.countedResult)
            countCall(*history, effects.period, effects.salesman, effects.product, *effects.countedResult);
        if (effects.creditChange)
            adjustCreditRemains(*current, effects.outlet, effects.division, *effects.creditChange);
        if (effects.lock && services.lockSubRoute)
            services.lockSubRoute(*current, effects.lock->workStation, effects.lock->subRoute, effects.lock->salesman,
                                  effects.lock->module);
        postCallStatistics(*history, statistics);
        if (pending.write)
            pending.write(*current, *history, confirmation);
        // Captured values are const inside the closure, so the confirmation number goes onto a
        // copy.
        CallRow cardRow = card;
        cardRow.set("ConfirmNumberTRN", confirmation);
        addRecordCardRow(*history, year, cardRow);
        if (related)
            addRelatedOutletRow(*history, year, *related, confirmation);
        if (log) {
            CallRow logRow = *log;
            // The log keeps the same confirmation number as the card, under a different column
            // name.
            logRow.set("AccessConfirmedNumber", confirmation);
            addCallLogRow(*history, periodCode, logRow);
        }
    };
    co_return writes;
}

} // namespace cc::calls
