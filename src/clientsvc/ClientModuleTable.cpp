/*
 * Builds the ordered table by which the client-module service recognises a message and picks its
 * handler. A small chained helper turns each command into an entry holding the text, the position
 * to compare at, a handler and a mark telling whether the search goes on after a match. Entries
 * whose work lies in other folders start with an empty handler, while acknowledgements, append
 * prefixes, confirmations and the hierarchy save are filled in at once. The order of the chain is
 * the order of the tests, and prefixes rely on it: they change the message and the connection's
 * record for a find further down.
 */
#include "clientsvc/ClientModuleTable.h"

#include "net/Acknowledgement.h"
#include "net/FollowUps.h"

namespace cc::clientsvc {

using namespace cc::net;

namespace {

// Writes entries straight into the table it was given and returns itself, so that the whole table
// reads as one chain in test order. Nothing is collected or sorted here: the place of a call in
// the chain is the place of its entry.
class Catalogue {
public:
    // Keeps a reference and takes no ownership; the table has to outlive the helper. In
    // buildClientModuleTable it does, as the shared pointer is created first and returned.
    explicit Catalogue(DispatchTable &table) : m_table(table) {}

    // A command whose handler its subsystem installs later.
    Catalogue &later(const QString &command, int position = 1, bool continues = false)
    {
        // The default-constructed CommandHandler leaves the entry without work but keeps its
        // place, position and continues mark. A handler installed later thus takes over at the
        // right point of the order, whatever the sequence in which the folders install theirs.
        m_table.add(CommandEntry{command, position, CommandHandler(), Match::Start, continues});
        return *this;
    }
    // For handlers known while the table is built. The position is fixed at 1 here, so a command
    // that stands behind other characters cannot be entered this way; later() is the one that
    // accepts a position.
    Catalogue &own(const QString &command, CommandHandler handler, bool continues = false)
    {
        m_table.add(CommandEntry{command, 1, std::move(handler), Match::Start, continues});
        return *this;
    }
    // The handler does no more than put a value into a wait flag, through which a sender elsewhere
    // learns that it may go on or must stop. It ends the search, because own() is called without
    // the continues mark.
    Catalogue &acknowledge(const QString &command, WaitFlag flag, int value)
    {
        return own(command, Acknowledge(flag, value));
    }
    Catalogue &prefix(const QString &command, EditFlag flag, bool namesTable)
    {
        // The length to cut is taken from the text itself, so it cannot drift from it:
        // "@@APPENDGeography@@" gives 19, "@@APPENDInternalOutletType@@" gives 28. The final true
        // is essential, since with a search that ended here the find carried by the same message
        // would never run. namesTable is true for code tables and geography, and false for
        // customers and man-power, whose prefixes name no table.
        return own(command, AppendPrefix(command.size(), flag, namesTable), true);
    }

private:
    DispatchTable &m_table;
};

// Gives the bare true in the long chain a readable name. As the third argument of later() it has
// to be preceded by the position, which is why those lines spell out the default 1.
constexpr bool kContinues = true;
// Positions count from 1, so 32 skipped characters put the text at 33. The value holds for the
// message after its append prefix has been cut, which is why each of the three finds using it
// comes right behind its prefix in the chain.
constexpr int kBehindHeader = 33; // the finds behind 32 unread characters
constexpr int kBehindFlag = 2;    // the level record behind its first-record flag

} // namespace

// Returns a new table on each call, so handlers installed in one do not appear in another. Of the
// services, organizeManPowerHierarchy is read here, while the chain is built, and handed to the
// hierarchy save; it has to be set before this call, as a later change to the caller's services
// does not rebuild the entry.
std::shared_ptr<DispatchTable> buildClientModuleTable(const ClientModuleServices &services)
{
    using F = WaitFlag;
    // Short names for the two usual flag values, so that a line of the chain shows at a glance
    // whether a text lets the sender go on or ends its sending. The man-power levels 3, 2 and 1
    // pass their number instead.
    constexpr int go = FlagValue::Done;
    constexpr int stop = FlagValue::Closed;
    auto table = std::make_shared<DispatchTable>();
    Catalogue c(*table);

    // The numbers at the right count tests, not entries: four tests, 55, 109, 117 and 118, have
    // two texts each, which makes 167 entries out of 163 tests. Most texts are written out again
    // here instead of using the header's constants, so a changed text must be changed in both
    // places to keep the installed handler and its entry together. A new entry goes where its test
    // belongs, with a prefix ahead of its find.
    c.later(kCloseAndRefreshAllDatabasesNow)                                       // 1
        .later(u"@@HoldCustomer@@"_qs, 1, kContinues)
        .later(u"@@ReleaseCustomer@@"_qs, 1, kContinues)
        .later(u"@@SaveStatusCheckPricedStock@@"_qs)
        .later(u"@@FindStatusCheckPricedStock@@"_qs)
        .own(u"@@SaveManPowerHierarchy-FoUp@@"_qs, SaveManPowerHierarchyFollowUp())
        .own(kSaveManPowerHierarchy, SaveManPowerHierarchy(services.organizeManPowerHierarchy))
        .later(u"@@SaveCustomerSignature@@"_qs)
        .later(u"@@SaveApprovalCreditLimit@@"_qs)
        .later(u"@@GetCustomerSignatureFile@@"_qs)                                 // 10
        .later(u"@@GetComplementOfThisReportFromCC@@"_qs, 1, kContinues)
        .later(u"@@RemoveMultiDivision@@"_qs)
        .later(u"@@UpdateExtraEffortOnPrincipalCode@@"_qs)
        .later(u"@@FindDivision@@"_qs)
        .later(u"@@DELETEDivision@@"_qs)
        .later(u"@@AddDivision@@"_qs)
        .later(u"@@GetAllDivisions@@"_qs)
        .later(u"@@AddMovingControl@@"_qs)
        .later(u"@@FindMovingControl@@"_qs)
        .later(u"@@UpdateMultiDivisionCycle@@"_qs)                                 // 20
        .later(u"@@AddMultiCycle@@"_qs)
        .later(u"@@GetCustomerMultiDivision@@"_qs)
        .later(u"@@FindGroupCustomer@@"_qs)
        .later(u"@@DELETEGroupCustomer@@"_qs)
        .acknowledge(u"@@DocumentsInfo-Accepted@@"_qs, F::Record, go)
        .later(u"@@FindDocument@@"_qs)
        .later(u"@@GetAllDocuments@@"_qs)
        .later(u"@@AddDocuments@@"_qs)
        .later(u"@@DeleteDocument@@"_qs)
        .acknowledge(u"@@ProductCompetitorInfo-Accepted@@"_qs, F::Record, go)      // 30
        .later(u"@@FindProductCompetitor@@"_qs)
        .later(u"@@GetAllProductCompetitor@@"_qs)
        .later(u"@@AddProductCompetitor@@"_qs)
        .later(u"@@DeleteProductCompetitor@@"_qs)
        .later(u"@@DELETEBankGuarantee@@"_qs)
        .later(u"@@GetBankGuaranteeCustomer@@"_qs)
        .later(u"@@GetAllGroupCustomers@@"_qs)
        .later(u"@@AddBankGuarantee@@"_qs)
        .later(u"@@AddGroupCustomer@@"_qs)
        .acknowledge(u"@@SendingMasterInUsed-Accepted@@"_qs, F::Customer, go)      // 40
        .later(u"@@GetCustomerTaxProperties@@"_qs)
        .later(u"@@GetAllMasterInUsed@@"_qs)
        .later(u"@@TestChangingSubrouteSalesmanForGeoHierarchy@@"_qs)
        .later(u"@@TestChangingSubrouteSalesman@@"_qs)
        .acknowledge(u"@@SendingGeoGraphyInProgress-Accepted@@"_qs, F::List, go)
        .acknowledge(u"@@SendingAllGeoGraphicListAtOnceComplete@@"_qs, F::AllAtOnce, go)
        .later(u"@@DeletePriceList@@"_qs)
        .later(u"@@DeleteLevel1Executive@@"_qs)
        .later(u"@@SaveMultiDivisionOutletSequenceInSecondarySubRoute@@"_qs)
        .later(u"@@SaveOutletSequenceInSecondarySubRoute@@"_qs)                    // 50
        .later(u"@@GetAllAssignedItem:@@"_qs)
        .later(u"@@FINDAssignedItem:@@"_qs)
        .later(u"@@GeographicList-Request@@"_qs)
        .later(u"@@DELETEGeography@@"_qs)
        .acknowledge(u"@@StopLoadingPriceList@@"_qs, F::List, stop)                // 55, either text
        .acknowledge(u"@@StopLoading-OutletSequenceInSubRoute@@"_qs, F::List, stop)
        .acknowledge(u"@@StopLoadingCustomers@@"_qs, F::Customer, stop)
        .later(u"@@GetTodaySubRouteSequenceTurbo@@"_qs)
        .later(u"@@GetPrimarySubRouteListTurbo@@"_qs)
        .later(u"@@GetTodaySubRouteSequence@@"_qs)
        .later(u"@@GetOutletSequenceInSubRoute@@"_qs)                              // 60
        .acknowledge(u"@@OutletSequenceInSubRoute-Accepted@@"_qs, F::Customer, go)
        .later(u"@@GetPendingOrder@@"_qs)
        .acknowledge(u"@@PotentialCustomer-Accepted@@"_qs, F::Customer, go)
        .later(u"@@GetPotentialCustomers@@"_qs)
        .later(u"@@GetPriceListProduct@@"_qs)
        .later(u"@@SavePriceList-Request@@"_qs)
        .later(u"@@SendingPriceList@@"_qs)
        .later(u"@@SendingPriceListOneByOne@@"_qs)
        .later(u"@@GetDateFileCustomers@@"_qs)
        .later(u"@@GetDateFilePriceTypes@@"_qs)                                    // 70
        .later(u"@@GetDateFilePriceList@@"_qs)
        .own(u"@@AllCustomersAccepted@@"_qs, AcceptCustomers(24))
        .later(u"@@GetCustomerListByHierarchy@@"_qs)
        .later(u"@@GetAllCustomers@@"_qs)
        .later(u"@@GetAllCustomersOnly@@"_qs)
        .later(u"@@GetAllCustomersOnlyByName@@"_qs)
        .own(u"@@GetAllCustomersOnlyByName-Confirmed@@"_qs, ConfirmByWord(39))
        .later(u"@@GetAllCustomersByGroup@@"_qs)
        .own(u"@@GetAllCustomersByGroup-Confirmed@@"_qs, ConfirmByWord(36))
        .own(u"@@GetAllCustomersOnly-Confirmed@@"_qs, ConfirmByWord(33))           // 80
        .later(u"@@AssignedItemIs@@"_qs)
        .later(u"@@DELETERECORDOutletType@@"_qs, 1, kContinues)
        .later(u"@@DELETERECORDPriceType@@"_qs, 1, kContinues)
        .prefix(u"@@APPENDOutletType@@"_qs, EditFlag::CodeTable, true)
        .prefix(u"@@APPENDPriceType@@"_qs, EditFlag::CodeTable, true)
        .later(u"@@FINDPriceType:@@"_qs)
        .later(u"@@FINDOutletType:@@"_qs)
        .later(u"@@ADDPriceType@@"_qs)
        .later(u"@@ADDOutletType@@"_qs)
        .later(u"@@GetAllOutletType@@"_qs)                                         // 90
        .later(u"@@GetAllPriceType@@"_qs)
        .later(u"@@GetAllPriceList@@"_qs)
        .later(u"@@GetAllPriceListByPrincipal@@"_qs)
        .prefix(u"@@APPENDGeography@@"_qs, EditFlag::Geography, true)
        .later(u"@@FINDGeography:@@"_qs)
        .later(u"@@ADDGeography@@"_qs)
        .later(u"@@GetAllSubRoute@@"_qs)
        .later(u"@@GetAllSubRouteTurbo@@"_qs)
        .later(u"@@GetAllSub-Route@@"_qs)
        .later(u"@@GetAllSub-RouteTurbo@@"_qs)                                     // 100
        .later(u"@@GetAllArea@@"_qs)
        .later(u"@@GetAllAreaTurbo@@"_qs)
        .later(u"@@GetAllDepo@@"_qs)
        .later(u"@@GetAllDepoTurbo@@"_qs)
        .later(u"@@GetAllStockPoint@@"_qs)
        .later(u"@@GetAllStockPointTurbo@@"_qs)
        .later(u"@@GetAllRoute@@"_qs)
        .later(u"@@GetAllRouteTurbo@@"_qs)
        .acknowledge(u"@@GetAllGeography-Accepted@@"_qs, F::List, go)              // 109, either text
        .acknowledge(u"@@SubRouteAccepted@@"_qs, F::List, go)
        .acknowledge(u"@@HierarchyLevel0To3Accepted@@"_qs, F::Record, go)          // 110
        .later(u"@@ServerMasterManPowerLevel"_qs, kBehindFlag)
        .later(u"@@SendingHierarchy@@"_qs)
        .acknowledge(u"@@HierarchyLevel3Accepted@@"_qs, F::Record, 3)
        .acknowledge(u"@@HierarchyLevel2Accepted@@"_qs, F::Record, 2)
        .acknowledge(u"@@HierarchyLevel1Accepted@@"_qs, F::Record, 1)
        .acknowledge(u"@@HierarchyLevel0Accepted@@"_qs, F::Record, stop)
        .later(u"@@GetAllManPowerHierarchyTurbo@@"_qs)                             // 117, either text
        .later(u"@@GetMasterAllManPowerTurbo@@"_qs)
        .later(u"@@GetAllManPowerHierarchy@@"_qs)                                  // 118, either text
        .later(u"@@GetMasterAllManPower@@"_qs)
        .later(u"@@ADDCUSTOMERS@@"_qs)
        .later(u"@@ADDMANPOWER@@"_qs)                                              // 120
        .later(u"@@DELETERECORD@@"_qs)
        .later(u"@@DELETERECORDMANPOWER@@"_qs)
        .later(u"@@GetSummaryFileManPower@@"_qs)
        .later(u"@@GetSummaryCustomerLoyalty@@"_qs)
        .later(u"@@GetSellingOutPriceAgainstSellingPrice@@"_qs)
        .later(u"@@GetSummaryFileCustomer@@"_qs)
        .prefix(u"@@APPENDCustomer@@"_qs, EditFlag::Customer, false)
        .later(u"@@FINDCustomer:@@"_qs, kBehindHeader)
        .later(u"@@FINDCustomerDeliveryAddress@@"_qs)
        .later(u"@@SaveDeliveryAddress@@"_qs, 1, kContinues)                       // 130
        .later(u"@@FINDCustomerOnly@@"_qs)
        .prefix(u"@@APPEND-MANPOWER@@"_qs, EditFlag::Customer, false)
        .later(u"@@FIND-MANPOWER:@@"_qs, kBehindHeader)
        .later(u"@@GetServiceOUT-INFromCC@@"_qs)
        .later(u"@@GetOnTimeDeliveryToCustomer@@"_qs)
        .later(u"@@GetOrderVsInvoiceAccomplishment@@"_qs)
        .later(u"@@GetManPowerWareHouseFromCC@@"_qs)
        .later(u"@@GetTotalCallsFromCC@@"_qs)
        .later(u"@@GetNumberOfExploration@@"_qs)
        .later(u"@@SaveInternalPriceList-Request@@"_qs)                            // 140
        .later(u"@@SendingInternalPriceList@@"_qs)
        .later(u"@@SendingInternalPriceListOneByOne@@"_qs)
        .later(u"@@GetAllInternalPriceList@@"_qs)
        .later(u"@@GetInternalPriceListProduct@@"_qs)
        .later(u"@@DELETERECORDInternalOutletType@@"_qs, 1, kContinues)
        .later(u"@@ADDInternalOutletType@@"_qs)
        .later(u"@@GetAllInternalOutletType@@"_qs)
        .prefix(u"@@APPENDInternalOutletType@@"_qs, EditFlag::CodeTable, true)
        .later(u"@@FINDInternalOutletType:@@"_qs)
        .later(u"@@ADDINTERNALCUSTOMERS@@"_qs)                                     // 150
        .later(u"@@DELETEINTERNALRECORD@@"_qs)
        .later(u"@@GetSummaryFileInternalCustomer@@"_qs)
        .later(u"@@GetAllInternalCustomers@@"_qs)
        .acknowledge(u"@@AllInternalCustomersAccepted@@"_qs, F::Customer, go)
        .acknowledge(u"@@StopLoadingInternalCustomers@@"_qs, F::Customer, stop)
        .prefix(u"@@APPENDInternalCustomer@@"_qs, EditFlag::Customer, false)
        .later(u"@@FINDInternalCustomer:@@"_qs, kBehindHeader)
        .later(u"@@DELETERECORDInternalPriceType@@"_qs, 1, kContinues)
        .later(u"@@GetAllInternalPriceType@@"_qs)
        .prefix(u"@@APPENDInternalPriceType@@"_qs, EditFlag::CodeTable, true)      // 160
        .later(u"@@FINDInternalPriceType:@@"_qs)
        .later(u"@@ADDInternalPriceType@@"_qs)
        .later(u"@@UpdateAllCreditLimitForNewCustomer@@"_qs);                      // 163
    // At this point the entries made by later() still have empty handlers. The caller shares
    // ownership of the table, and the owning folders fill those entries afterwards.
    return table;
}

} // namespace cc::clientsvc
