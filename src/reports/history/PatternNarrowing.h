// A listing's column compared with a LIKE pattern of the request. A pattern
// without wildcards matches only the value it spells, so a condition that
// keeps that value may stand beside the LIKE: the rows stay those the LIKE
// selects (it still compares the whole text, trailing blanks included, letter
// case aside), and the condition lets an index on the column find them
// instead of the statement reading every row of its table.
//
// For a text column the condition is an equality with the pattern. A number
// column's LIKE reads each number as the text the engine writes it with: a
// whole number below 10^15 as its digits, any other as its 15 significant
// digits ("46020" for 46020.00000000001, "1" for 1.0000000000000002, which
// another program may have stored). Its condition is therefore the range of
// the numbers that read so, a little wider: never fewer rows than the LIKE.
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

// What stands beside `column LIKE pattern`: `column = low`, or with `high`
// set, `column Between low And high`.
struct PatternNarrowing {
    QVariant low;
    std::optional<QVariant> high;
};

// The condition that may stand beside `column LIKE pattern`; nothing when the
// pattern has wildcards or, for a number column, is no whole number's text
// (the LIKE then matches no number that a range would find).
std::optional<PatternNarrowing> narrowingBesidePattern(const QString &pattern, PatternColumn type);

// Appends "<column> LIKE ?" with the pattern to a statement's conditions and
// values, preceded by the narrowing's condition when there is one.
void addPatternCondition(QStringList &conditions, QVariantList &params, const QString &column, const QString &pattern,
                         const std::optional<PatternNarrowing> &narrowing);

} // namespace cc::reports::history
