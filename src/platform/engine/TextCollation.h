// The engine's comparison of texts (case-insensitive, trailing blanks ignored),
// for code that matches rows in memory after reading them: the same rule as
// "=" between texts in a statement.
#pragma once

#include <QString>
#include <QVariant>

namespace cc::engine {

// True when the two texts compare equal as the stored columns' texts do.
bool textsEqual(const QString &a, const QString &b);

// `column = text` in a statement's WHERE: false for a null column value,
// else textsEqual on the value's text.
bool columnEqualsText(const QVariant &column, const QString &text);

} // namespace cc::engine
