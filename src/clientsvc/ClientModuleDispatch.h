// The dispatch table of the client-module service (port 21741): its 163 tests (167
// command texts) in their order, and the texts of its commands. Commands are compared
// case-sensitively at position 1; the customer, man-power and internal-customer finds
// at position 33 (behind 32 characters that are not read, and behind their append
// prefix when one was cut); the man-power level record ("@@ServerMasterManPowerLevel")
// at position 2, behind the first-record flag. A test with two texts is two
// neighbouring entries.
//
// The dispatcher's own blocks are built here: the acknowledgement and stop texts, the
// append prefixes, the follow-up of the man-power hierarchy save and the customer
// list's confirmations. Every other command takes the handler that the folder owning
// it installs (install(clientModule, kCommand, handler)), in the entry's place; until
// then it is answered "@@ERROR<command>@@Not available.". The man-power hierarchy save
// takes the block SaveManPowerHierarchy(save) of ClientModuleBlocks.h; the client's
// "@@CloseAndRefreshAllDatabasesNow@@" the main window's handler, which closes the
// connections and databases and compacts the files first.
#pragma once

#include "net/ServiceDispatch.h"

#include <QStringView>

namespace cc::clientsvc {

// The command texts, in the order of the tests.
inline constexpr QStringView kCloseAndRefreshAllDatabasesNow = u"@@CloseAndRefreshAllDatabasesNow@@";
// The hold and the release are entered in the table with the continues mark, unlike the two
// priced-stock commands after them: a match does not end the search, and the tests behind are
// still tried on the same message. The mark belongs to the command's behaviour, so keep it when an
// entry is moved.
inline constexpr QStringView kHoldCustomer = u"@@HoldCustomer@@";
inline constexpr QStringView kReleaseCustomer = u"@@ReleaseCustomer@@";
inline constexpr QStringView kSaveStatusCheckPricedStock = u"@@SaveStatusCheckPricedStock@@";
inline constexpr QStringView kFindStatusCheckPricedStock = u"@@FindStatusCheckPricedStock@@";
// The follow-up and the save share their first 23 characters and part at the 24th, "-" here
// against "@" in the next text. Since texts are compared from their start, the closing "@@" is
// what keeps the shorter command from also taking the longer one's messages. Leaving it off a new
// text would make that text match its longer relatives too.
inline constexpr QStringView kSaveManPowerHierarchy_FoUp = u"@@SaveManPowerHierarchy-FoUp@@";
inline constexpr QStringView kSaveManPowerHierarchy = u"@@SaveManPowerHierarchy@@";
inline constexpr QStringView kSaveCustomerSignature = u"@@SaveCustomerSignature@@";
inline constexpr QStringView kSaveApprovalCreditLimit = u"@@SaveApprovalCreditLimit@@";
inline constexpr QStringView kGetCustomerSignatureFile = u"@@GetCustomerSignatureFile@@";
inline constexpr QStringView kGetComplementOfThisReportFromCC = u"@@GetComplementOfThisReportFromCC@@";
inline constexpr QStringView kRemoveMultiDivision = u"@@RemoveMultiDivision@@";
inline constexpr QStringView kUpdateExtraEffortOnPrincipalCode = u"@@UpdateExtraEffortOnPrincipalCode@@";
// Letter case differs between families and is part of the text: "Find" for divisions, documents
// and group customers, "FIND" for price types, outlet types and geography. The delete commands
// vary in the same way, "@@DELETEDivision@@" beside "@@DeleteDocument@@". A message spelled
// "@@FINDDivision@@" matches no entry of the table.
inline constexpr QStringView kFindDivision = u"@@FindDivision@@";
inline constexpr QStringView kDELETEDivision = u"@@DELETEDivision@@";
inline constexpr QStringView kAddDivision = u"@@AddDivision@@";
inline constexpr QStringView kGetAllDivisions = u"@@GetAllDivisions@@";
inline constexpr QStringView kAddMovingControl = u"@@AddMovingControl@@";
inline constexpr QStringView kFindMovingControl = u"@@FindMovingControl@@";
inline constexpr QStringView kUpdateMultiDivisionCycle = u"@@UpdateMultiDivisionCycle@@";
inline constexpr QStringView kAddMultiCycle = u"@@AddMultiCycle@@";
inline constexpr QStringView kGetCustomerMultiDivision = u"@@GetCustomerMultiDivision@@";
inline constexpr QStringView kFindGroupCustomer = u"@@FindGroupCustomer@@";
inline constexpr QStringView kDELETEGroupCustomer = u"@@DELETEGroupCustomer@@";
// Sets the Record wait flag to Done. The competitor acknowledgement and the man-power level
// acknowledgements further down use the same flag, so the flag alone does not tell which of these
// texts arrived.
inline constexpr QStringView kDocumentsInfo_Accepted = u"@@DocumentsInfo-Accepted@@";
inline constexpr QStringView kFindDocument = u"@@FindDocument@@";
inline constexpr QStringView kGetAllDocuments = u"@@GetAllDocuments@@";
inline constexpr QStringView kAddDocuments = u"@@AddDocuments@@";
inline constexpr QStringView kDeleteDocument = u"@@DeleteDocument@@";
inline constexpr QStringView kProductCompetitorInfo_Accepted = u"@@ProductCompetitorInfo-Accepted@@";
inline constexpr QStringView kFindProductCompetitor = u"@@FindProductCompetitor@@";
inline constexpr QStringView kGetAllProductCompetitor = u"@@GetAllProductCompetitor@@";
inline constexpr QStringView kAddProductCompetitor = u"@@AddProductCompetitor@@";
inline constexpr QStringView kDeleteProductCompetitor = u"@@DeleteProductCompetitor@@";
inline constexpr QStringView kDELETEBankGuarantee = u"@@DELETEBankGuarantee@@";
inline constexpr QStringView kGetBankGuaranteeCustomer = u"@@GetBankGuaranteeCustomer@@";
inline constexpr QStringView kGetAllGroupCustomers = u"@@GetAllGroupCustomers@@";
inline constexpr QStringView kAddBankGuarantee = u"@@AddBankGuarantee@@";
inline constexpr QStringView kAddGroupCustomer = u"@@AddGroupCustomer@@";
// Sets the Customer wait flag to Done, as the acknowledgements of the outlet sequence, the
// potential customers and the internal customers do. A change to what that flag means touches
// these exchanges together.
inline constexpr QStringView kSendingMasterInUsed_Accepted = u"@@SendingMasterInUsed-Accepted@@";
inline constexpr QStringView kGetCustomerTaxProperties = u"@@GetCustomerTaxProperties@@";
inline constexpr QStringView kGetAllMasterInUsed = u"@@GetAllMasterInUsed@@";
inline constexpr QStringView kTestChangingSubrouteSalesmanForGeoHierarchy = u"@@TestChangingSubrouteSalesmanForGeoHierarchy@@";
inline constexpr QStringView kTestChangingSubrouteSalesman = u"@@TestChangingSubrouteSalesman@@";
inline constexpr QStringView kSendingGeoGraphyInProgress_Accepted = u"@@SendingGeoGraphyInProgress-Accepted@@";
// The one text that sets the AllAtOnce wait flag. The acknowledgement just before it, for a list
// in progress, sets List instead, so the two ways of sending the geography are waited for
// separately.
inline constexpr QStringView kSendingAllGeoGraphicListAtOnceComplete = u"@@SendingAllGeoGraphicListAtOnceComplete@@";
inline constexpr QStringView kDeletePriceList = u"@@DeletePriceList@@";
inline constexpr QStringView kDeleteLevel1Executive = u"@@DeleteLevel1Executive@@";
inline constexpr QStringView kSaveMultiDivisionOutletSequenceInSecondarySubRoute = u"@@SaveMultiDivisionOutletSequenceInSecondarySubRoute@@";
inline constexpr QStringView kSaveOutletSequenceInSecondarySubRoute = u"@@SaveOutletSequenceInSecondarySubRoute@@";
// The constant's name does not show the colon that stands before the closing "@@", and elsewhere a
// hyphen in the text becomes an underscore in the name. Take the text from the literal and never
// rebuild it from the name.
inline constexpr QStringView kGetAllAssignedItem = u"@@GetAllAssignedItem:@@";
inline constexpr QStringView kFINDAssignedItem = u"@@FINDAssignedItem:@@";
inline constexpr QStringView kGeographicList_Request = u"@@GeographicList-Request@@";
inline constexpr QStringView kDELETEGeography = u"@@DELETEGeography@@";
// This text and the next form one test and set the List wait flag to Closed; the customer stop
// after them closes the Customer flag. Closed in place of Done is how the same flag tells a stop
// from an acknowledgement.
inline constexpr QStringView kStopLoadingPriceList = u"@@StopLoadingPriceList@@";
inline constexpr QStringView kStopLoading_OutletSequenceInSubRoute = u"@@StopLoading-OutletSequenceInSubRoute@@";
inline constexpr QStringView kStopLoadingCustomers = u"@@StopLoadingCustomers@@";
inline constexpr QStringView kGetTodaySubRouteSequenceTurbo = u"@@GetTodaySubRouteSequenceTurbo@@";
inline constexpr QStringView kGetPrimarySubRouteListTurbo = u"@@GetPrimarySubRouteListTurbo@@";
inline constexpr QStringView kGetTodaySubRouteSequence = u"@@GetTodaySubRouteSequence@@";
inline constexpr QStringView kGetOutletSequenceInSubRoute = u"@@GetOutletSequenceInSubRoute@@";
inline constexpr QStringView kOutletSequenceInSubRoute_Accepted = u"@@OutletSequenceInSubRoute-Accepted@@";
inline constexpr QStringView kGetPendingOrder = u"@@GetPendingOrder@@";
inline constexpr QStringView kPotentialCustomer_Accepted = u"@@PotentialCustomer-Accepted@@";
inline constexpr QStringView kGetPotentialCustomers = u"@@GetPotentialCustomers@@";
inline constexpr QStringView kGetPriceListProduct = u"@@GetPriceListProduct@@";
inline constexpr QStringView kSavePriceList_Request = u"@@SavePriceList-Request@@";
inline constexpr QStringView kSendingPriceList = u"@@SendingPriceList@@";
inline constexpr QStringView kSendingPriceListOneByOne = u"@@SendingPriceListOneByOne@@";
inline constexpr QStringView kGetDateFileCustomers = u"@@GetDateFileCustomers@@";
inline constexpr QStringView kGetDateFilePriceTypes = u"@@GetDateFilePriceTypes@@";
inline constexpr QStringView kGetDateFilePriceList = u"@@GetDateFilePriceList@@";
// The text is 24 characters long and the table passes that 24 to AcceptCustomers as a plain
// number, so the client's count starts at character 25: "@@AllCustomersAccepted@@150" leaves
// "150". The count is kept as text in ClientModuleRecord::lastCustomerText. If the text changes
// length, the number in the table must change with it.
inline constexpr QStringView kAllCustomersAccepted = u"@@AllCustomersAccepted@@";
inline constexpr QStringView kGetCustomerListByHierarchy = u"@@GetCustomerListByHierarchy@@";
// The customer list commands share their first 17 characters, "@@GetAllCustomers", and the 18th
// begins to separate them: "@" here, "O" for the Only forms, "B" for the group form. Their order
// among themselves therefore does not decide which one matches.
inline constexpr QStringView kGetAllCustomers = u"@@GetAllCustomers@@";
inline constexpr QStringView kGetAllCustomersOnly = u"@@GetAllCustomersOnly@@";
inline constexpr QStringView kGetAllCustomersOnlyByName = u"@@GetAllCustomersOnlyByName@@";
// This confirmation is 39 characters long, the group one 36 and the Only one 33, and the table
// gives ConfirmByWord exactly these lengths as literals. Here what follows the command begins at
// character 40. Rewording a confirmation without its number would shift the point where the word
// is read.
inline constexpr QStringView kGetAllCustomersOnlyByName_Confirmed = u"@@GetAllCustomersOnlyByName-Confirmed@@";
inline constexpr QStringView kGetAllCustomersByGroup = u"@@GetAllCustomersByGroup@@";
inline constexpr QStringView kGetAllCustomersByGroup_Confirmed = u"@@GetAllCustomersByGroup-Confirmed@@";
inline constexpr QStringView kGetAllCustomersOnly_Confirmed = u"@@GetAllCustomersOnly-Confirmed@@";
inline constexpr QStringView kAssignedItemIs = u"@@AssignedItemIs@@";
// Parts from the plain "@@DELETERECORD@@" at the 15th character, "O" against "@", so neither takes
// the other's messages. This delete, the price-type one and their two internal counterparts carry
// the continues mark; the plain delete does not.
inline constexpr QStringView kDELETERECORDOutletType = u"@@DELETERECORDOutletType@@";
inline constexpr QStringView kDELETERECORDPriceType = u"@@DELETERECORDPriceType@@";
// A prefix, not a whole request: it sets the code-table edit flag, notes the table name in the
// connection's record and lets the search go on. It has to be tested before the finds of price and
// outlet types, because a find tested earlier would neither see the shortened message nor find the
// edit flag set.
inline constexpr QStringView kAPPENDOutletType = u"@@APPENDOutletType@@";
inline constexpr QStringView kAPPENDPriceType = u"@@APPENDPriceType@@";
inline constexpr QStringView kFINDPriceType = u"@@FINDPriceType:@@";
inline constexpr QStringView kFINDOutletType = u"@@FINDOutletType:@@";
inline constexpr QStringView kADDPriceType = u"@@ADDPriceType@@";
inline constexpr QStringView kADDOutletType = u"@@ADDOutletType@@";
inline constexpr QStringView kGetAllOutletType = u"@@GetAllOutletType@@";
inline constexpr QStringView kGetAllPriceType = u"@@GetAllPriceType@@";
inline constexpr QStringView kGetAllPriceList = u"@@GetAllPriceList@@";
inline constexpr QStringView kGetAllPriceListByPrincipal = u"@@GetAllPriceListByPrincipal@@";
// Has an edit flag of its own, geographyEdit, but writes the same currentTableName as the
// code-table prefixes. The later of two such requests on a connection therefore decides the name
// that is held.
inline constexpr QStringView kAPPENDGeography = u"@@APPENDGeography@@";
inline constexpr QStringView kFINDGeography = u"@@FINDGeography:@@";
inline constexpr QStringView kADDGeography = u"@@ADDGeography@@";
inline constexpr QStringView kGetAllSubRoute = u"@@GetAllSubRoute@@";
inline constexpr QStringView kGetAllSubRouteTurbo = u"@@GetAllSubRouteTurbo@@";
// The hyphen makes this a different command from "@@GetAllSubRoute@@", with its own entry and its
// own handler. Installing a handler for one spelling does nothing for the other, and the same
// holds for the two Turbo forms.
inline constexpr QStringView kGetAllSub_Route = u"@@GetAllSub-Route@@";
inline constexpr QStringView kGetAllSub_RouteTurbo = u"@@GetAllSub-RouteTurbo@@";
inline constexpr QStringView kGetAllArea = u"@@GetAllArea@@";
inline constexpr QStringView kGetAllAreaTurbo = u"@@GetAllAreaTurbo@@";
inline constexpr QStringView kGetAllDepo = u"@@GetAllDepo@@";
inline constexpr QStringView kGetAllDepoTurbo = u"@@GetAllDepoTurbo@@";
inline constexpr QStringView kGetAllStockPoint = u"@@GetAllStockPoint@@";
inline constexpr QStringView kGetAllStockPointTurbo = u"@@GetAllStockPointTurbo@@";
inline constexpr QStringView kGetAllRoute = u"@@GetAllRoute@@";
inline constexpr QStringView kGetAllRouteTurbo = u"@@GetAllRouteTurbo@@";
inline constexpr QStringView kGetAllGeography_Accepted = u"@@GetAllGeography-Accepted@@";
inline constexpr QStringView kSubRouteAccepted = u"@@SubRouteAccepted@@";
inline constexpr QStringView kHierarchyLevel0To3Accepted = u"@@HierarchyLevel0To3Accepted@@";
// Without a closing "@@", this text also matches when more characters follow "Level" directly. It
// is looked for one character in: in "X@@ServerMasterManPowerLevel" the flag X is character 1 and
// the text starts at character 2.
inline constexpr QStringView kServerMasterManPowerLevel = u"@@ServerMasterManPowerLevel";
inline constexpr QStringView kSendingHierarchy = u"@@SendingHierarchy@@";
// The acknowledgements of levels 3, 2 and 1 put the level's own number into the Record wait flag,
// while that of level 0 sets it to Closed. A waiting sender can so tell the levels apart, which
// the combined "@@HierarchyLevel0To3Accepted@@" with its single Done does not allow.
inline constexpr QStringView kHierarchyLevel3Accepted = u"@@HierarchyLevel3Accepted@@";
inline constexpr QStringView kHierarchyLevel2Accepted = u"@@HierarchyLevel2Accepted@@";
inline constexpr QStringView kHierarchyLevel1Accepted = u"@@HierarchyLevel1Accepted@@";
inline constexpr QStringView kHierarchyLevel0Accepted = u"@@HierarchyLevel0Accepted@@";
// Shares one test with the next text, yet both are separate table entries. A handler meant for the
// two spellings has to be installed under both constants; the same goes for the pair without
// Turbo.
inline constexpr QStringView kGetAllManPowerHierarchyTurbo = u"@@GetAllManPowerHierarchyTurbo@@";
inline constexpr QStringView kGetMasterAllManPowerTurbo = u"@@GetMasterAllManPowerTurbo@@";
inline constexpr QStringView kGetAllManPowerHierarchy = u"@@GetAllManPowerHierarchy@@";
inline constexpr QStringView kGetMasterAllManPower = u"@@GetMasterAllManPower@@";
inline constexpr QStringView kADDCUSTOMERS = u"@@ADDCUSTOMERS@@";
inline constexpr QStringView kADDMANPOWER = u"@@ADDMANPOWER@@";
inline constexpr QStringView kDELETERECORD = u"@@DELETERECORD@@";
inline constexpr QStringView kDELETERECORDMANPOWER = u"@@DELETERECORDMANPOWER@@";
inline constexpr QStringView kGetSummaryFileManPower = u"@@GetSummaryFileManPower@@";
inline constexpr QStringView kGetSummaryCustomerLoyalty = u"@@GetSummaryCustomerLoyalty@@";
inline constexpr QStringView kGetSellingOutPriceAgainstSellingPrice = u"@@GetSellingOutPriceAgainstSellingPrice@@";
inline constexpr QStringView kGetSummaryFileCustomer = u"@@GetSummaryFileCustomer@@";
// Being 18 characters long, this prefix would push the find from position 33 to 51. Once it is
// cut, the 32 unread characters lead the message again and "@@FINDCustomer:@@" stands at 33, so a
// single entry serves the look-up with and without the prefix.
inline constexpr QStringView kAPPENDCustomer = u"@@APPENDCustomer@@";
inline constexpr QStringView kFINDCustomer = u"@@FINDCustomer:@@";
inline constexpr QStringView kFINDCustomerDeliveryAddress = u"@@FINDCustomerDeliveryAddress@@";
inline constexpr QStringView kSaveDeliveryAddress = u"@@SaveDeliveryAddress@@";
// Tested at position 1, as is the delivery-address find, although "@@FINDCustomer:@@" is looked
// for at 33. Similar names do not imply the same message layout.
inline constexpr QStringView kFINDCustomerOnly = u"@@FINDCustomerOnly@@";
// Sets customerEdit, the same flag as the customer prefix, so the man-power and customer look-ups
// share one edit state per connection. The look-up that follows must clear it, or the next find of
// either kind would still be taken as an edit.
inline constexpr QStringView kAPPEND_MANPOWER = u"@@APPEND-MANPOWER@@";
inline constexpr QStringView kFIND_MANPOWER = u"@@FIND-MANPOWER:@@";
inline constexpr QStringView kGetServiceOUT_INFromCC = u"@@GetServiceOUT-INFromCC@@";
inline constexpr QStringView kGetOnTimeDeliveryToCustomer = u"@@GetOnTimeDeliveryToCustomer@@";
inline constexpr QStringView kGetOrderVsInvoiceAccomplishment = u"@@GetOrderVsInvoiceAccomplishment@@";
inline constexpr QStringView kGetManPowerWareHouseFromCC = u"@@GetManPowerWareHouseFromCC@@";
inline constexpr QStringView kGetTotalCallsFromCC = u"@@GetTotalCallsFromCC@@";
inline constexpr QStringView kGetNumberOfExploration = u"@@GetNumberOfExploration@@";
inline constexpr QStringView kSaveInternalPriceList_Request = u"@@SaveInternalPriceList-Request@@";
inline constexpr QStringView kSendingInternalPriceList = u"@@SendingInternalPriceList@@";
inline constexpr QStringView kSendingInternalPriceListOneByOne = u"@@SendingInternalPriceListOneByOne@@";
inline constexpr QStringView kGetAllInternalPriceList = u"@@GetAllInternalPriceList@@";
inline constexpr QStringView kGetInternalPriceListProduct = u"@@GetInternalPriceListProduct@@";
inline constexpr QStringView kDELETERECORDInternalOutletType = u"@@DELETERECORDInternalOutletType@@";
inline constexpr QStringView kADDInternalOutletType = u"@@ADDInternalOutletType@@";
inline constexpr QStringView kGetAllInternalOutletType = u"@@GetAllInternalOutletType@@";
inline constexpr QStringView kAPPENDInternalOutletType = u"@@APPENDInternalOutletType@@";
inline constexpr QStringView kFINDInternalOutletType = u"@@FINDInternalOutletType:@@";
inline constexpr QStringView kADDINTERNALCUSTOMERS = u"@@ADDINTERNALCUSTOMERS@@";
inline constexpr QStringView kDELETEINTERNALRECORD = u"@@DELETEINTERNALRECORD@@";
inline constexpr QStringView kGetSummaryFileInternalCustomer = u"@@GetSummaryFileInternalCustomer@@";
inline constexpr QStringView kGetAllInternalCustomers = u"@@GetAllInternalCustomers@@";
// Unlike "@@AllCustomersAccepted@@" this is a plain acknowledgement: the Customer wait flag goes
// to Done and no running count is stored for internal customers.
inline constexpr QStringView kAllInternalCustomersAccepted = u"@@AllInternalCustomersAccepted@@";
inline constexpr QStringView kStopLoadingInternalCustomers = u"@@StopLoadingInternalCustomers@@";
// This prefix is 26 characters long and sets customerEdit too. Its find is again expected at
// position 33 after the cut, which is position 59 of the message as it arrived.
inline constexpr QStringView kAPPENDInternalCustomer = u"@@APPENDInternalCustomer@@";
inline constexpr QStringView kFINDInternalCustomer = u"@@FINDInternalCustomer:@@";
inline constexpr QStringView kDELETERECORDInternalPriceType = u"@@DELETERECORDInternalPriceType@@";
inline constexpr QStringView kGetAllInternalPriceType = u"@@GetAllInternalPriceType@@";
inline constexpr QStringView kAPPENDInternalPriceType = u"@@APPENDInternalPriceType@@";
inline constexpr QStringView kFINDInternalPriceType = u"@@FINDInternalPriceType:@@";
inline constexpr QStringView kADDInternalPriceType = u"@@ADDInternalPriceType@@";
// The last of the 167 entries, reached when none of those before it has ended the search.
inline constexpr QStringView kUpdateAllCreditLimitForNewCustomer = u"@@UpdateAllCreditLimitForNewCustomer@@";

// Declares a constructor and no data of its own; the handling of messages is inherited from
// net::ServiceDispatch. What has to be remembered between two messages of a client belongs in
// ClientModuleRecord, of which there is one per connection, and not in a member here, where
// connections would share it.
class ClientModuleDispatch : public net::ServiceDispatch {
public:
    ClientModuleDispatch();
};

} // namespace cc::clientsvc
