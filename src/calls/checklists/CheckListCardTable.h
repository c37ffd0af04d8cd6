// The supervisor-call and market-audit record cards of a year's history
// database ("SPVCallsRecordCard" / "MKTAuditRecordCard" + yyyy + suffix): one row
// per visit and description key and code, gathering the visit's sections.
#pragma once

#include "calls/CallRow.h"
#include "calls/checklists/CheckListRecords.h"

namespace cc::engine {
class Database;
}

namespace cc::calls::checklists {

QString checkListCardTableName(const CheckListKind &kind, const QString &year);

// Stores the columns in the row of (`ReferenceNumber` of the columns, descKey,
// descCode), inside the caller's write step: the first such row takes them;
// without one a row is added with the key and NoUrut = the rows before plus one.
// A missing table is made once; a value its column cannot take refuses the
// record (CallRecordRefused).
void saveCheckListCardRow(engine::Database &history, const CheckListKind &kind, const QString &year,
                          const QString &descKey, const QString &descCode, const CallRow &columns);

} // namespace cc::calls::checklists
