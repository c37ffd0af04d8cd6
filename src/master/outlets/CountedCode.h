// How the open-outlet counters read a code that a row holds (the sub-route,
// salesman and outlet type of a customer or division row, the Under fields of
// a geography node): trimmed of blanks at both ends, then compared as the
// engine compares text (letter case and trailing blanks do not count). So a
// blank in front is no part of a code: a customer under " SR3" counts under
// SR3, a sub-route under " A1" in the tables of A1, and both are rows of that
// code for its delete, the hand-over and every move of the counters. Any other
// space character stays part of the code: "SR3\t" and "\tSR3" are codes of
// their own, although the counter table of SR3, whose name drops them, holds
// their rows too.
//
// The conditions below find those rows by the code itself, or among the values
// that begin with a character before '!' (a blank, which no code the server
// stores begins with) by the value trimmed of its leading blanks: each
// alternative is a search of the column's index, and the second meets only
// the few values that begin so. Their parameters are bound in the order the
// text names them.
#pragma once

#include <QString>
#include <QVariantList>

namespace cc::master::outlets {

// The code as the counters read it: without the blanks at either end.
QString countedCode(const QString &code);

// True when the two codes are one code as the counters read them.
bool sameCountedCode(const QString &a, const QString &b);

// A condition of a statement with its parameters.
struct CodeCondition {
    QString sql;
    QVariantList params;
};

// `column` holds `code`, both read as the counters read them.
CodeCondition columnNamesCode(const QString &column, const QString &code);

// `column` holds, read as the counters read it, one of the codes that
// `codes` selects (a SELECT of one text column, with its parameters), each
// compared as the engine compares text.
CodeCondition columnNamesOneOf(const QString &column, const CodeCondition &codes);

} // namespace cc::master::outlets
