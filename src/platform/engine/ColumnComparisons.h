// Which string literals and ? parameters of a statement are compared with a
// plain column, so that the comparison can take the column's own collation
// instead of the JET collation the translator marks literals and parameters
// with otherwise. A column's own collation is JET for a text column and the
// binary order for a number column, whose numbers compare alike under either;
// and a comparison whose collation is the column's can search the column's
// index (an explicit JET on a parameter keeps a number column's index unused).
//
// A literal or parameter qualifies when it stands, alone or in an expression
// of nothing but literals, parameters, arithmetic and concatenation, on one
// side of =, <>, <, >, <=, >= or as a bound of [NOT] BETWEEN, and the other
// side is a plain column reference (Name or Table.Name). Left out, so that
// they keep the JET mark: IN lists and LIKE patterns (their collation does not
// come from the right side), comparisons with expressions or functions on the
// column side, names that the statement also uses as an alias (they may stand
// for an expression), and every operand of a statement that reads from a
// sub-query in its FROM clause (its columns may be expressions). Whether the
// column really carries JET or holds only numbers is known only to the file:
// the engine checks it when it prepares the statement (CollationMarks.h).
// Internal to the engine layer.
#pragma once

#include "platform/engine/SqlTokenizer.h"

#include <QList>

namespace cc::engine::sql {

// One flag per token: true for a literal or parameter whose comparison may
// take the column's own collation (see above).
QList<bool> comparedWithColumns(const QList<Token> &tokens);

} // namespace cc::engine::sql
