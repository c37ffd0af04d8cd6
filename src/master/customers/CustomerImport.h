// The acceptance of imported customer data: the import windows hand each
// accepted row to one of these, which run the same saves that serve the
// client modules, on the import's own database slot. Each row is one write
// step; the outcome is known once it is stored.
//
//   AcceptCustDataFromImportFacility              "@@ADDCUSTOMERS@@" + customer record
//   AcceptCustDataFromImportFacilityToMultiCycle  "@@ADDCUSTOMERS@@" + customer record
//                                                 whose division names the row
//   AcceptTaxCustDataFromImportFacility           code (20) + tax properties (230)
#pragma once

#include "master/customers/CustomerOutletCounters.h"
#include "master/customers/CustomerSave.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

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

// Only the division row: "Saved" when it was added, "Exist" when it existed
// (and was overwritten). Nothing when it could not be saved.
QCoro::Task<std::optional<QString>> AcceptCustDataFromImportFacilityToMultiCycle(QString record,
                                                                                 ImportServices services);

// Inserts or overwrites the customer's tax properties; true once stored.
QCoro::Task<bool> AcceptTaxCustDataFromImportFacility(QString record);

} // namespace cc::master::customers
