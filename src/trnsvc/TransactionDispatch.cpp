/*
 * Holds the command table of the transaction service and turns it into handlers. makeTests lists
 * the tests in the order they are tried, each with a place, a match rule and a block that wraps
 * the work. TransactionDispatch fills its table from that list before any work is installed, and
 * placeWork later rebuilds the entries whose key matches, addressing them by index, so list and
 * table must keep the same order. The cut functions run per request and leave keys in the
 * connection's TransactionRecord for the work and the reply.
 */
#include "trnsvc/TransactionDispatch.h"

#include "trnsvc/ConfirmNumbers.h"
#include "net/Frame.h"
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

// What the dispatcher does around a test's work, and whether that work is a posting's.
struct Block {
    // Called with an empty work when a dispatcher is built and again when work is placed, so it
    // must cope with both.
    Make make;
    // placeWork compares this with the kind of work it is offered and throws when the two differ.
    bool posting = false;
};

// Shared by the direct credit, giro payment, giro clearing and payment postings; a change of this
// text changes the reply of each of them.
const QString kPaymentAccepted = QStringLiteral("(ARPaymentTransactionToCC-Accepted)");
const QString kPendingOrderAccepted = QStringLiteral("@@DeletePendingOrder-Accepted@@");
const QString kCallResultAccepted = QStringLiteral("@@SendingDataToCCServer-Accepted@@");

// Where a command is looked for, counted from 1, how it is compared, and whether the later tests
// still get the text after this one has matched.
struct Placement {
    int position = 1;
    Match match = Match::Start;
    bool continues = false;
};

constexpr Placement kContinues{1, Match::Start, true};
constexpr Placement kLowerCased{1, Match::StartIgnoreCase, false};

// A block of the dispatcher's own.
TransactionTest own(QStringView command, Block block, Placement at = {})
{
    // The empty work key marks an entry that takes no installed work: handlerOf builds it at once,
    // and placeWork finds no key to match it by.
    return TransactionTest{command.toString(), at.position, at.match,       at.continues,
                           QString(),          false,       std::move(block.make)};
}

// A block around the work installed under its own command text.
TransactionTest worked(QStringView command, Block block, Placement at = {})
{
    // The command doubles as the work key here; callResult overwrites the key afterwards so that
    // two commands can share one work.
    return TransactionTest{command.toString(), at.position,    at.match,          at.continues,
                           command.toString(), block.posting, std::move(block.make)};
}

Block fixed(CommandHandler handler)
{
    // Services and work are ignored, so the entry is complete as soon as the dispatcher is built.
    return {[handler](const TransactionServicesPtr &, const TransactionWork &) { return handler; }};
}

// An acknowledgement: the dispatcher's own handler, which moves this wait flag
// of the reply that waits for it.
TransactionTest acknowledgement(QStringView command, WaitFlag flag, CommandHandler handler)
{
    TransactionTest test = own(command, fixed(std::move(handler)));
    test.acknowledges = flag;
    return test;
}

TransactionTest acknowledgement(QStringView command, WaitFlag flag, int value)
{
    // Takes the handler and the recorded flag from the same argument, so the flag that is moved is
    // the one the test names.
    return acknowledgement(command, flag, acknowledge(flag, value));
}

// A follow-up of the transactions of the kind.
TransactionTest followUpOf(QStringView command, QStringView kind, bool keepSavedRequest = false)
{
    // The kind ties this test to the request that saved its reply under the same kind. The giro
    // clearing passes true for keepSavedRequest both here and in its posting, so that neither of
    // the two deliveries is told to drop the saved request.
    TransactionTest test = own(command, fixed(followUp(kind.toString(), keepSavedRequest)));
    test.followsRequestUnderWay = whileTransactionUnderWay(kind.toString());
    return test;
}

// The installed handler as it is: it cuts its request itself.
Block asInstalled()
{
    return {[](const TransactionServicesPtr &, const TransactionWork &work) { return work.handler; }};
}

