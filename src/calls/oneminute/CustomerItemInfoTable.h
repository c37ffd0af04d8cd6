// The item tables of the current database (RecordCardItem with the item code and
// the trimmed data suffix; filled outside this server): a customer's figures for
// one item, read only.
#pragma once

#include <QString>

namespace cc::engine {
class Database;
}

namespace cc::calls {

inline constexpr QStringView kIntelItemInfo = u"@@IntelItemInfo@@";

// The 157-character answer: "@@IntelItemInfo@@" and seven 20-character Str-form
// fields. An item code that is no safe name part, a missing table or row, and a
// value that cannot be read in its form answer 0 in their fields.
QString customerItemInfo(cc::engine::Database &current, const QString &dataSuffix, const QString &itemCode,
                         const QString &customerCode);

// The answer with the seven zeros.
QString noItemInfo();

} // namespace cc::calls
