// The look-ups with which the customer import verifies a row, on the window's
// handle of the current database: whether the sub-route, division, salesman,
// outlet type and customer the row names exist, how many price types there
// are, and whether the customer already holds the row's division. Codes reach
// SQL as bound parameters (a code holding a quote is simply not found); text
// compares as the engine compares it (letter case and trailing blanks do not
// count, so "$General$" finds "$general$").
#pragma once

#include "platform/engine/WriteStep.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::transfer {

// `CheckCodeCharacters`: the characters of the code, as many as it has once
// trimmed of blanks and counted from the first, are letters a-z (either case)
// or digits. Leading blanks therefore fail; trailing ones are not examined.
bool CheckCodeCharacters(QStringView code);

// Whether the sub-route, outlet-type and man-power tables exist (empty ones
// pass): the window's opener refuses to verify without them.
bool customerMasterTablesExist(cc::engine::Database &db);

bool subRouteExists(cc::engine::Database &db, const QString &code);
bool salesmanExists(cc::engine::Database &db, const QString &code);
bool outletTypeExists(cc::engine::Database &db, const QString &code);
// The division's Description; nothing when there is no such division (or no
// division table).
std::optional<QString> divisionDescription(cc::engine::Database &db, const QString &code);
// The number of price types (0 without a table).
int priceTypeCount(cc::engine::Database &db);

bool customerExists(cc::engine::Database &db, const QString &code);
// Whether the customer's row carries the division in Division.
bool customerHeldUnder(cc::engine::Database &db, const QString &code, const QString &division);

enum class DivisionRowAnswer { Found, NotFound, NoTable };
// Whether a division row of the customer carries the division as GroupCode.
DivisionRowAnswer divisionRowFound(cc::engine::Database &db, const QString &code, const QString &division);
// Creates the missing division-row table with its full layout, as one write
// step: the ticket of its commit, nothing when it could not be made.
std::optional<cc::engine::CommitTicket> createDivisionRowTable(cc::engine::Database &db);

} // namespace cc::transfer
