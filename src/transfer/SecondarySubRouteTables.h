// What the secondary sub-route import reads and writes in the current
// database: the customer key and the sub-route codes it checks, and, for each
// accepted sub-route of an outlet, the outlet appended to that sub-route's
// visit order ("SubRouteSequence" + code + suffix) and the sub-route recorded
// in the customer's slot texts (SecondCC1 to SecondCC3).
//
// Every value reaches SQL as a bound parameter. A sub-route code names a
// sequence table only when the name check accepts it (no quotes, brackets,
// semicolons or control characters); blanks and other marks stay legal in a
// code ("SR 01", "SR-01", "A(1)"), so every statement quotes the table's name.
// Failures (a missing table, a refused write) reach the caller as
// engine::DbError, a code that cannot name a table as schema::TableNameRefused.
#pragma once

#include <QString>

namespace cc::engine {
class Database;
}

namespace cc::transfer {

// Slots 1 to 30: slot s holds secondary sub-route s + 1 of the import file.
inline constexpr int kImportSlots = 30;

// Whether a customer has this code, salesman and primary sub-route together.
bool customerKeyExists(engine::Database &db, const QString &salesman, const QString &outlet,
                       const QString &primarySubRoute);

// Whether the sub-route table holds the code; a missing table throws, so that
// the check can stop on it.
bool subRouteInTable(engine::Database &db, const QString &code);

// The 20 characters of a slot as the import writes them: a blank, the
// position's digits, blanks to 8 (cut to 8), then the code blank-padded and
// cut to 12.
QString importSlot(int position, const QString &code);

// The slot texts with `slot` (1 to 30) replaced: each text first padded to its
// column's width (rows stored before the slot columns hold none), then the 20
// characters at ((slot - 1) mod 10) x 20 of SecondCC1 (slots 1-10), SecondCC2
// (11-20) or SecondCC3 (21-30) replaced. Characters past the tenth slot of a
// text are never touched.
struct SlotTexts {
    QString secondCC1;
    QString secondCC2;
    QString secondCC3;
};
SlotTexts withImportSlot(SlotTexts texts, int slot, const QString &content);

enum class SequenceAddition {
    Added,          // appended as the last stop; the customer's slot written
    AlreadyThere,   // the outlet is in that visit order: nothing written
};

// The visit order table of a sub-route, made when it is missing (one try):
// its stored name. A code that cannot name a table raises
// schema::TableNameRefused, a table that cannot be made engine::DbError.
QString sequenceTableOf(engine::Database &db, const QString &code);

// One accepted secondary sub-route of an outlet, inside the caller's write
// step, on the sequence table of `code`: the outlet, unless already there, is
// appended with NoUrut N + 1 (N the rows before), RegistrationType 0 and
// LastUpdate `stamp`; then the customer of that code, when there is one, gets
// `importSlot(N + 1, code)` in slot `slot`.
SequenceAddition addSecondarySubRoute(engine::Database &db, const QString &sequenceTable, const QString &outlet,
                                      const QString &code, int slot, const QString &stamp);

} // namespace cc::transfer
