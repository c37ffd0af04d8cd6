// The dispatch table of the transaction service (port 21746): its tests in their
// order, with what the dispatcher does around the work of each, and the texts of
// its commands.
//
// The dispatcher's own blocks: the acknowledgements (data, record and history flags;
// they pass the gate of the close-all, net::CommandEntry), the follow-up commands and
// the invoicing pre-test of the call results. Every other
// block wraps the work that the folder owning the command installs
// (install(transaction, kCommand, work)):
//
//   hand-over           the request is cut (and keys put into the connection's
//                       TransactionRecord), the work delivers its own replies
//   hand-over + reply   then a fixed reply ("@@DeletePendingOrder-Accepted@@",
//                       "@@UpdateDone@@", the field-report acceptances) or the result
//                       text the work left ("@@FINDCustomerItemInfo@@")
//   confirmed posting   the request is cut, the posting work reads and waits, then in
//                       one write step the confirmation number is drawn and the work's
//                       writes made; after the commit the marker with "C/CC/" and the
//                       number (the work is a PostingWork); the payment, giro
//                       clearing, extra discount, direct credit and call results keep
//                       their reply for their follow-up commands
//   number request      "@@GetTaxProperties@@": the work leaves its reply in the
//                       connection's result text; it too has a follow-up
//   as installed        the module tests and the link and file tests: the handler
//                       installed for the command runs as it is
//
// The call results of "@@SaveCallCycle@@" and "@@SaveInvoicing@@" both take the work
// installed for "@@SaveCallCycle@@"; it reads the call record from the request and the
// CallsType digit, module code and invoicing flag from the TransactionRecord.
#pragma once

#include "net/Connection.h"
#include "net/ServiceDispatch.h"
#include "net/WaitFlags.h"
#include "trnsvc/PostingTransaction.h"
#include "trnsvc/TransactionServices.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace cc::trnsvc {

// The command texts, in the order of the tests.
inline constexpr QStringView kGetTotalPendingOrderPerCustomer = u"@@GetTotalPendingOrderPerCustomer@@";
inline constexpr QStringView kGetTotalQtyPendingOrderPerItem = u"@@GetTotalQtyPendingOrderPerItem@@";
inline constexpr QStringView kDeletePendingOrderByUser = u"@@DeletePendingOrderByUser@@";
inline constexpr QStringView kGetAllPendingOrderListing = u"@@GetAllPendingOrderListing@@";
inline constexpr QStringView kSendingDataToCCServer_Accepted = u"@@SendingDataToCCServer-Accepted@@";
inline constexpr QStringView kIV_WS_TRN_ONLINE = u"(IV-WS-TRN-ONLINE)";
inline constexpr QStringView kDeletePendingOrder_Direct = u"@@DeletePendingOrder-Direct@@";
inline constexpr QStringView kFindinvoicereference = u"@@findinvoicereference@@";
inline constexpr QStringView kGetallreference = u"@@getallreference@@";
inline constexpr QStringView kDualAgreeInfo_Accepted = u"@@DualAgreeInfo-Accepted@@";
inline constexpr QStringView kDeletePendingOrder = u"@@DeletePendingOrder@@";
inline constexpr QStringView kSendingCCLogFromServerAccepted = u"@@SendingCCLogFromServerAccepted@@";
inline constexpr QStringView kRecordCard_Accepted = u"@@RecordCard-Accepted@@";
inline constexpr QStringView kSaveTaxProperties = u"@@SaveTaxProperties@@";
inline constexpr QStringView kSaveInvoiceParameterProperties = u"@@SaveInvoiceParameterProperties@@";
inline constexpr QStringView kGetTaxNumberAvailability = u"@@GetTaxNumberAvailability@@";
inline constexpr QStringView kGetTaxProperties_FoUp = u"@@GetTaxProperties-FoUp@@";
inline constexpr QStringView kGetTaxProperties = u"@@GetTaxProperties@@";
inline constexpr QStringView kGetInvoiceParameterProperties = u"@@GetInvoiceParameterProperties@@";
inline constexpr QStringView kGetMKTAuditRecordCard = u"@@GetMKTAuditRecordCard@@";
inline constexpr QStringView kSendingProgressOneMinuteReport = u"@@SendingProgressOneMinuteReport@@";
inline constexpr QStringView kSendingOneMinuteReportToServer = u"@@SendingOneMinuteReportToServer@@";
inline constexpr QStringView kGetProgressOneMinuteReport = u"@@GetProgressOneMinuteReport@@";
inline constexpr QStringView kGetOMRProgressReport = u"@@GetOMRProgressReport@@";
inline constexpr QStringView kGetOneMinuteReport = u"@@GetOneMinuteReport@@";
inline constexpr QStringView kGetOneMinuteReportAll = u"@@GetOneMinuteReportAll@@";
inline constexpr QStringView kGetOrderListingFromServerLogPeriod = u"@@GetOrderListingFromServerLogPeriod@@";
inline constexpr QStringView kGetCCLogFromServerLogPeriod = u"@@GetCCLogFromServerLogPeriod@@";
inline constexpr QStringView kGetSPVCallsRecordCard = u"@@GetSPVCallsRecordCard@@";
inline constexpr QStringView kGetSalesCallsRecordCard = u"@@GetSalesCallsRecordCard@@";
inline constexpr QStringView kGetSalesCallsRecordCardServiceLevel = u"@@GetSalesCallsRecordCardServiceLevel@@";
inline constexpr QStringView kTestModule = u"@@TestModule@@";
inline constexpr QStringView kTestModuleInternal = u"@@TestModuleInternal@@";
inline constexpr QStringView kSendCNDirectToUpdateAR = u"@@SendCNDirectToUpdateAR@@";
inline constexpr QStringView kSendCNDirect_FoUp = u"@@SendCNDirect-FoUp@@";
inline constexpr QStringView kSendingARDirect = u"@@SendingARDirect@@";
inline constexpr QStringView kSendCNToPayInvoiceNumber = u"@@SendCNToPayInvoiceNumber@@";
inline constexpr QStringView kSendingExtraDiscount_FoUp = u"@@SendingExtraDiscount-FoUp@@";
inline constexpr QStringView kSendingExtraDiscount = u"@@SendingExtraDiscount@@";
inline constexpr QStringView kSendingARGiroPayment = u"@@SendingARGiroPayment@@";
inline constexpr QStringView kChequebilyetgirocancellation = u"@@chequebilyetgirocancellation@@";
inline constexpr QStringView kDenychequebilyetgiro = u"@@denychequebilyetgiro@@";
inline constexpr QStringView kSendingClearanceGiroForARPayment_FoUp = u"@@SendingClearanceGiroForARPayment-FoUp@@";
inline constexpr QStringView kSendingClearanceGiroForARPayment = u"@@SendingClearanceGiroForARPayment@@";
inline constexpr QStringView kSendingARPayment_FoUp = u"@@SendingARPayment-FoUp@@";
inline constexpr QStringView kSendingARPayment = u"@@SendingARPayment@@";
inline constexpr QStringView kSendingPendingOrder_Accepted = u"@@SendingPendingOrder-Accepted@@";
inline constexpr QStringView kCheckPendingOrder = u"@@CheckPendingOrder@@";
inline constexpr QStringView kFINDPendingOrder = u"@@FINDPendingOrder@@";
inline constexpr QStringView kFINDCustomerItemInfo = u"@@FINDCustomerItemInfo@@";
inline constexpr QStringView kSaveInvoicing_FoUp = u"@@SaveInvoicing-FoUp@@";
inline constexpr QStringView kSaveCallCycle_FoUp = u"@@SaveCallCycle-FoUp@@";
inline constexpr QStringView kSaveInvoicing = u"@@SaveInvoicing@@";
inline constexpr QStringView kSaveCallCycle = u"@@SaveCallCycle@@";
inline constexpr QStringView kTestDateFile = u"@@TestDateFile@@";
inline constexpr QStringView kTEST = u"@@TEST@@";
inline constexpr QStringView kGETALLRECORDS = u"@@GETALLRECORDS@@";
inline constexpr QStringView kGetApprovalCreditLimit = u"@@GetApprovalCreditLimit@@";
inline constexpr QStringView kUpdateRekapServerLog = u"@@UpdateRekapServerLog@@";
inline constexpr QStringView kGetInternalPriceListHistory = u"@@GetInternalPriceListHistory@@";
inline constexpr QStringView kSendingInternalPriceListHistoryReport_Accepted = u"@@SendingInternalPriceListHistoryReport-Accepted@@";
inline constexpr QStringView kGetPriceListHistory = u"@@GetPriceListHistory@@";
inline constexpr QStringView kSendingPriceListHistoryReport_Accepted = u"@@SendingPriceListHistoryReport-Accepted@@";

