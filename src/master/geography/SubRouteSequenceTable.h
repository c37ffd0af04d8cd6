// The visit order of a sub-route: the table "SubRouteSequence" + sub-route code
// + data suffix, one row per outlet, NoUrut its 1-based place. Every statement
// on those tables; codes reach SQL as bound parameters and a sub-route code
// names a table only when it is an acceptable node code.
//
// `UpdateSubRouteSequence` is the service the customer saves, deletes and
// sub-route moves call inside their own write step: it places an outlet at a
// position of the order, or removes it, and numbers the rows 1, 2, 3 ... again.
#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::geography {

// The stored name; empty when the code cannot name a table.
QString subRouteSequenceTableName(const QString &subRouteCode);

enum class SequenceMode { Place = 0, Remove = 2 };

struct SequenceCall {
    QString outletCode;    // as the caller passes it (exact, case-sensitive comparison)
    SequenceMode mode = SequenceMode::Place;
    int position = 0;      // Place only: the place before the call; below 1 only removes
    QString subRouteCode;
    QDate workingDate;     // the placed outlet's LastUpdate, "dd mmm yyyy"
    // A customer save run by the customer import for a customer new to it: the
    // outlet is appended as row n + 1 and nothing else is looked at.
    bool importAppend = false;
};

// Runs inside the caller's write step as a part of it, never committing by
// itself: a placement creates the table when it is missing (a removal from a
// missing table does nothing and creates none), the rows are read, emptied and
// written back in their new order. Any failure undoes every write of the
// call, so the order stays as it was, and reaches the caller as engine::DbError
// (or schema::TableNameRefused for a code that cannot name a table).
void UpdateSubRouteSequence(engine::Database &db, const SequenceCall &call);

// One row of a visit order.
struct SequenceRow {
    int noUrut = 0;
    QString outletCode;
    QString lastUpdate;
};
// The rows in NoUrut order; nothing when the table does not exist (or the code
// names none). The senders never create it.
std::optional<std::vector<SequenceRow>> visitOrder(engine::Database &db, const QString &subRouteCode);
// Deletes the rows of the outlet from the order (a customer that is gone).
void deleteSequenceOutlet(engine::Database &db, const QString &subRouteCode, const QString &outletCode);

} // namespace cc::master::geography