Block handOverBlock(CutRequest cut)
{
    // While no work is installed, handOver returns an empty handler and the command stays
    // unavailable.
    return {[cut](const TransactionServicesPtr &, const TransactionWork &work) { return handOver(cut, work.handler); }};
}

Block handOverThenReplyBlock(CutRequest cut, QString reply, ReplyDelivery how = {})
{
    return {[cut, reply, how](const TransactionServicesPtr &, const TransactionWork &work) {
        return handOverThenReply(cut, work.handler, reply, how);
    }};
}

Block posting(QStringView command, CutRequest cut, std::function<QString(const TransactionRecord &, qint32)> reply,
              ReplyDelivery how, QStringView followUpKind = {}, bool keepSavedRequest = false)
{
    // Collected once when the table is made; the lambda below keeps a copy, so each dispatcher
    // builds its handler from the same settings. An empty followUpKind means the reply is
    // delivered directly and not kept for follow-ups.
    PostingBlock block;
    block.command = command.toString();
    block.cut = std::move(cut);
    block.reply = std::move(reply);
    block.delivery = how;
    block.followUpKind = followUpKind.toString();
    block.keepSavedRequest = keepSavedRequest;
    return {[block](const TransactionServicesPtr &services, const TransactionWork &work) {
                // Stays an empty handler until both a posting work and an opener for the database
                // are there.
                return confirmedPosting(services, block, work.posting);
            },
            true};
}

// --- Cutting requests ---

// A key length field: two digits, not a number or negative reading as 0.
int lengthField(QStringView text, int from)
{
    // "07" gives 7, "-4" and "ab" give 0. The comparison with 0 also sends a value that is not a
    // number to 0, so the cast sees nothing outside 0 to 99. A length of 0 makes requestSlot
    // return an empty key.
    const double n = cc::text::val(text.mid(from - 1, 2));
    return n > 0 ? static_cast<int>(std::min(n, 99.0)) : 0;
}

// The request behind the command; a customer key cut from it for the credit update.
CutRequest creditRequest(int from, int customerSlot)
{
    // The customer slot counts within the cut request, not within the command text. With from 20
    // and slot 201 the key is read from characters 220 to 239 of the text.
    return [from, customerSlot](Connection &connection, const QString &text) {
        const QString request = text.mid(from - 1);
        connection.state<TransactionRecord>().transactionKey = requestSlot(request, customerSlot);
        return request;
    };
}

// The same with the module code that stands between the command and the request.
CutRequest creditRequestWithModule(int moduleFrom, int from, int customerSlot)
{
    // The module code takes the five characters right ahead of the request: with moduleFrom 21 it
    // fills 21 to 25 and the request starts at 26. A new pair of positions must keep that distance
    // of five.
    return [moduleFrom, from, customerSlot](Connection &connection, const QString &text) {
        connection.state<TransactionRecord>().moduleCode = text.mid(moduleFrom - 1, 5);
        return creditRequest(from, customerSlot)(connection, text);
    };
}

// The giro clearing also keeps the figure it sends back.
CutRequest giroClearingRequest()
{
    return [](Connection &connection, const QString &text) {
        // Cuts the request and stores the customer key first; the positions below count within the
        // cut request.
        const QString request = creditRequest(37, 171)(connection, text);
        // mid counts from 0, so this reads characters 452 to 460 of the request. In the default
        // rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
        const double figure = std::nearbyint(cc::text::val(QStringView(request).mid(451, 9)));
        // The figure is held to the range of qint32 before the cast, because converting a double
        // outside that range is undefined. Infinity and not-a-number become 0.
        constexpr double lowest = std::numeric_limits<qint32>::min();
        constexpr double highest = std::numeric_limits<qint32>::max();
        connection.state<TransactionRecord>().clearanceFigure =
            static_cast<qint32>(std::isfinite(figure) ? std::clamp(figure, lowest, highest) : 0.0);
        return request;
    };
}

