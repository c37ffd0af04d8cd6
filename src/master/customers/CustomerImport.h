// The acceptance of imported customer data: the import windows hand each
// accepted row to one of these, which run the same saves that serve the
// client modules, on the import's own database slot. Each row is one write
// step; the outcome is known once it is stored. A window that hands a run of
// rows over in one turn takes each row's written step (handOver...) and
// awaits their commit together.
//
//   AcceptCustDataFromImportFacility              "@@ADDCUSTOMERS@@" + customer record
//   AcceptCustDataFromImportFacilityToMultiCycle  "@@ADDCUSTOMERS@@" + customer record
//                                                 whose division names the row
//   AcceptTaxCustDataFromImportFacility           code (20) + tax properties (230)
#pragma once

#include "db/WriteRequest.h"
#include "master/customers/CustomerOutletCounters.h"
#include "master/customers/CustomerSave.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::master::customers {

struct ImportServices {
    std::function<QDate()> workingDate;
    // Moves the imported customer between the open-outlet counters.
    OutletCounters counters = moveCustomerOutletCounters;
};

// The row's status text after the save: `importStatus` unchanged when the
// customer was stored, "Exist" when the code exists and the status does not
// contain "OK2" (nothing stored). Nothing when the row could not be saved
// (refused record or failed write; nothing stored).
QCoro::Task<std::optional<QString>> AcceptCustDataFromImportFacility(QString record, QString importStatus,
                                                                     ImportServices services);

// Only the division row, with its counters: "Saved" when it was added,
// "Exist" when it existed (and was overwritten). Nothing when it could not be
// saved.
QCoro::Task<std::optional<QString>> AcceptCustDataFromImportFacilityToMultiCycle(QString record,
                                                                                 ImportServices services);

// The same two, each row written as one step and ended, its commit still to
// come: the step's reply is the outcome above once the commit has stored it.
QCoro::Task<db::WrittenStep> handOverImportedCustomer(QString record, QString importStatus, ImportServices services);
QCoro::Task<db::WrittenStep> handOverImportedDivisionRow(QString record, ImportServices services);

// The stored customer as the customer record a save would need to leave it as
// it is: the common block (1-1160), its present outlet type, salesman and
// sub-route as the previous ones (1181-1240), ActivateAssignCapability, the
// secondary sub-routes, the group, the call-cycle flags and the division; no
// tax block. Nothing when there is no such customer (or no table). The import
// overwrites what its file carries and keeps the rest.
std::optional<QString> storedCustomerRecord(cc::engine::Database &db, const QString &code);

// Inserts or overwrites the customer's tax properties; true once stored.
QCoro::Task<bool> AcceptTaxCustDataFromImportFacility(QString record);

} // namespace cc::master::customers
