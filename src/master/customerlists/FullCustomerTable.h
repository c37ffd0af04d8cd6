// What the full customer record listings read: the general rows of
// ServerMasterCustomer and the division rows of
// ServerMasterCustomerMultiCreditLimitETC matching up to two filters (a column
// chosen by a kind, compared with LIKE against the client's own pattern, which
// is bound, never spliced), a customer's valid guarantees and division rows,
// and the chain above a sub-route. The list queries raise the engine's DbError;
// the look-ups of one record answer their fallbacks instead.
#pragma once

#include "master/customerlists/FullCustomerRecords.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::customerlists {

// One filter: the column of its kind and the pattern.
struct ColumnFilter {
    QString column;
    QString pattern;
};

// The general rows matching every filter, in salesman order (HandleBySalesman,
// UnderSubRouteCode, GroupCode, OutletType, Code) or, with `byCode`, by Code then OutletType.
std::vector<customers::Customer> generalRowsMatching(cc::engine::Database &db, const std::vector<ColumnFilter> &filters,
                                                     bool byCode);

// The division-table listing's queries, ordered by HandleBySalesman,
// UnderSubRouteCode, GroupCode, Code or, with `byCode`, by Code alone. The
// general query keeps only rows whose Division is "$general$".
std::vector<customers::DivisionRow> divisionRowsMatching(cc::engine::Database &db,
                                                         const std::vector<ColumnFilter> &filters, bool byCode);
std::vector<customers::Customer> generalCustomersMatching(cc::engine::Database &db,
                                                          const std::vector<ColumnFilter> &filters, bool byCode);

// The figures of a record: the guarantees of `code` valid on the working date
// (0 and 0 when they cannot be read), its division rows (nothing when they
// cannot be read) and the sub-route chain ("N/A" where missing).
void addGuarantees(cc::engine::Database &db, const QString &code, const QDate &workingDate, RecordFigures &figures);
std::optional<std::vector<customers::DivisionRow>> divisionRowsOf(cc::engine::Database &db, const QString &code);
void addSubRouteChain(cc::engine::Database &db, const QString &subRouteCode, RecordFigures &figures);

} // namespace cc::master::customerlists