QString giroClearingReply(const TransactionRecord &record, qint32 number)
{
    // Both values stand in fields of 20, so the figure begins 20 characters behind the marker
    // whatever its own length. The number text has 12 characters, "C/CC/" and seven digits, and is
    // filled up by 8.
    return kPaymentAccepted + cc::text::padRight(confirmNumberText(number), 20)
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
        // Set for both commands, so a true left on the connection by an earlier invoicing does not
        // carry over into a call cycle.
        record.invoicing = invoicing;
        const QChar digit = text.isEmpty() ? QChar() : text.at(0);
        // "3" gives 3; a letter, a blank or an empty text gives 0.
        record.callsType = (digit >= u'0' && digit <= u'9') ? digit.digitValue() : 0;
        record.moduleCode = text.mid(18, 5);
        const QString callRecord = text.mid(23);
        // Position 421 of the call record is character 444 of the whole text, since the record
        // starts at 24.
        const QString marker = requestSlot(callRecord, 421);
        // A blank or absent marker counts as another marker and gets the 20 blanks. For the three
        // named here the suffix is left as the record holds it.
        if (marker != u"@@SuccessCall@@" && marker != u"@@FreeSalesCall@@" && marker != u"@@CreditNoteCall@@")
            record.replySuffix = QString(20, u' ');
        return callRecord;
    };
}

QString callResultReply(const TransactionRecord &record, qint32 number)
{
    // The suffix follows the 12 characters of the number directly, with no padding between them.
    return kCallResultAccepted + confirmNumberText(number) + record.replySuffix;
}

CutRequest pendingOrderLineRequest()
{
    return [](Connection &connection, const QString &text) {
        const QString request = text.mid(29);
        TransactionRecord &record = connection.state<TransactionRecord>();
        // Three keys of 20 stand side by side at 1, 21 and 41 of the request, which are characters
        // 30, 50 and 70 of the text.
        record.firstOrderKey = requestSlot(request, 1);
        record.secondOrderKey = requestSlot(request, 21);
        record.thirdOrderKey = requestSlot(request, 41);
        return request;
    };
}

CutRequest pendingOrderBySpRequest()
{
    return [](Connection &connection, const QString &text) {
        const QString request = text.mid(22);
        // The single key goes into secondOrderKey; the first and third keys of the record are not
        // touched, so the work must not rely on them.
        connection.state<TransactionRecord>().secondOrderKey = requestSlot(request, 1);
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
        record.firstOrderKey = requestSlot(request, 1);
        record.secondOrderKey = requestSlot(request, 21);
        // The length at 41 of the request decides how much is read from 43: "08" takes request
        // characters 43 to 50, which are 64 to 71 of the text.
        record.transactionKey = requestSlot(request, 43, lengthField(request, 41));
        return request;
    };
}

// "@@FINDPendingOrder@@" at 33: the SP number's length at 53, the SP number from 55;
// the whole text stays the request (the division at 83 is read by the work).
CutRequest findPendingOrderRequest()
{
    return [](Connection &connection, const QString &text) {
        // Nothing is cut off, so these positions count in the whole text: a length of "12" reads
        // characters 55 to 66.
        connection.state<TransactionRecord>().transactionKey = requestSlot(text, 55, lengthField(text, 53));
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
        record.firstOrderKey = requestSlot(request, 1);
        // Request positions 21 and 23 are 45 and 47 of the text; a length of "06" reads text
        // characters 47 to 52.
        record.secondOrderKey = requestSlot(request, 23, lengthField(request, 21));
        return request;
    };
}

