/*
 * Lists the commands of the client-module service and fills the dispatch table with them when the
 * dispatcher is constructed. A small builder turns each line of the list into a table entry. Some
 * entries bring their handler along, such as acknowledgements, append prefixes and the hierarchy
 * follow-up; the rest are entered with an empty handler and reported to the dispatcher, so that
 * the owner of the command can install one. An entry also says where its text stands and whether
 * testing goes on after it.
 */
#include "clientsvc/ClientModuleDispatch.h"

#include "clientsvc/ClientModuleBlocks.h"
#include "net/Acknowledgement.h"
#include "net/FollowUps.h"

namespace cc::clientsvc {

using namespace cc::net;

namespace {

// Chained builder over the dispatch table. Each method adds one entry and returns the builder, so
// the order of the calls is the order in which entries are added. It holds the table by reference
// and must not outlive it.
class Catalogue {
public:
    using Later = std::function<void(const QString &command)>;
    Catalogue(DispatchTable &table, Later takesHandler) : table_(table), takesHandler_(std::move(takesHandler)) {}

    // A command whose handler the folder owning it installs.
    Catalogue &later(QStringView command, int position = 1, bool continues = false)
    {
        // Text, position and the continue mark are settled here, so the owner of the command
        // supplies nothing but the handler.
        table_.add(CommandEntry{command.toString(), position, CommandHandler(), Match::Start, continues});
        // Only entries added by this method are reported. Those of the other methods arrive with
        // their handler and expect none from elsewhere.
        takesHandler_(command.toString());
        return *this;
    }
    Catalogue &own(QStringView command, CommandHandler handler, bool continues = false)
    {
        table_.add(CommandEntry{command.toString(), 1, std::move(handler), Match::Start, continues});
        return *this;
    }
    // An acknowledgement or stop text: its handler moves this wait flag of a reply.
    Catalogue &acknowledgement(QStringView command, WaitFlag flag, CommandHandler handler)
    {
        // Match and the continue mark keep the defaults of CommandEntry here, unlike in later()
        // and own(), which set both.
        CommandEntry entry{command.toString(), 1, std::move(handler)};
        // The entry names the flag separately from the handler that moves it, so a caller must
        // pass the flag its handler really sets. The handlers of acceptCustomers and confirmByWord
        // set Customer, and the list below names Customer for them.
        entry.acknowledges = flag;
        table_.add(std::move(entry));
        return *this;
    }
    Catalogue &acknowledge(QStringView command, WaitFlag flag, int value)
    {
        // The net:: qualifier is needed: inside the class the plain name finds this member, which
        // hides the free function. Passing one flag to both places keeps entry and handler in
        // agreement.
        return acknowledgement(command, flag, net::acknowledge(flag, value));
    }
    // A follow-up of a transaction of the kind.
    Catalogue &followUp(QStringView command, CommandHandler handler, QStringView kind)
    {
        CommandEntry entry{command.toString(), 1, std::move(handler)};
        // The kind must be the text under which the transaction is begun. For the hierarchy save
        // that is kSaveManPowerHierarchy, which the save passes to beginTransaction and its
        // follow-up looks up.
        entry.followsRequestUnderWay = net::whileTransactionUnderWay(kind.toString());
        table_.add(std::move(entry));
        return *this;
    }
    Catalogue &prefix(QStringView command, EditFlag flag, bool namesTable)
    {
        // The cut length is taken from the command text itself, so the two cannot disagree.
        // Testing has to go on, because the handler only sets flags and leaves the actual command
        // in the current text.
        return own(command, appendPrefix(int(command.size()), flag, namesTable), true);
    }

private:
    DispatchTable &table_;
    Later takesHandler_;
};

// In later() this mark is the third argument, so the position must be written out before it. Given
// as the second argument it would silently convert to position 1, and the entry would not
// continue.
constexpr bool kContinues = true;
// Positions count from 1, so 32 characters in front put the command at 33. Only the customer,
// man-power and internal-customer finds use it; the other finds stand at position 1.
constexpr int kBehindHeader = 33; // the finds behind 32 unread characters
// The flag takes one character, which moves the command to position 2.
constexpr int kBehindFlag = 2;    // the level record behind its first-record flag

} // namespace

ClientModuleDispatch::ClientModuleDispatch() : ServiceDispatch(Family::ClientModule)
{
    using F = WaitFlag;
    constexpr int go = FlagValue::Done;
    // The Record flag also carries a level: the acknowledgements of hierarchy levels 3, 2 and 1
    // set it to that number, and level 0 sets this value. Level 1 therefore gives the same value
    // as go, which is 1 and is set when levels 0 to 3 are accepted together.
    constexpr int stop = FlagValue::Closed;
    // The builder is a local of the constructor, so neither its reference to the table nor the
    // captured this can outlive the dispatcher. The commands are reported while the object is
    // still being constructed.
    Catalogue c(*table_, [this](const QString &command) { takesHandler(command); });

    // The numbers at the line ends do not count entries: 55, 109, 117 and 118 each cover two
    // texts, so 163 numbers stand for 167 entries. The lengths given to acceptCustomers and
    // confirmByWord are written by hand and must equal the length of their command text:
    // "@@AllCustomersAccepted@@" is 2 + 20 + 2 = 24 characters,
    // "@@GetAllCustomersOnly-Confirmed@@" is 33. A wrong length would leave part of the command in
    // the word or cut into it. Prefixes for code tables and geography pass true, as a table name
    // follows them; the customer and man-power ones pass false.
    c.later(kCloseAndRefreshAllDatabasesNow)                                       // 1
        .later(kHoldCustomer, 1, kContinues)
        .later(kReleaseCustomer, 1, kContinues)
        .later(kSaveStatusCheckPricedStock)
        .later(kFindStatusCheckPricedStock)
        .followUp(kSaveManPowerHierarchy_FoUp, SaveManPowerHierarchyFollowUp(), kSaveManPowerHierarchy)
        .later(kSaveManPowerHierarchy)
        .later(kSaveCustomerSignature)
        .later(kSaveApprovalCreditLimit)
        .later(kGetCustomerSignatureFile)                                 // 10
        .later(kGetComplementOfThisReportFromCC, 1, kContinues)
        .later(kRemoveMultiDivision)
        .later(kUpdateExtraEffortOnPrincipalCode)
        .later(kFindDivision)
        .later(kDELETEDivision)
        .later(kAddDivision)
        .later(kGetAllDivisions)
        .later(kAddMovingControl)
        .later(kFindMovingControl)
        .later(kUpdateMultiDivisionCycle)                                 // 20
        .later(kAddMultiCycle)
        .later(kGetCustomerMultiDivision)
        .later(kFindGroupCustomer)
        .later(kDELETEGroupCustomer)
        .acknowledge(kDocumentsInfo_Accepted, F::Record, go)
        .later(kFindDocument)
        .later(kGetAllDocuments)
        .later(kAddDocuments)
        .later(kDeleteDocument)
        .acknowledge(kProductCompetitorInfo_Accepted, F::Record, go)      // 30
        .later(kFindProductCompetitor)
        .later(kGetAllProductCompetitor)
        .later(kAddProductCompetitor)
        .later(kDeleteProductCompetitor)
        .later(kDELETEBankGuarantee)
        .later(kGetBankGuaranteeCustomer)
        .later(kGetAllGroupCustomers)
        .later(kAddBankGuarantee)
        .later(kAddGroupCustomer)
        .acknowledge(kSendingMasterInUsed_Accepted, F::Customer, go)      // 40
        .later(kGetCustomerTaxProperties)
        .later(kGetAllMasterInUsed)
        .later(kTestChangingSubrouteSalesmanForGeoHierarchy)
        .later(kTestChangingSubrouteSalesman)
        .acknowledge(kSendingGeoGraphyInProgress_Accepted, F::List, go)
        .acknowledge(kSendingAllGeoGraphicListAtOnceComplete, F::AllAtOnce, go)
        .later(kDeletePriceList)
        .later(kDeleteLevel1Executive)
        .later(kSaveMultiDivisionOutletSequenceInSecondarySubRoute)
        .later(kSaveOutletSequenceInSecondarySubRoute)                    // 50
        .later(kGetAllAssignedItem)
        .later(kFINDAssignedItem)
        .later(kGeographicList_Request)
        .later(kDELETEGeography)
        .acknowledge(kStopLoadingPriceList, F::List, stop)                // 55, either text
        .acknowledge(kStopLoading_OutletSequenceInSubRoute, F::List, stop)
        .acknowledge(kStopLoadingCustomers, F::Customer, stop)
        .later(kGetTodaySubRouteSequenceTurbo)
        .later(kGetPrimarySubRouteListTurbo)
        .later(kGetTodaySubRouteSequence)
        .later(kGetOutletSequenceInSubRoute)                              // 60
        .acknowledge(kOutletSequenceInSubRoute_Accepted, F::Customer, go)
        .later(kGetPendingOrder)
        .acknowledge(kPotentialCustomer_Accepted, F::Customer, go)
        .later(kGetPotentialCustomers)
        .later(kGetPriceListProduct)
        .later(kSavePriceList_Request)
        .later(kSendingPriceList)
        .later(kSendingPriceListOneByOne)
        .later(kGetDateFileCustomers)
        .later(kGetDateFilePriceTypes)                                    // 70
        .later(kGetDateFilePriceList)
        .acknowledgement(kAllCustomersAccepted, F::Customer, acceptCustomers(24))
        .later(kGetCustomerListByHierarchy)
        .later(kGetAllCustomers)
        .later(kGetAllCustomersOnly)
        .later(kGetAllCustomersOnlyByName)
        .acknowledgement(kGetAllCustomersOnlyByName_Confirmed, F::Customer, confirmByWord(39))
        .later(kGetAllCustomersByGroup)
        .acknowledgement(kGetAllCustomersByGroup_Confirmed, F::Customer, confirmByWord(36))
        .acknowledgement(kGetAllCustomersOnly_Confirmed, F::Customer, confirmByWord(33)) // 80
        .later(kAssignedItemIs)
        .later(kDELETERECORDOutletType, 1, kContinues)
        .later(kDELETERECORDPriceType, 1, kContinues)
        .prefix(kAPPENDOutletType, EditFlag::CodeTable, true)
        .prefix(kAPPENDPriceType, EditFlag::CodeTable, true)
        .later(kFINDPriceType)
        .later(kFINDOutletType)
        .later(kADDPriceType)
        .later(kADDOutletType)
        .later(kGetAllOutletType)                                         // 90
        .later(kGetAllPriceType)
        .later(kGetAllPriceList)
        .later(kGetAllPriceListByPrincipal)
        .prefix(kAPPENDGeography, EditFlag::Geography, true)
        .later(kFINDGeography)
        .later(kADDGeography)
        .later(kGetAllSubRoute)
        .later(kGetAllSubRouteTurbo)
        .later(kGetAllSub_Route)
        .later(kGetAllSub_RouteTurbo)                                     // 100
        .later(kGetAllArea)
        .later(kGetAllAreaTurbo)
        .later(kGetAllDepo)
        .later(kGetAllDepoTurbo)
        .later(kGetAllStockPoint)
        .later(kGetAllStockPointTurbo)
        .later(kGetAllRoute)
        .later(kGetAllRouteTurbo)
        .acknowledge(kGetAllGeography_Accepted, F::List, go)              // 109, either text
        .acknowledge(kSubRouteAccepted, F::List, go)
        .acknowledge(kHierarchyLevel0To3Accepted, F::Record, go)          // 110
        .later(kServerMasterManPowerLevel, kBehindFlag)
        .later(kSendingHierarchy)
        .acknowledge(kHierarchyLevel3Accepted, F::Record, 3)
        .acknowledge(kHierarchyLevel2Accepted, F::Record, 2)
        .acknowledge(kHierarchyLevel1Accepted, F::Record, 1)
        .acknowledge(kHierarchyLevel0Accepted, F::Record, stop)
        .later(kGetAllManPowerHierarchyTurbo)                             // 117, either text
        .later(kGetMasterAllManPowerTurbo)
        .later(kGetAllManPowerHierarchy)                                  // 118, either text
        .later(kGetMasterAllManPower)
        .later(kADDCUSTOMERS)
        .later(kADDMANPOWER)                                              // 120
        .later(kDELETERECORD)
        .later(kDELETERECORDMANPOWER)
        .later(kGetSummaryFileManPower)
        .later(kGetSummaryCustomerLoyalty)
        .later(kGetSellingOutPriceAgainstSellingPrice)
        .later(kGetSummaryFileCustomer)
        .prefix(kAPPENDCustomer, EditFlag::Customer, false)
        .later(kFINDCustomer, kBehindHeader)
        .later(kFINDCustomerDeliveryAddress)
        .later(kSaveDeliveryAddress, 1, kContinues)                       // 130
        .later(kFINDCustomerOnly)
        .prefix(kAPPEND_MANPOWER, EditFlag::Customer, false)
        .later(kFIND_MANPOWER, kBehindHeader)
        .later(kGetServiceOUT_INFromCC)
        .later(kGetOnTimeDeliveryToCustomer)
        .later(kGetOrderVsInvoiceAccomplishment)
        .later(kGetManPowerWareHouseFromCC)
        .later(kGetTotalCallsFromCC)
        .later(kGetNumberOfExploration)
        .later(kSaveInternalPriceList_Request)                            // 140
        .later(kSendingInternalPriceList)
        .later(kSendingInternalPriceListOneByOne)
        .later(kGetAllInternalPriceList)
        .later(kGetInternalPriceListProduct)
        .later(kDELETERECORDInternalOutletType, 1, kContinues)
        .later(kADDInternalOutletType)
        .later(kGetAllInternalOutletType)
        .prefix(kAPPENDInternalOutletType, EditFlag::CodeTable, true)
        .later(kFINDInternalOutletType)
        .later(kADDINTERNALCUSTOMERS)                                     // 150
        .later(kDELETEINTERNALRECORD)
        .later(kGetSummaryFileInternalCustomer)
        .later(kGetAllInternalCustomers)
        .acknowledge(kAllInternalCustomersAccepted, F::Customer, go)
        .acknowledge(kStopLoadingInternalCustomers, F::Customer, stop)
        .prefix(kAPPENDInternalCustomer, EditFlag::Customer, false)
        .later(kFINDInternalCustomer, kBehindHeader)
        .later(kDELETERECORDInternalPriceType, 1, kContinues)
        .later(kGetAllInternalPriceType)
        .prefix(kAPPENDInternalPriceType, EditFlag::CodeTable, true)      // 160
        .later(kFINDInternalPriceType)
        .later(kADDInternalPriceType)
        .later(kUpdateAllCreditLimitForNewCustomer);                      // 163
}

} // namespace cc::clientsvc
