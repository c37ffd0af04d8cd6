// `SaveCustomerRecord` and `SaveMultiCreditLimitRecord`: a customer record's
// writes, run synchronously inside the caller's write step so that the rows,
// the visit orders, the stamp, the counters and the tax row are stored
// together or not at all. A client's "@@ADDCUSTOMERS@@" and the customer
// import both come here; the request carries the import's flag and status.
#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::master::customers {

// What moves the customer between the open-outlet counters: the previous and
// the new sub-route, salesman and outlet type ("@@New@@" as previous values
// for a first save). Runs inside the same write step. The previous values are
// the stored row's, not the record's previous fields: the counters count the
// stored rows. A customer saved under a division moves twice, once for its
// general row and once for its division row.
struct OutletChange {
    QString customerCode;
    QString previousSubRoute;
    QString previousSalesman;
    QString previousOutletType;
    QString subRoute;
    QString salesman;
    QString outletType;
    bool removeOnly = false;  // a deleted customer: only out of the previous counters
    bool divisionRow = false; // one division row moved: a changed type is the row's own
};
using OutletCounters = std::function<void(cc::engine::Database &, const OutletChange &)>;

struct SaveRequest {
    QString record;        // the customer record, the command cut off
    bool import = false;   // the customer import's row, not a client's request
    QString importStatus;  // the import's status text ("Saved", "SavedOK2")
    QDate workingDate;
};

enum class SaveOutcome {
    Stored,
    Exists,          // an import row for a customer that exists: nothing written
    BlankDivision,   // no division named (blank 2281-2300): nothing written
    CodeRefused,     // a blank code, or one longer than the code column
    NumberRefused,   // a visit position or a day number beyond what its column holds
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Stored;
    qsizetype customers = 0;  // the true number of customers after the save
};

// The refusals that need no database: a blank division, an unusable code, or
// a visit position or day number that no column can hold.
// Nothing when the record may be saved.
std::optional<SaveOutcome> refusalOf(const QString &record);

SaveResult SaveCustomerRecord(cc::engine::Database &db, const SaveRequest &request, const OutletCounters &counters);

// The division row of the record alone (general row and visit orders
// untouched), moved between the counters as every division row is; true when
// the row was added, false when it existed (and was overwritten).
bool SaveMultiCreditLimitRecord(cc::engine::Database &db, const SaveRequest &request, const OutletCounters &counters);

} // namespace cc::master::customers
