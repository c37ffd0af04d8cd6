// The functions, LIKE operator and text collation that the stored queries
// rely on, registered on every connection the engine layer opens.
// Internal to the engine layer.
#pragma once

struct sqlite3;

namespace cc::engine {

// Registers the JET collation (case-insensitive, trailing blanks ignored),
// LIKE with the original wildcards, and the functions mid, instr, lcase,
// ucase, trim, ltrim, rtrim, cc_left, cc_right, len, val, str, cc_isnull,
// round (half to even), iif, cint, clng, cdbl, cstr and the check helpers
// cc_isnumeric and cc_number.
void registerJetFunctions(sqlite3 *db);

} // namespace cc::engine
