#include "trnsvc/TransactionTable.h"

#include "trnsvc/ConfirmNumbers.h"
#include "net/Frame.h"
#include "trnsvc/LinkTests.h"
#include "trnsvc/TransactionBlocks.h"
#include "trnsvc/TransactionRecord.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

#include <QDebug>

#include <cmath>
#include <limits>

namespace cc::trnsvc {

using namespace cc::net;


namespace {

using Make = std::function<CommandHandler(const TransactionServicesPtr &, const TransactionWork &)>;

const QString kPaymentAccepted = QStringLiteral("(ARPaymentTransactionToCC-Accepted)");
const QString kPendingOrderAccepted = QStringLiteral("@@DeletePendingOrder-Accepted@@");
const QString kCallResultAccepted = QStringLiteral("@@SendingDataToCCServer-Accepted@@");

struct Placement {
    int position = 1;
    Match match = Match::Start;
    bool continues = false;
};

constexpr Placement kContinues{1, Match::Start, true};
constexpr Placement kLowerCased{1, Match::StartIgnoreCase, false};

// A block of the dispatcher's own.
TransactionTest own(QString command, Make block, Placement at = {})
{
    return TransactionTest{std::move(command), at.position, at.match, at.continues, QString(), std::move(block)};
}

// A block around the work registered under its own command text.
TransactionTest worked(QString command, Make block, Placement at = {})
{
    QString key = command;
    return TransactionTest{std::move(command), at.position, at.match, at.continues, std::move(key), std::move(block)};
}

Make fixed(CommandHandler handler)
{
    return [handler](const TransactionServicesPtr &, const TransactionWork &) { return handler; };
}

Make handOver(CutRequest cut)
{
    return [cut](const TransactionServicesPtr &, const TransactionWork &work) { return HandOver(cut, work.handler); };
}

Make handOverThenReply(CutRequest cut, QString reply, ReplyDelivery how = {})
{
    return [cut, reply, how](const TransactionServicesPtr &, const TransactionWork &work) {
        return HandOverThenReply(cut, work.handler, reply, how);
    };
}

Make posting(QString command, CutRequest cut, std::function<QString(const TransactionRecord &, qint32)> reply,
             ReplyDelivery how, QString followUpKind = {}, bool keepSavedRequest = false)
{
    PostingBlock block;
    block.command = std::move(command);
    block.cut = std::move(cut);
    block.reply = std::move(reply);
    block.delivery = how;
    block.followUpKind = std::move(followUpKind);
    block.keepSavedRequest = keepSavedRequest;
    return [block](const TransactionServicesPtr &services, const TransactionWork &work) {
        return ConfirmedPosting(services, block, work.posting);
    };
}

// --- Cutting requests ---

// A key length field: two digits, not a number or negative reading as 0.
int lengthField(QStringView text, int from)
{
    const double n = cc::text::val(text.mid(from - 1, 2));
    return n > 0 ? static_cast<int>(std::min(n, 99.0)) : 0;
}

// The request behind the command; a customer key cut from it for the credit update.
CutRequest creditRequest(int from, int customerSlot)
{
    return [from, customerSlot](Connection &connection, const QString &text) {
        const QString request = text.mid(from - 1);
        connection.state<TransactionRecord>().transactionKey = RequestSlot(request, customerSlot);
        return request;
    };
}

// The same with the module code that stands between the command and the request.
CutRequest creditRequestWithModule(int moduleFrom, int from, int customerSlot)
{
    return [moduleFrom, from, customerSlot](Connection &connection, const QString &text) {
        connection.state<TransactionRecord>().moduleCode = text.mid(moduleFrom - 1, 5);
        return creditRequest(from, customerSlot)(connection, text);
    };
}

// The giro clearing also keeps the figure it sends back.
CutRequest giroClearingRequest()
{
    return [](Connection &connection, const QString &text) {
        const QString request = creditRequest(37, 171)(connection, text);
        const double figure = std::nearbyint(cc::text::val(QStringView(request).mid(451, 9)));
        constexpr double lowest = std::numeric_limits<qint32>::min();
        constexpr double highest = std::numeric_limits<qint32>::max();
        connection.state<TransactionRecord>().clearanceFigure =
            static_cast<qint32>(std::isfinite(figure) ? std::clamp(figure, lowest, highest) : 0.0);
        return request;
    };
}

QString giroClearingReply(const TransactionRecord &record, qint32 number)
{
    return kPaymentAccepted + cc::text::padRight(ConfirmNumberText(number), 20)
        + cc::text::padRight(QString::number(record.clearanceFigure), 20);
}

// A call result: the CallsType digit, "@@SaveCallCycle@@" or "@@SaveInvoicing@@" at
// 2-18, the module code at 19-23, the call record from 24. The reply suffix turns to
// 20 blanks for any call-result marker (call record 421-440) other than the three that
// keep it.
CutRequest callResultRequest(bool invoicing)
{
    return [invoicing](Connection &connection, const QString &text) {
        TransactionRecord &record = connection.state<TransactionRecord>();
        record.invoicing = invoicing;
        const QChar digit = text.isEmpty() ? QChar() : text.at(0);
        record.callsType = (digit >= u'0' && digit <= u'9') ? digit.digitValue() : 0;
        record.moduleCode = text.mid(18, 5);
        const QString callRecord = text.mid(23);
        const QString marker = RequestSlot(callRecord, 421);
        if (marker != u"@@SuccessCall@@" && marker != u"@@FreeSalesCall@@" && marker != u"@@CreditNoteCall@@")
            record.replySuffix = QString(20, u' ');
        return callRecord;
    };
}

QString callResultReply(const TransactionRecord &record, qint32 number)
{
    return kCallResultAccepted + ConfirmNumberText(number) + record.replySuffix;
}

CutRequest pendingOrderLineRequest()
{
    return [](Connection &connection, const QString &text) {
        const QString request = text.mid(29);
        TransactionRecord &record = connection.state<TransactionRecord>();
        record.firstOrderKey = RequestSlot(request, 1);
        record.secondOrderKey = RequestSlot(request, 21);
        record.thirdOrderKey = RequestSlot(request, 41);
        return request;
    };
}

CutRequest pendingOrderBySpRequest()
{
    return [](Connection &connection, const QString &text) {
        const QString request = text.mid(22);
        connection.state<TransactionRecord>().secondOrderKey = RequestSlot(request, 1);
        return request;
    };
}

// "@@CheckPendingOrder@@": NoUrut 22, NumberTRN 42, the SP number's length at 62 and
// the SP number from 64.
CutRequest checkPendingOrderRequest()
{
    return [](Connection &connection, const QString &text) {
        const QString request = text.mid(21);
        TransactionRecord &record = connection.state<TransactionRecord>();
        record.firstOrderKey = RequestSlot(request, 1);
        record.secondOrderKey = RequestSlot(request, 21);
        record.transactionKey = RequestSlot(request, 43, lengthField(request, 41));
        return request;
    };
}

// "@@FINDPendingOrder@@" at 33: the SP number's length at 53, the SP number from 55;
// the whole text stays the request (the division at 83 is read by the work).
CutRequest findPendingOrderRequest()
{
    return [](Connection &connection, const QString &text) {
        connection.state<TransactionRecord>().transactionKey = RequestSlot(text, 55, lengthField(text, 53));
        return text;
    };
}

// "@@FINDCustomerItemInfo@@": the item code at 25, the customer code's length at 45 and
// the customer code from 47.
CutRequest customerItemRequest()
{
    return [](Connection &connection, const QString &text) {
        const QString request = text.mid(24);
        TransactionRecord &record = connection.state<TransactionRecord>();
        record.firstOrderKey = RequestSlot(request, 1);
        record.secondOrderKey = RequestSlot(request, 23, lengthField(request, 21));
        return request;
    };
}

// The approval and price-history requests: with 0 (or no number) in the switch field
// the selector is the working date as a day number, otherwise the period at 21-40.
Make selectorHandOver(int from)
{
    return [from](const TransactionServicesPtr &services, const TransactionWork &work) {
        CutRequest cut = [from, services](Connection &connection, const QString &text) {
            const QString request = text.mid(from - 1);
            QString &selector = connection.state<TransactionRecord>().selector;
            if (cc::text::val(RequestSlot(request, 1)) == 0)
                selector = QString::number(static_cast<qint64>(cc::text::dayNumber(services->today())));
            else
                selector = RequestSlot(request, 21);
            return request;
        };
        return HandOver(cut, work.handler);
    };
}

// --- The dispatcher's own blocks ---

QCoro::Task<> acknowledgeLogRow(ConnectionPtr connection, QString text)
{
    connection->state<TransactionRecord>().acknowledgedRowNumber = cc::text::trimBlanksView(QStringView(text).mid(34)).toString();
    connection->setFlag(WaitFlag::Record, FlagValue::Done);
    co_return;
}

QCoro::Task<> acknowledgePendingOrderLine(ConnectionPtr connection, QString text)
{
    const double value = std::nearbyint(cc::text::val(cc::text::trimBlanksView(QStringView(text).mid(32))));
    const int flag = std::isfinite(value) ? static_cast<int>(std::clamp(value, -32768.0, 32767.0)) : 0;
    connection->currentText.clear();
    connection->setFlag(WaitFlag::History, flag);
    co_return;
}

QCoro::Task<> markInvoicing(ConnectionPtr connection, QString)
{
    connection->state<TransactionRecord>().invoicing = true;
    co_return;
}

Make moduleTest(bool internal)
{
    return [internal](const TransactionServicesPtr &services, const TransactionWork &) -> CommandHandler {
        if (!services->moduleTests)
            return {};
        return ModuleTestHandler(services->moduleTests, internal);
    };
}

Make testDateFile()
{
    return [](const TransactionServicesPtr &services, const TransactionWork &) -> CommandHandler {
        if (services->currentDatabaseFile.isEmpty())
            return {};
        return TestDateFileHandler(services->currentDatabaseFile);
    };
}

Make linkTest()
{
    return [](const TransactionServicesPtr &services, const TransactionWork &) -> CommandHandler {
        if (!services->workstations)
            return {};
        return LinkTestHandler(services->workstations);
    };
}

Make getAllRecords()
{
    return [](const TransactionServicesPtr &services, const TransactionWork &) -> CommandHandler {
        if (!services->workstations || !services->customerCodes)
            return {};
        return GetAllRecordsHandler(services->workstations, services->customerCodes);
    };
}

QList<TransactionTest> makeTests()
{
    const ReplyDelivery standard;
    const ReplyDelivery bounded{ReplyLoop::Bounded, Watchdog::Reply, 50};
    const ReplyDelivery dataAcknowledged{ReplyLoop::DataAcknowledged, Watchdog::Reply};
    const ReplyDelivery slowDataAcknowledged{ReplyLoop::DataAcknowledged, Watchdog::Report};

    auto callResult = [&](const QString &command, bool invoicing) {
        TransactionTest test = worked(command,
                                      posting(command, callResultRequest(invoicing), callResultReply,
                                               dataAcknowledged, kCallResultKind),
                                      {2});
        test.workKey = kCallResultKind;
        return test;
    };

    return {
        // Pending-order totals, listing and cancellations.
        worked(u"@@GetTotalPendingOrderPerCustomer@@"_qs, handOver(RequestFrom(36)), kContinues),
        worked(u"@@GetTotalQtyPendingOrderPerItem@@"_qs, handOver(RequestFrom(35)), kContinues),
        worked(u"@@DeletePendingOrderByUser@@"_qs, handOver(RequestFrom(29))),
        worked(u"@@GetAllPendingOrderListing@@"_qs, handOver(RequestFrom(30))),
        own(u"@@SendingDataToCCServer-Accepted@@"_qs, fixed(Acknowledge(WaitFlag::Data, FlagValue::Done))),
        worked(u"(IV-WS-TRN-ONLINE)"_qs,
               posting(u"(IV-WS-TRN-ONLINE)"_qs, RequestFrom(19),
                        MarkerAndNumber(u"@@CustomerServiceToCC-Accepted@@"_qs), standard)),
        worked(u"@@DeletePendingOrder-Direct@@"_qs, handOverThenReply(pendingOrderLineRequest(), kPendingOrderAccepted)),
        worked(u"@@findinvoicereference@@"_qs, handOver(RequestFrom(25)), kLowerCased),
        worked(u"@@getallreference@@"_qs, handOver(RequestFrom(20)), kLowerCased),
        own(u"@@DualAgreeInfo-Accepted@@"_qs, fixed(Acknowledge(WaitFlag::Data, FlagValue::Done))),
        worked(u"@@DeletePendingOrder@@"_qs, handOverThenReply(pendingOrderBySpRequest(), kPendingOrderAccepted)),
        own(u"@@SendingCCLogFromServerAccepted@@"_qs, fixed(acknowledgeLogRow)),
        own(u"@@RecordCard-Accepted@@"_qs, fixed(Acknowledge(WaitFlag::Record, FlagValue::Done))),

        // Tax-invoice parameters.
        worked(u"@@SaveTaxProperties@@"_qs, handOver(RequestFrom(22))),
        worked(u"@@SaveInvoiceParameterProperties@@"_qs, handOver(RequestFrom(35))),
        worked(u"@@GetTaxNumberAvailability@@"_qs, handOver(WholeText())),
        own(u"@@GetTaxProperties-FoUp@@"_qs, fixed(FollowUp(kTaxNumberKind))),
        worked(u"@@GetTaxProperties@@"_qs,
               [](const TransactionServicesPtr &, const TransactionWork &work) {
                   return NumberRequest(u"@@GetTaxProperties@@"_qs, kTaxNumberKind, work.handler);
               }),
        worked(u"@@GetInvoiceParameterProperties@@"_qs, handOver(WholeText())),

        // History and field reports.
        worked(u"@@GetMKTAuditRecordCard@@"_qs, handOver(RequestFrom(26))),
        worked(u"@@SendingProgressOneMinuteReport@@"_qs,
               handOverThenReply(RequestFrom(35), u"@@SendingOneMinuteProgressReportToCCServer-Accepted@@"_qs,
                                 slowDataAcknowledged)),
        worked(u"@@SendingOneMinuteReportToServer@@"_qs,
               handOverThenReply(RequestFrom(35), u"@@SendingOneMinuteReportToCCServer-Accepted@@"_qs,
                                 dataAcknowledged)),
        worked(u"@@GetProgressOneMinuteReport@@"_qs, handOver(RequestFrom(31))),
        worked(u"@@GetOMRProgressReport@@"_qs, handOver(RequestFrom(25))),
        worked(u"@@GetOneMinuteReport@@"_qs, handOver(RequestFrom(23))),
        worked(u"@@GetOneMinuteReportAll@@"_qs, handOver(RequestFrom(26))),
        worked(u"@@GetOrderListingFromServerLogPeriod@@"_qs, handOver(RequestFrom(39))),
        worked(u"@@GetCCLogFromServerLogPeriod@@"_qs, handOver(RequestFrom(32))),
        worked(u"@@GetSPVCallsRecordCard@@"_qs, handOver(RequestFrom(26))),
        worked(u"@@GetSalesCallsRecordCard@@"_qs, handOver(RequestFrom(28))),
        worked(u"@@GetSalesCallsRecordCardServiceLevel@@"_qs, handOver(RequestFrom(40))),

        // Module tests.
        own(u"@@TestModule@@"_qs, moduleTest(false)),
        own(u"@@TestModuleInternal@@"_qs, moduleTest(true)),

        // Confirmed credit and service postings.
        worked(u"@@SendCNDirectToUpdateAR@@"_qs,
               posting(u"@@SendCNDirectToUpdateAR@@"_qs, creditRequest(27, 1), MarkerAndNumber(kPaymentAccepted),
                        standard, kDirectCreditKind)),
        own(u"@@SendCNDirect-FoUp@@"_qs, fixed(FollowUp(kDirectCreditKind))),
        worked(u"@@SendingARDirect@@"_qs,
               posting(u"@@SendingARDirect@@"_qs, creditRequest(20, 201), MarkerAndNumber(kPaymentAccepted),
                        standard, kDirectCreditKind)),
        worked(u"@@SendCNToPayInvoiceNumber@@"_qs,
               posting(u"@@SendCNToPayInvoiceNumber@@"_qs, creditRequest(29, 41),
                        MarkerAndNumber(u"@@CNToUpdateCustomerCard-Accepted@@"_qs), standard)),
        own(u"@@SendingExtraDiscount-FoUp@@"_qs, fixed(FollowUp(kExtraDiscountKind))),
        worked(u"@@SendingExtraDiscount@@"_qs,
               posting(u"@@SendingExtraDiscount@@"_qs, creditRequestWithModule(25, 30, 1),
                        MarkerAndNumber(u"(ExtraDiscTransactionToCC-Accepted)"_qs), bounded, kExtraDiscountKind)),

        // Payment and giro postings.
        worked(u"@@SendingARGiroPayment@@"_qs,
               posting(u"@@SendingARGiroPayment@@"_qs, creditRequest(30, 61), MarkerAndNumber(kPaymentAccepted),
                        standard)),
        worked(u"@@chequebilyetgirocancellation@@"_qs,
               posting(u"@@chequebilyetgirocancellation@@"_qs, creditRequest(33, 61),
                        MarkerAndNumber(u"@@CBGCancellationAccepted@@"_qs), standard),
               kLowerCased),
        worked(u"@@denychequebilyetgiro@@"_qs,
               posting(u"@@denychequebilyetgiro@@"_qs, creditRequest(25, 61),
                        MarkerAndNumber(u"@@DenyCBGAccepted@@"_qs), standard),
               kLowerCased),
        own(u"@@SendingClearanceGiroForARPayment-FoUp@@"_qs, fixed(FollowUp(kGiroClearingKind, true))),
        worked(u"@@SendingClearanceGiroForARPayment@@"_qs,
               posting(u"@@SendingClearanceGiroForARPayment@@"_qs, giroClearingRequest(), giroClearingReply,
                        standard, kGiroClearingKind, true)),
        own(u"@@SendingARPayment-FoUp@@"_qs, fixed(FollowUp(kPaymentKind))),
        worked(u"@@SendingARPayment@@"_qs,
               posting(u"@@SendingARPayment@@"_qs, creditRequestWithModule(21, 26, 201),
                        MarkerAndNumber(kPaymentAccepted), standard, kPaymentKind)),

        // Pending-order and item queries.
        own(u"@@SendingPendingOrder-Accepted@@"_qs, fixed(acknowledgePendingOrderLine)),
        worked(u"@@CheckPendingOrder@@"_qs, handOver(checkPendingOrderRequest())),
        worked(u"@@FINDPendingOrder@@"_qs, handOver(findPendingOrderRequest()), {33}),
        worked(u"@@FINDCustomerItemInfo@@"_qs,
               [](const TransactionServicesPtr &, const TransactionWork &work) {
                   return HandOverThenResult(customerItemRequest(), work.handler);
               }),

        // Call results: the follow-ups first, then the invoicing pre-test, then the calls.
        own(u"@@SaveInvoicing-FoUp@@"_qs, fixed(FollowUp(kCallResultKind))),
        own(u"@@SaveCallCycle-FoUp@@"_qs, fixed(FollowUp(kCallResultKind))),
        own(u"@@SaveInvoicing@@"_qs, fixed(markInvoicing), {2, Match::Start, true}),
        callResult(u"@@SaveCallCycle@@"_qs, false),
        callResult(u"@@SaveInvoicing@@"_qs, true),

        // A text that is blank after trimming stops here: none of the tests below can
        // take it, so it needs no test of its own.

        // Link and file tests, behind the work-station's identity and password.
        own(u"@@TestDateFile@@"_qs, testDateFile(), {33, Match::Start, true}),
        own(u"@@TEST@@"_qs, linkTest(), {33}),
        own(u"@@GETALLRECORDS@@"_qs, getAllRecords(), {33, Match::Start, true}),

        // Approvals, server log and price history.
        worked(u"@@GetApprovalCreditLimit@@"_qs, selectorHandOver(27)),
        worked(u"@@UpdateRekapServerLog@@"_qs, handOverThenReply(RequestFrom(25), u"@@UpdateDone@@"_qs)),
        worked(u"@@GetInternalPriceListHistory@@"_qs, selectorHandOver(32)),
        own(u"@@SendingInternalPriceListHistoryReport-Accepted@@"_qs,
            fixed(Acknowledge(WaitFlag::History, FlagValue::Done))),
        worked(u"@@GetPriceListHistory@@"_qs, selectorHandOver(24)),
        own(u"@@SendingPriceListHistoryReport-Accepted@@"_qs, fixed(Acknowledge(WaitFlag::History, FlagValue::Done))),
    };
}

CommandHandler handlerOf(const TransactionTest &test, const TransactionServicesPtr &services, const TransactionWork &work)
{
    if (!test.workKey.isEmpty() && !work.handler && !work.posting)
        return {};
    return test.block(services, work);
}

} // namespace

const QList<TransactionTest> &TransactionTests()
{
    static const QList<TransactionTest> tests = makeTests();
    return tests;
}

std::shared_ptr<DispatchTable> buildTransactionTable(TransactionServicesPtr services)
{
    if (!services)
        services = std::make_shared<const TransactionServices>();
    auto table = std::make_shared<DispatchTable>();
    for (const TransactionTest &test : TransactionTests()) {
        TransactionWork work;
        if (!test.workKey.isEmpty())
            work = {services->works.value(test.workKey), services->postingWorks.value(test.workKey)};
        table->add(CommandEntry{test.command, test.position, handlerOf(test, services, work), test.match,
                                test.continues});
    }
    return table;
}

bool setTransactionWork(DispatchTable &table, const TransactionServicesPtr &services, QStringView workKey,
                        CommandHandler work)
{
    return setTransactionWork(table, services, workKey, TransactionWork{std::move(work), {}});
}

bool setPostingWork(DispatchTable &table, const TransactionServicesPtr &services, QStringView workKey,
                    PostingWork work)
{
    return setTransactionWork(table, services, workKey, TransactionWork{{}, std::move(work)});
}

bool setTransactionWork(DispatchTable &table, const TransactionServicesPtr &services, QStringView workKey,
                        const TransactionWork &work)
{
    const QList<TransactionTest> &tests = TransactionTests();
    Q_ASSERT(table.size() == tests.size());
    bool found = false;
    for (int i = 0; i < tests.size() && i < table.size(); ++i) {
        if (tests[i].workKey == workKey) {
            table.setHandlerAt(i, handlerOf(tests[i], services, work));
            found = true;
        }
    }
    return found;
}

} // namespace cc::trnsvc