// Follow-up kinds of the transaction service (the main command of each).
inline constexpr QStringView kCallResultKind = kSaveCallCycle;
inline constexpr QStringView kTaxNumberKind = kGetTaxProperties;
inline constexpr QStringView kDirectCreditKind = kSendCNDirectToUpdateAR;
inline constexpr QStringView kExtraDiscountKind = kSendingExtraDiscount;
inline constexpr QStringView kGiroClearingKind = kSendingClearanceGiroForARPayment;
inline constexpr QStringView kPaymentKind = kSendingARPayment;

// The work a block wraps: a handler, or for a confirmed posting its posting work.
struct TransactionWork {
    net::CommandHandler handler;
    PostingWork posting;
};

// One test of the table.
struct TransactionTest {
    QString command;
    int position = 1;
    net::Match match = net::Match::Start;
    bool continues = false;
    QString workKey;      // the command whose installed work it wraps; empty for the dispatcher's own blocks
    bool posting = false; // that work is a posting work
    // Makes the handler; empty when the posting or the work it needs is missing.
    std::function<net::CommandHandler(const TransactionServicesPtr &, const TransactionWork &work)> block;
    // The dispatcher's own handler moves this wait flag of a reply (an acknowledgement).
    std::optional<net::WaitFlag> acknowledges = std::nullopt;
    // A follow-up: true while the transaction it follows is under way.
    std::function<bool(const net::Connection &)> followsRequestUnderWay = nullptr;
};

// The tests in their order (one entry of the table each).
const QList<TransactionTest> &transactionTests();

class TransactionDispatch : public net::ServiceDispatch {
public:
    // The table with the dispatcher's own blocks; a command whose work is not
    // installed is answered "Not available.". Without services, or without a
    // posting to open, no confirmed posting is available.
    explicit TransactionDispatch(TransactionServicesPtr services = nullptr);

protected:
    // A handler for a command whose block wraps one; net::InstallError for a
    // confirmed posting, which takes a posting work.
    bool place(QStringView command, net::CommandHandler handler) override;

private:
    friend void install(TransactionDispatch &service, QStringView command, PostingWork work);
    bool placeWork(QStringView command, const TransactionWork &work);

    TransactionServicesPtr services_;
};

// Installs the posting work of a confirmed posting (of both call results for
// kSaveCallCycle); UnknownCommand when the command is not in the table or takes
// no work, net::InstallError when it takes a handler. The handler form is
// net::install.
void install(TransactionDispatch &service, QStringView command, PostingWork work);
using net::install;

} // namespace cc::trnsvc
