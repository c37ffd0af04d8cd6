// A translated statement whose literal or parameter leaves the collation of a
// comparison to the column it is compared with (ColumnComparisons.h) carries,
// where the JET collation would stand otherwise, the mark
// kColumnCollationMark: a comment to the engine below. That keeps the text
// comparisons of the JET rules only on a column that carries JET or holds
// nothing but numbers, as every column this layer declares does (a text
// column carries JET, a number column's check admits only numbers). So such
// a statement is prepared while the engine notes each column it reads; when
// one of them is of another kind (a table or a view made by some other tool),
// the statement is prepared again with JET in place of every mark, as the
// translation reads without them. Internal to the engine layer.
#pragma once

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace cc::engine {

inline constexpr const char *kColumnCollationMark = "/*COLLATE JET*/";

// `sql` with every mark made into the JET collation it stands in for.
QString withJetCollation(const QString &sql);

// Lets prepareStatement() see the columns a statement reads: once per handle,
// as it opens, before any statement is prepared on it.
void watchColumnReads(sqlite3 *db);

// sqlite3_prepare_v2 of `sql`; of withJetCollation(sql) when `sql` has marks
// and a column it reads does not take them (see above), or when the handle's
// reads are not watched.
int prepareStatement(sqlite3 *db, const QString &sql, sqlite3_stmt **stmt);

} // namespace cc::engine
