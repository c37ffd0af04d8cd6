// A listing's column compared with a LIKE pattern of the request. A pattern
// without wildcards matches only the value it spells, so an equality with that
// value may stand beside the LIKE: the rows stay those the LIKE selects (it
// still compares the whole text, trailing blanks included, letter case aside),
// and the equality lets an index on the column find them instead of the
// statement reading every row of its table.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace cc::reports::history {

enum class PatternColumn {
    Text,
    WholeNumber, // a LIKE reads the number as its digits ("7", "-3")
};

// The value of the equality that may stand beside `column LIKE pattern`;
// nothing when the pattern has wildcards or, for a number column, is no whole
// number (the LIKE then matches no row that an equality would find).
std::optional<QVariant> equalityBesidePattern(const QString &pattern, PatternColumn type);

// Appends "<column> LIKE ?" with the pattern to a statement's conditions and
// values, preceded by "<column> = ?" with `equality` when there is one.
void addPatternCondition(QStringList &conditions, QVariantList &params, const QString &column, const QString &pattern,
                         const std::optional<QVariant> &equality);

} // namespace cc::reports::history
