// Values written through a record set take the type of their column, as the
// original engine converts them: whole-number columns round half to even (the
// CInt rule), numeric text is accepted, other text is a conversion error,
// dates become day numbers. Internal to the engine layer.
#pragma once

#include "platform/engine/ColumnDecl.h"

#include <QVariant>

namespace cc::engine {

// Rounds half to even (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

// `value` converted for a column of `column`'s kind; throws DbError
// (conversion error, numeric overflow, field too small, zero-length string).
QVariant coerceForColumn(const QVariant &value, const ColumnDecl &column);

} // namespace cc::engine