// The approval and price-history requests: with 0 (or no number) in the switch field
// the selector is the working date as a day number, otherwise the period at 21-40.
Block selectorHandOver(int from)
{
    return {[from](const TransactionServicesPtr &services, const TransactionWork &work) {
        // The services are captured, not the date: today() is asked at each request, so a
        // dispatcher that runs past midnight does not keep the date it was built on.
        CutRequest cut = [from, services](Connection &connection, const QString &text) {
            const QString request = text.mid(from - 1);
            QString &selector = connection.state<TransactionRecord>().selector;
            // The switch field is the full 20-character slot at 1. A blank field reads as 0 and so
            // selects the working date; "1" selects the period text behind it.
            if (cc::text::val(requestSlot(request, 1)) == 0)
                selector = QString::number(static_cast<qint64>(cc::text::dayNumber(services->today())));
            else
                selector = requestSlot(request, 21);
            return request;
        };
        // The cut is made even when no work is installed, but handOver then returns an empty
        // handler and the cut does not run.
        return handOver(cut, work.handler);
    }};
}

// --- The dispatcher's own blocks ---

QCoro::Task<> acknowledgeLogRow(ConnectionPtr connection, QString text)
{
    // mid(34) starts at character 35; everything from there on, trimmed, is the row number.
    connection->state<TransactionRecord>().acknowledgedRowNumber = cc::text::trimBlanksView(QStringView(text).mid(34)).toString();
    // Set after the row number is stored, so a reply that goes on at this flag finds the number of
    // the row just acknowledged.
    connection->setFlag(WaitFlag::Record, FlagValue::Done);
    co_return;
}

QCoro::Task<> acknowledgePendingOrderLine(ConnectionPtr connection, QString text)
{
    // The value starts at character 33 and is rounded to a whole number before it is limited.
    const double value = std::nearbyint(cc::text::val(cc::text::trimBlanksView(QStringView(text).mid(32))));
    // Limited to the signed 16-bit range: 40000 becomes 32767 and -40000 becomes -32768. A value
    // that is not finite becomes 0.
    const int flag = std::isfinite(value) ? static_cast<int>(std::clamp(value, -32768.0, 32767.0)) : 0;
    // Emptied before the flag moves, so whoever goes on at the flag does not find the
    // acknowledgement's text here.
    connection->currentText.clear();
    connection->setFlag(WaitFlag::History, flag);
    co_return;
}

QCoro::Task<> markInvoicing(ConnectionPtr connection, QString)
{
    // Leaves currentText alone: the entry is marked to continue, and the call-result test for the
    // same command further down must still find the text.
    connection->state<TransactionRecord>().invoicing = true;
    co_return;
}

