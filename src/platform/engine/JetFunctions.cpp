/*
 * Installs a text collation and a set of SQL scalar functions on an SQLite connection, and offers
 * the same text comparison to C++ code. SQLite calls each function with raw values; textArg and
 * numberArg turn these into a QString or a double, and the result or an error goes back through
 * the context. An error fails the running statement, while a null argument mostly gives a null
 * result; iif, cc_isnull and cc_isnumeric handle null their own way. registerJetFunctions has to
 * run on a connection before any statement there uses these names. Between rows only the parsed
 * LIKE pattern is kept, in SQLite's own per-statement storage.
 */
#include "platform/engine/JetFunctions.h"
#include "platform/engine/TextCollation.h"

#include "platform/engine/ColumnDecl.h"
#include "platform/engine/JetPattern.h"
#include "platform/engine/ValueCoercion.h"
#include "platform/text/Numbers.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace cc::engine {

namespace {

// ---- argument and result helpers ------------------------------------------

bool isNull(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

bool anyNull(int argc, sqlite3_value **argv)
{
    return std::any_of(argv, argv + argc, isNull);
}

// Text of an argument; a number reads as the original engine writes it in
// an expression ("15", "1.5").
QString textArg(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        const double number = sqlite3_value_double(v);
        // Whole floats lose their fraction: 15.0 gives "15". The bound keeps the cast to qint64 in
        // range; from 1e15 on the general format applies and may write an exponent.
        if (std::abs(number) < 1e15 && number == std::trunc(number))
            return QString::number(qint64(number));
        // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 reads "0.3".
        return QString::number(number, 'g', 15);
    }
    // The text call must come before the byte count: it may convert the value (an integer, say) to
    // UTF-8, and the count then belongs to that converted text.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(text, sqlite3_value_bytes(v));
}

// A number argument; text is read as the engine reads numeric text.
std::optional<double> numberArg(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_TEXT: {
        bool ok = false;
        // The whole trimmed text has to be a number: " 1.5 " gives 1.5, while "12abc" and an empty
        // text give no value. Null and blobs end in the default case below, also without a value.
        const double number = textArg(v).trimmed().toDouble(&ok);
        if (ok)
            return number;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which die with this function. An empty QString
    // becomes an empty text, not null.
    sqlite3_result_text(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void invalidCall(sqlite3_context *ctx)
{
    sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
}

void typeMismatch(sqlite3_context *ctx)
{
    sqlite3_result_error(ctx, "Type mismatch", -1);
}

// Strips the space character alone; tabs and line breaks stay, unlike with QString::trimmed. The
// view points into the caller's text, so that text has to outlive it.
QStringView trimLeft(QStringView s)
{
    qsizetype b = 0;
    while (b < s.size() && s[b] == u' ')
        ++b;
    return s.sliced(b);
}

QStringView trimRight(QStringView s)
{
    qsizetype e = s.size();
    while (e > 0 && s[e - 1] == u' ')
        --e;
    return s.first(e);
}

// ---- collation ------------------------------------------------------------

int jetCollate(void *, int n1, const void *p1, int n2, const void *p2)
{
    const auto *a = static_cast<const unsigned char *>(p1);
    const auto *b = static_cast<const unsigned char *>(p2);
    while (n1 > 0 && a[n1 - 1] == ' ')
        --n1;
    while (n2 > 0 && b[n2 - 1] == ' ')
        --n2;
    const int n = std::min(n1, n2);
    for (int i = 0; i < n; ++i) {
        unsigned char ca = a[i];
        unsigned char cb = b[i];
        // At the first pair with a non-ASCII byte the byte loop gives up and Qt compares both
        // texts from the start, as case folding needs whole characters. The prefix already passed
        // was equal apart from case, so starting over does not change the outcome. "Zoe" against
        // "Zoé" gets here at the third letter.
        if ((ca | cb) & 0x80) {
            return QString::compare(QString::fromUtf8(reinterpret_cast<const char *>(a), n1),
                                    QString::fromUtf8(reinterpret_cast<const char *>(b), n2),
                                    Qt::CaseInsensitive);
        }
        if (ca >= 'A' && ca <= 'Z')
            ca += 32;
        if (cb >= 'A' && cb <= 'Z')
            cb += 32;
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // One text is a prefix of the other: the shorter sorts first.
    return n1 < n2 ? -1 : n1 > n2 ? 1 : 0;
}

// ---- LIKE -----------------------------------------------------------------

void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // SQLite turns "x LIKE p" into like(p, x), so the pattern is argument 0 and the text argument
    // 1.
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    (void)argc; // an ESCAPE clause has no meaning for these patterns
    // SQLite keeps this data between rows only while argument 0 is a constant of the statement;
    // for a pattern that varies by row it is dropped, so a cached pattern always fits the current
    // argument.
    if (const auto *cached = static_cast<const JetPattern *>(sqlite3_get_auxdata(ctx, 0)))
        return sqlite3_result_int(ctx, cached->matches(textArg(argv[1])) ? 1 : 0);
    auto *pattern = new JetPattern(textArg(argv[0]));
    sqlite3_result_int(ctx, pattern->matches(textArg(argv[1])) ? 1 : 0);
    // The pattern is kept for the next rows of the statement; the engine may
    // drop it at once, so it is not used after this call.
    sqlite3_set_auxdata(ctx, 0, pattern, [](void *p) { delete static_cast<JetPattern *>(p); });
}

// ---- text functions -------------------------------------------------------

void midFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString s = textArg(argv[0]);
    const qint64 start = sqlite3_value_int64(argv[1]);
    const qint64 length = argc > 2 ? sqlite3_value_int64(argv[2]) : s.size();
    if (start < 1 || length < 0)
        return invalidCall(ctx);
    // SQL positions start at 1, QString's at 0: mid('hello', 2, 3) takes 3 characters from index
    // 1, "ell". A start past the end gives an empty text, and a length past the end is cut to what
    // is there.
    resultText(ctx, start > s.size() ? QString() : s.mid(start - 1, length));
}

void instrFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // instr(s1, s2) or instr(start, s1, s2[, compare]); compare 0 respects case.
    const int first = argc == 2 ? 0 : 1;
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const qint64 start = argc == 2 ? 1 : sqlite3_value_int64(argv[0]);
    if (start < 1)
        return invalidCall(ctx);
    const Qt::CaseSensitivity cs =
        argc == 4 && sqlite3_value_int(argv[3]) == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString s1 = textArg(argv[first]);
    const QString s2 = textArg(argv[first + 1]);
    // This test precedes the one for an empty s2, so searching an empty s1 gives 0 even for an
    // empty s2.
    if (s1.isEmpty() || start > s1.size())
        return sqlite3_result_int(ctx, 0);
    if (s2.isEmpty())
        return sqlite3_result_int64(ctx, start);
    // indexOf answers -1 when nothing is found, which the + 1 turns into 0. For instr(3, 'banana',
    // 'an') the search starts at index 2, finds index 3 and returns 4; the result counts from the
    // start of s1, not from the start position.
    sqlite3_result_int64(ctx, s1.indexOf(s2, start - 1, cs) + 1);
}

// Op is a template argument because SQLite takes a plain function pointer: each instantiation is a
// callback of its own and needs no user data.
template <QString (*Op)(const QString &)>
void textFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    resultText(ctx, Op(textArg(argv[0])));
}

QString lower(const QString &s) { return s.toLower(); }
QString upper(const QString &s) { return s.toUpper(); }
QString trimBoth(const QString &s) { return trimRight(trimLeft(s)).toString(); }
QString trimStart(const QString &s) { return trimLeft(s).toString(); }
QString trimEnd(const QString &s) { return trimRight(s).toString(); }

// Left(s, n) and Right(s, n).
template <bool FromLeft>
void sideFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return invalidCall(ctx);
    const QString s = textArg(argv[0]);
    // An n beyond the length returns the whole text.
    resultText(ctx, FromLeft ? s.left(n) : s.right(n));
}

void lenFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    // Counts UTF-16 units, so a character outside the basic plane counts as two. A number is
    // measured by its textArg form: 1.5 has length 3.
    sqlite3_result_int64(ctx, textArg(argv[0]).size());
}

// ---- number functions -----------------------------------------------------

void valFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
    default:
        // Text goes to text::val and not to numberArg, so there is no type mismatch here, unlike
        // in str, cint and cdbl.
        return sqlite3_result_double(ctx, text::val(textArg(argv[0])));
    }
}

void strFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto number = numberArg(argv[0]);
    if (!number)
        return typeMismatch(ctx);
    resultText(ctx, text::str(*number));
}

void isNullFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // True is -1 here, not 1: conditions should test for nonzero, since a comparison with 1 never
    // holds.
    sqlite3_result_int(ctx, isNull(argv[0]) ? -1 : 0);
}

void roundFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const qint64 places = argc > 1 ? sqlite3_value_int64(argv[1]) : 0;
    if (places < 0 || places > 15)
        return invalidCall(ctx);
    // An integer has no fraction to round and keeps its type; other numbers, and numeric texts,
    // come back as floats. The range of places is checked first, so round(5, -1) is still an
    // error.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_value(ctx, argv[0]);
    const auto number = numberArg(argv[0]);
    if (!number)
        return typeMismatch(ctx);
    // Rounds by shifting the decimal point: 1.27 to one place becomes 12.7, then 13, then 1.3.
    const double scale = std::pow(10.0, double(places));
    sqlite3_result_double(ctx, roundHalfEven(*number * scale) / scale);
}