// The place in this list is also the index placeWork passes to setHandlerAt, so a new test may go
// anywhere its order of trying allows. A continuing pre-test must stand ahead of the test that
// finally takes the text, as the one for kSaveInvoicing does.
QList<TransactionTest> makeTests()
{
    const ReplyDelivery standard;
    // At most 50 resends, the same limit the module tests pass to the bounded loop.
    const ReplyDelivery bounded{ReplyLoop::Bounded, Watchdog::Reply, 50};
    const ReplyDelivery dataAcknowledged{ReplyLoop::DataAcknowledged, Watchdog::Reply};
    // Differs from dataAcknowledged in the watchdog alone; the progress report is the one test
    // that uses it.
    const ReplyDelivery slowDataAcknowledged{ReplyLoop::DataAcknowledged, Watchdog::Report};

    // Both call results wrap the work installed for "@@SaveCallCycle@@".
    auto callResult = [&](QStringView command, bool invoicing) {
        // The command is looked for at position 2, because the CallsType digit stands ahead of it.
        TransactionTest test = worked(command,
                                      posting(command, callResultRequest(invoicing), callResultReply,
                                               dataAcknowledged, kCallResultKind),
                                      {2});
        // kCallResultKind serves as follow-up kind and as work key. One placeWork call thus fills
        // both entries, while each keeps its own command for its error replies and its own
        // invoicing setting.
        test.workKey = kCallResultKind.toString();
        return test;
    };

    return {
        // Pending-order totals, listing and cancellations.
        worked(kGetTotalPendingOrderPerCustomer, handOverBlock(requestFrom(36)), kContinues),
        worked(kGetTotalQtyPendingOrderPerItem, handOverBlock(requestFrom(35)), kContinues),
        worked(kDeletePendingOrderByUser, handOverBlock(requestFrom(29))),
        worked(kGetAllPendingOrderListing, handOverBlock(requestFrom(30))),
        acknowledgement(kSendingDataToCCServer_Accepted, WaitFlag::Data, FlagValue::Done),
        worked(kIV_WS_TRN_ONLINE,
               posting(kIV_WS_TRN_ONLINE, requestFrom(19),
                        markerAndNumber(u"@@CustomerServiceToCC-Accepted@@"_qs), standard)),
        worked(kDeletePendingOrder_Direct, handOverThenReplyBlock(pendingOrderLineRequest(), kPendingOrderAccepted)),
        worked(kFindinvoicereference, handOverBlock(requestFrom(25)), kLowerCased),
        worked(kGetallreference, handOverBlock(requestFrom(20)), kLowerCased),
        acknowledgement(kDualAgreeInfo_Accepted, WaitFlag::Data, FlagValue::Done),
        worked(kDeletePendingOrder, handOverThenReplyBlock(pendingOrderBySpRequest(), kPendingOrderAccepted)),
        acknowledgement(kSendingCCLogFromServerAccepted, WaitFlag::Record, acknowledgeLogRow),
        acknowledgement(kRecordCard_Accepted, WaitFlag::Record, FlagValue::Done),

        // Tax-invoice parameters.
        worked(kSaveTaxProperties, handOverBlock(requestFrom(22))),
        worked(kSaveInvoiceParameterProperties, handOverBlock(requestFrom(35))),
        worked(kGetTaxNumberAvailability, handOverBlock(wholeText())),
        followUpOf(kGetTaxProperties_FoUp, kTaxNumberKind),
        worked(kGetTaxProperties, {[](const TransactionServicesPtr &, const TransactionWork &work) {
                   // The kind must be the one the follow-up test above was given, or that
                   // follow-up would ask for a transaction this request does not record.
                   return numberRequest(kGetTaxProperties.toString(), kTaxNumberKind.toString(), work.handler);
               }}),
        worked(kGetInvoiceParameterProperties, handOverBlock(wholeText())),

        // History and field reports.
        worked(kGetMKTAuditRecordCard, handOverBlock(requestFrom(26))),
        worked(kSendingProgressOneMinuteReport,
               handOverThenReplyBlock(requestFrom(35), u"@@SendingOneMinuteProgressReportToCCServer-Accepted@@"_qs,
                                 slowDataAcknowledged)),
        worked(kSendingOneMinuteReportToServer,
               handOverThenReplyBlock(requestFrom(35), u"@@SendingOneMinuteReportToCCServer-Accepted@@"_qs,
                                 dataAcknowledged)),
        worked(kGetProgressOneMinuteReport, handOverBlock(requestFrom(31))),
        worked(kGetOMRProgressReport, handOverBlock(requestFrom(25))),
        worked(kGetOneMinuteReport, handOverBlock(requestFrom(23))),
        worked(kGetOneMinuteReportAll, handOverBlock(requestFrom(26))),
        worked(kGetOrderListingFromServerLogPeriod, handOverBlock(requestFrom(39))),
        worked(kGetCCLogFromServerLogPeriod, handOverBlock(requestFrom(32))),
        worked(kGetSPVCallsRecordCard, handOverBlock(requestFrom(26))),
        worked(kGetSalesCallsRecordCard, handOverBlock(requestFrom(28))),
        worked(kGetSalesCallsRecordCardServiceLevel, handOverBlock(requestFrom(40))),

        // Module tests.
        worked(kTestModule, asInstalled()),
        worked(kTestModuleInternal, asInstalled()),

        // Confirmed credit and service postings.
        worked(kSendCNDirectToUpdateAR,
               posting(kSendCNDirectToUpdateAR, creditRequest(27, 1), markerAndNumber(kPaymentAccepted),
                        standard, kDirectCreditKind)),
        followUpOf(kSendCNDirect_FoUp, kDirectCreditKind),
        worked(kSendingARDirect,
               posting(kSendingARDirect, creditRequest(20, 201), markerAndNumber(kPaymentAccepted),
                        standard, kDirectCreditKind)),
        worked(kSendCNToPayInvoiceNumber,
               posting(kSendCNToPayInvoiceNumber, creditRequest(29, 41),
                        markerAndNumber(u"@@CNToUpdateCustomerCard-Accepted@@"_qs), standard)),
        followUpOf(kSendingExtraDiscount_FoUp, kExtraDiscountKind),
        worked(kSendingExtraDiscount,
               posting(kSendingExtraDiscount, creditRequestWithModule(25, 30, 1),
                        markerAndNumber(u"(ExtraDiscTransactionToCC-Accepted)"_qs), bounded, kExtraDiscountKind)),

        // Payment and giro postings.
        worked(kSendingARGiroPayment,
               posting(kSendingARGiroPayment, creditRequest(30, 61), markerAndNumber(kPaymentAccepted),
                        standard)),
        worked(kChequebilyetgirocancellation,
               posting(kChequebilyetgirocancellation, creditRequest(33, 61),
                        markerAndNumber(u"@@CBGCancellationAccepted@@"_qs), standard),
               kLowerCased),
        worked(kDenychequebilyetgiro,
               posting(kDenychequebilyetgiro, creditRequest(25, 61),
                        markerAndNumber(u"@@DenyCBGAccepted@@"_qs), standard),
               kLowerCased),
        followUpOf(kSendingClearanceGiroForARPayment_FoUp, kGiroClearingKind, true),
        worked(kSendingClearanceGiroForARPayment,
               posting(kSendingClearanceGiroForARPayment, giroClearingRequest(), giroClearingReply,
                        standard, kGiroClearingKind, true)),
        followUpOf(kSendingARPayment_FoUp, kPaymentKind),
        worked(kSendingARPayment,
               posting(kSendingARPayment, creditRequestWithModule(21, 26, 201),
                        markerAndNumber(kPaymentAccepted), standard, kPaymentKind)),

        // Pending-order and item queries.
        acknowledgement(kSendingPendingOrder_Accepted, WaitFlag::History, acknowledgePendingOrderLine),
        worked(kCheckPendingOrder, handOverBlock(checkPendingOrderRequest())),
        worked(kFINDPendingOrder, handOverBlock(findPendingOrderRequest()), {33}),
        worked(kFINDCustomerItemInfo, {[](const TransactionServicesPtr &, const TransactionWork &work) {
                   // The work sends nothing for its answer to arrive: it leaves the text in
                   // resultText, which the wrapper clears beforehand and sends afterwards.
                   return handOverThenResult(customerItemRequest(), work.handler);
               }}),

        // Call results: the follow-ups first, then the invoicing pre-test, then the calls.
        followUpOf(kSaveInvoicing_FoUp, kCallResultKind),
        followUpOf(kSaveCallCycle_FoUp, kCallResultKind),
        own(kSaveInvoicing, fixed(markInvoicing), {2, Match::Start, true}),
        callResult(kSaveCallCycle, false),
        callResult(kSaveInvoicing, true),

        // A text that is blank after trimming stops here: none of the tests below can
        // take it, so it needs no test of its own.

        // Link and file tests, behind the work-station's identity and password.
        worked(kTestDateFile, asInstalled(), {33, Match::Start, true}),
        worked(kTEST, asInstalled(), {33}),
        worked(kGETALLRECORDS, asInstalled(), {33, Match::Start, true}),

        // Approvals, server log and price history.
        worked(kGetApprovalCreditLimit, selectorHandOver(27)),
        worked(kUpdateRekapServerLog, handOverThenReplyBlock(requestFrom(25), u"@@UpdateDone@@"_qs)),
        worked(kGetInternalPriceListHistory, selectorHandOver(32)),
        acknowledgement(kSendingInternalPriceListHistoryReport_Accepted, WaitFlag::History, FlagValue::Done),
        worked(kGetPriceListHistory, selectorHandOver(24)),
        acknowledgement(kSendingPriceListHistoryReport_Accepted, WaitFlag::History, FlagValue::Done),
    };
}

CommandHandler handlerOf(const TransactionTest &test, const TransactionServicesPtr &services, const TransactionWork &work)
{
    // Entries with a work key stay empty until a handler or a posting work is there. The
    // dispatcher's own entries have no key and are built even from an empty work.
    if (!test.workKey.isEmpty() && !work.handler && !work.posting)
        return {};
    return test.block(services, work);
}

} // namespace

const QList<TransactionTest> &transactionTests()
{
    // Built on the first call and shared by every dispatcher after that. It is not changed again,
    // so an index into it stays valid.
    static const QList<TransactionTest> tests = makeTests();
    return tests;
}

// Null services are replaced by a default set, so the blocks can be built without a null pointer;
// a posting still needs an opener in that set to become available.
TransactionDispatch::TransactionDispatch(TransactionServicesPtr services)
    : ServiceDispatch(Family::Transaction)
    , services_(services ? std::move(services) : std::make_shared<const TransactionServices>())
{
    // Each test is added, also one whose handler is still empty, because leaving one out would
    // shift the indexes placeWork relies on.
    for (const TransactionTest &test : transactionTests()) {
        CommandEntry entry{test.command, test.position, handlerOf(test, services_, {}), test.match, test.continues};
        entry.acknowledges = test.acknowledges;
        entry.followsRequestUnderWay = test.followsRequestUnderWay;
        table_->add(std::move(entry));
        // Both call results carry the same key, so it is passed here twice.
        if (!test.workKey.isEmpty())
            takesHandler(test.workKey);
    }
}