// A null condition counts as false, as does a text that SQLite reads as 0. SQLite evaluates the
// arguments before it calls a registered function, so an error in the branch not chosen still
// fails the statement. The chosen value is passed on with its type unchanged.
void iifFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const bool condition = !isNull(argv[0]) && sqlite3_value_double(argv[0]) != 0;
    sqlite3_result_value(ctx, argv[condition ? 1 : 2]);
}

template <qint64 Low, qint64 High>
void wholeConversion(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto number = numberArg(argv[0]);
    if (!number)
        return typeMismatch(ctx);
    const double whole = roundHalfEven(*number);
    // The bounds apply after rounding: for cint, 32767.4 becomes 32767 and fits, while 32768 is an
    // overflow.
    if (whole < double(Low) || whole > double(High))
        return sqlite3_result_error(ctx, "Overflow", -1);
    sqlite3_result_int64(ctx, qint64(whole));
}

void cdblFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto number = numberArg(argv[0]);
    if (!number)
        return typeMismatch(ctx);
    sqlite3_result_double(ctx, *number);
}

void cstrFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, textArg(argv[0]));
}

// ---- helpers of the column checks ------------------------------------------

// A number column's check. A text reaches it only when the engine did not store
// it as a number: "nan" and "inf" read as numbers but would stay texts.
void isNumericFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int type = sqlite3_value_type(argv[0]);
    // Null passes as numeric, so the check leaves empty columns alone; a blob never passes.
    bool numeric = type != SQLITE_TEXT && type != SQLITE_BLOB;
    if (type == SQLITE_TEXT) {
        const auto number = numberArg(argv[0]);
        numeric = number && std::isfinite(*number);
    }
    sqlite3_result_int(ctx, numeric ? 1 : 0);
}

// The lenient counterpart of cdbl: a value that is no number gives null instead of failing the
// statement.
void numberFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto number = numberArg(argv[0]);
    if (!number)
        return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, *number);
}

using Function = void (*)(sqlite3_context *, int, sqlite3_value **);

void add(sqlite3 *db, const char *name, int args, Function f)
{
    // SQLITE_DETERMINISTIC promises that equal arguments give equal results, which lets SQLite
    // reuse a result and accept the function in indexes. A function that reads the clock, settings
    // or other state must not be added this way.
    sqlite3_create_function_v2(db, name, args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f,
                               nullptr, nullptr, nullptr);
}

} // namespace

void registerJetFunctions(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF8, nullptr, jetCollate, nullptr);
    // Registering like with two and three arguments redefines the LIKE operator itself, without
    // and with ESCAPE. Other built-in names, such as round and trim, are replaced only for the
    // argument counts given here; trim with two arguments remains SQLite's own.
    add(db, "like", 2, likeFunction);
    add(db, "like", 3, likeFunction);
    add(db, "mid", 2, midFunction);
    add(db, "mid", 3, midFunction);
    add(db, "instr", 2, instrFunction);
    add(db, "instr", 3, instrFunction);
    add(db, "instr", 4, instrFunction);
    add(db, "lcase", 1, textFunction<lower>);
    add(db, "ucase", 1, textFunction<upper>);
    add(db, "trim", 1, textFunction<trimBoth>);
    add(db, "ltrim", 1, textFunction<trimStart>);
    add(db, "rtrim", 1, textFunction<trimEnd>);
    // LEFT, RIGHT and ISNULL are keywords in SQLite's grammar; SQL run on this connection has to
    // use the prefixed names.
    add(db, "cc_left", 2, sideFunction<true>);
    add(db, "cc_right", 2, sideFunction<false>);
    add(db, "len", 1, lenFunction);
    add(db, "val", 1, valFunction);
    add(db, "str", 1, strFunction);
    add(db, "cc_isnull", 1, isNullFunction);
    add(db, "round", 1, roundFunction);
    add(db, "round", 2, roundFunction);
    add(db, "iif", 3, iifFunction);
    add(db, "cint", 1, wholeConversion<-32768, 32767>);
    add(db, "clng", 1, wholeConversion<-2147483648LL, 2147483647LL>);
    add(db, "cdbl", 1, cdblFunction);
    add(db, "cstr", 1, cstrFunction);
    add(db, "cc_isnumeric", 1, isNumericFunction);
    add(db, "cc_number", 1, numberFunction);
}

// Uses the collation's own comparison, so C++ code and SQL agree on which texts are equal.
bool textsEqual(const QString &a, const QString &b)
{
    const QByteArray left = a.toUtf8();
    const QByteArray right = b.toUtf8();
    return jetCollate(nullptr, int(left.size()), left.constData(), int(right.size()), right.constData()) == 0;
}

// A null column equals no text, not even an empty one.
bool columnEqualsText(const QVariant &column, const QString &text)
{
    return column.isValid() && !column.isNull() && textsEqual(column.toString(), text);
}

} // namespace cc::engine