bool TransactionDispatch::place(QStringView command, CommandHandler handler)
{
    // The posting member stays empty, so a command that wants a posting work refuses this handler
    // with an InstallError.
    return placeWork(command, TransactionWork{std::move(handler), {}});
}

bool TransactionDispatch::placeWork(QStringView command, const TransactionWork &work)
{
    if (!takesHandler(command))
        return false;
    const QList<TransactionTest> &tests = transactionTests();
    // Runs to the end of the list instead of stopping at the first match, since several tests can
    // share a key.
    for (int i = 0; i < tests.size(); ++i) {
        const TransactionTest &test = tests[i];
        if (test.workKey != command)
            continue;
        // An empty posting work counts as a handler here, so offering one to a posting command
        // throws as well. The check comes before the entry is changed.
        if (test.posting != bool(work.posting))
            throw InstallError(QStringLiteral("The transaction service's \"%1\" takes %2.")
                                   .arg(command.toString(), test.posting ? QStringLiteral("a posting work, not a handler")
                                                                         : QStringLiteral("a handler, not a posting work"))
                                   .toStdString());
        // The new handler replaces the one at this index. An empty handler passes the check for a
        // command that is no posting and makes the entry unavailable again.
        table_->setHandlerAt(i, handlerOf(test, services_, work));
    }
    return true;
}

void install(TransactionDispatch &service, QStringView command, PostingWork work)
{
    // Two failures can reach the caller: UnknownCommand for a command that takes no work, and the
    // InstallError of placeWork for one that wants a plain handler.
    if (!service.placeWork(command, TransactionWork{{}, std::move(work)}))
        throw UnknownCommand(service.family(), command.toString());
}

} // namespace cc::trnsvc
