/*
 * Translates column descriptions to and from the forms they take elsewhere: field definitions, JET
 * type names and the SQL text of a table. columnSql() writes a declared type plus named CHECK
 * constraints; columnFromDeclType() later recovers the kind from the stored type, and
 * checkErrorNumber() turns the name of a failed constraint into an error number and a column. The
 * type words and constraint prefixes therefore end up in database files, and a change to them must
 * keep the existing ones readable.
 */
#include "platform/engine/ColumnDecl.h"

#include "platform/engine/DbError.h"

#include <QHash>

namespace cc::engine {

namespace {

// Names of the checks: prefix, '$', column name.
const QString kSizeCheck = QStringLiteral("cc_size");
const QString kEmptyCheck = QStringLiteral("cc_zls");
const QString kRangeCheck = QStringLiteral("cc_range");
const QString kTypeCheck = QStringLiteral("cc_type");
// The word a text column's declared type carries when it accepts empty texts.
const QString kZeroLengthWord = QStringLiteral("ZEROLENGTH");

// The quoted name joins prefix and column, as in CONSTRAINT "cc_size$City" CHECK (length("City")
// <= 50), and checkErrorNumber() takes it apart again. The two-argument arg() fills both places in
// one pass, so a percent sign in a column name is not taken for a placeholder here.
QString checkClause(const QString &prefix, const QString &column, const QString &condition)
{
    return QStringLiteral(" CONSTRAINT %1 CHECK (%2)")
        .arg(quoteName(prefix + u'$' + column), condition);
}

// The first word tells the kinds apart for parseDeclType(); the text as a whole also gives SQLite
// the affinity it derives from a type: INT for integers, TEXT for text, REAL or DOUB for floating
// point. Unknown yields no type at all.
QString baseDeclType(const ColumnDecl &c)
{
    switch (c.kind) {
    case ColumnKind::Text: return QStringLiteral("TEXT(%1)").arg(c.size);
    case ColumnKind::Memo: return QStringLiteral("MEMO TEXT");
    case ColumnKind::Byte: return QStringLiteral("BYTE INTEGER");
    case ColumnKind::Integer: return QStringLiteral("SHORT INTEGER");
    case ColumnKind::Long: return QStringLiteral("LONG INTEGER");
    case ColumnKind::Single: return QStringLiteral("SINGLE REAL");
    case ColumnKind::Double: return QStringLiteral("DOUBLE");
    case ColumnKind::Currency: return QStringLiteral("CURRENCY REAL");
    case ColumnKind::Date: return QStringLiteral("DATETIME REAL");
    case ColumnKind::Boolean: return QStringLiteral("BIT INTEGER");
    case ColumnKind::Unknown: break;
    }
    return {};
}

// ZEROLENGTH contains none of the letter groups SQLite looks for, so ZEROLENGTH TEXT(50) keeps
// text affinity. Number kinds ignore the flag.
QString declType(const ColumnDecl &c)
{
    // The word goes first: the engine takes no words behind a type's size.
    if (c.allowZeroLength && isTextKind(c.kind))
        return kZeroLengthWord + u' ' + baseDeclType(c);
    return baseDeclType(c);
}

std::pair<qint64, qint64> wholeNumberRange(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Byte: return {0, 255};
    case ColumnKind::Integer: return {-32768, 32767};
    // Not limited to 0 and -1: the column takes the same range as Integer.
    case ColumnKind::Boolean: return {-32768, 32767};
    default: return {-2147483648LL, 2147483647LL};
    }
}

} // namespace

QString quoteName(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

bool isTextKind(ColumnKind kind)
{
    return kind == ColumnKind::Text || kind == ColumnKind::Memo;
}

bool isWholeNumberKind(ColumnKind kind)
{
    return kind == ColumnKind::Byte || kind == ColumnKind::Integer || kind == ColumnKind::Long
        || kind == ColumnKind::Boolean;
}

// Several kinds share a field type, so the way back loses detail: a Byte column comes out of
// columnFromField() as Integer, and a Currency column as Double.
FieldType fieldTypeOf(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Text:
    case ColumnKind::Memo: return FieldType::Text;
    case ColumnKind::Byte:
    case ColumnKind::Integer:
    case ColumnKind::Boolean: return FieldType::Integer;
    case ColumnKind::Long: return FieldType::Long;
    case ColumnKind::Single: return FieldType::Single;
    case ColumnKind::Date: return FieldType::Date;
    case ColumnKind::Double:
    case ColumnKind::Currency:
    case ColumnKind::Unknown: break;
    }
    return FieldType::Double;
}

ColumnDecl columnFromField(const FieldDef &field)
{
    ColumnDecl c{field.name, ColumnKind::Double, 0, false};
    switch (field.type) {
    case FieldType::Text:
        // Size decides between the two text kinds: 50 gives TEXT(50), while 0 or less gives MEMO
        // TEXT.
        c.kind = field.size > 0 ? ColumnKind::Text : ColumnKind::Memo;
        c.size = field.size > 0 ? field.size : 0;
        c.allowZeroLength = field.allowZeroLength;
        break;
    case FieldType::Integer: c.kind = ColumnKind::Integer; break;
    case FieldType::Long: c.kind = ColumnKind::Long; break;
    case FieldType::Single: c.kind = ColumnKind::Single; break;
    case FieldType::Double: c.kind = ColumnKind::Double; break;
    case FieldType::Date: c.kind = ColumnKind::Date; break;
    }
    return c;
}

FieldDef fieldFromColumn(const ColumnDecl &column)
{
    return FieldDef{column.name, fieldTypeOf(column.kind),
                    column.kind == ColumnKind::Text ? column.size : 0,
                    isTextKind(column.kind) && column.allowZeroLength};
}

bool isNumberDeclType(const QString &declType)
{
    const QString type = declType.trimmed().toUpper();
    for (const ColumnKind kind : {ColumnKind::Byte, ColumnKind::Integer, ColumnKind::Long, ColumnKind::Single,
                                  ColumnKind::Double, ColumnKind::Currency, ColumnKind::Date, ColumnKind::Boolean}) {
        // The whole text must match: LONG INTEGER does, a bare INTEGER does not. A column declared
        // without this layer's type check may hold text despite its type, so the collation test
        // must not take it for numeric.
        if (type == baseDeclType(ColumnDecl{QString(), kind}))
            return true;
    }
    return false;
}

QString columnSql(const ColumnDecl &c)
{
    const QString name = quoteName(c.name);
    QString sql = name + u' ' + declType(c);
    if (c.notNull)
        sql += QLatin1String(" NOT NULL");
    if (isTextKind(c.kind)) {
        sql += QLatin1String(" COLLATE ") + QLatin1String(kCollation);
        // A Null passes both length checks, because a CHECK whose condition is Null is not
        // violated; it takes NOT NULL to keep Nulls out.
        if (!c.allowZeroLength)
            sql += checkClause(kEmptyCheck, c.name, QStringLiteral("length(%1) > 0").arg(name));
        if (c.kind == ColumnKind::Text)
            sql += checkClause(kSizeCheck, c.name,
                               QStringLiteral("length(%1) <= %2").arg(name).arg(c.size));
        return sql;
    }
    // Affinity alone would let SQLite store 'abc' in a LONG INTEGER column, so number columns
    // carry their own check.
    sql += checkClause(kTypeCheck, c.name, QStringLiteral("cc_isnumeric(%1)").arg(name));
    if (isWholeNumberKind(c.kind)) {
        // BETWEEN includes both ends, so a Byte takes 0 and 255 but not 256. The floating-point
        // kinds get no range.
        const auto [low, high] = wholeNumberRange(c.kind);
        sql += checkClause(kRangeCheck, c.name,
                           QStringLiteral("cc_number(%1) BETWEEN %2 AND %3").arg(name).arg(low).arg(high));
    }
    return sql;
}

namespace {

// Tries this layer's own declarations first and falls back to the letters in the type: INTEGER
// becomes Long, VARCHAR(20) a Memo without a size, DECIMAL(10,2) a Double. The order matters,
// since BYTE INTEGER would otherwise match INT and come out as Long. An empty type stays Unknown.
ColumnDecl parseDeclType(const QString &name, const QString &declType)
{
    ColumnDecl c{name, ColumnKind::Unknown, 0, false};
    QString type = declType.trimmed().toUpper();
    if (type.isEmpty())
        return c;
    const bool zeroLength = type.startsWith(kZeroLengthWord + u' ');
    if (zeroLength)
        type = type.mid(kZeroLengthWord.size() + 1).trimmed();
    if (type.startsWith(QLatin1String("TEXT("))) {
        c.kind = ColumnKind::Text;
        // For TEXT(50) the bracket closes at index 7, so two characters from index 5 are read,
        // giving 50. A size that is no number gives 0.
        c.size = type.mid(5, type.indexOf(u')') - 5).trimmed().toInt();
        c.allowZeroLength = zeroLength;
        return c;
    }
    static const QHash<QString, ColumnKind> ours = {
        {QStringLiteral("MEMO"), ColumnKind::Memo},     {QStringLiteral("BYTE"), ColumnKind::Byte},
        {QStringLiteral("SHORT"), ColumnKind::Integer}, {QStringLiteral("LONG"), ColumnKind::Long},
        {QStringLiteral("SINGLE"), ColumnKind::Single}, {QStringLiteral("DOUBLE"), ColumnKind::Double},
        {QStringLiteral("CURRENCY"), ColumnKind::Currency},
        {QStringLiteral("DATETIME"), ColumnKind::Date}, {QStringLiteral("BIT"), ColumnKind::Boolean},
    };
    // Cuts at the first space, then at the first bracket: BIT INTEGER gives BIT.
    const QString first = type.section(u' ', 0, 0).section(u'(', 0, 0);
    if (ours.contains(first)) {
        c.kind = ours.value(first);
        c.allowZeroLength = zeroLength && c.kind == ColumnKind::Memo;
        return c;
    }
    // A column made by some other tool: go by the engine's affinity rules.
    if (type.contains(QLatin1String("INT")))
        c.kind = ColumnKind::Long;
    else if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT"))
             || type.contains(QLatin1String("CLOB")))
        c.kind = ColumnKind::Memo;
    else
        c.kind = ColumnKind::Double;
    return c;
}

} // namespace

ColumnDecl columnFromDeclType(const QString &name, const QString &declType)
{
    // Every record set describes its columns when it opens; a file declares only
    // a few distinct type texts, so each is read once per thread and kept.
    thread_local QHash<QString, ColumnDecl> known;
    auto found = known.constFind(declType);
    if (found == known.constEnd()) {
        // The limit bounds the memory used when files bring many different types; dropped entries
        // are parsed again when needed.
        if (known.size() >= 1024)
            known.clear();
        found = known.insert(declType, parseDeclType(QString(), declType));
    }
    // A copy, because the kept entry has no name and serves every column of this type.
    ColumnDecl c = *found;
    c.name = name;
    return c;
}

// Returns false for an unknown type name or a text size out of range. In the second case c has
// already been changed, so it must not be used after a false.
bool columnFromJetType(const QString &type, int size, ColumnDecl &c)
{
    // JET names differ from the declared types: INTEGER here is the 16-bit Integer, while
    // parseDeclType() reads a bare INTEGER as Long.
    static const QHash<QString, ColumnKind> kinds = {
        {QStringLiteral("TEXT"), ColumnKind::Text},       {QStringLiteral("CHAR"), ColumnKind::Text},
        {QStringLiteral("VARCHAR"), ColumnKind::Text},    {QStringLiteral("CHARACTER"), ColumnKind::Text},
        {QStringLiteral("STRING"), ColumnKind::Text},     {QStringLiteral("ALPHANUMERIC"), ColumnKind::Text},
        {QStringLiteral("NCHAR"), ColumnKind::Text},      {QStringLiteral("NVARCHAR"), ColumnKind::Text},
        {QStringLiteral("MEMO"), ColumnKind::Memo},       {QStringLiteral("LONGTEXT"), ColumnKind::Memo},
        {QStringLiteral("LONGCHAR"), ColumnKind::Memo},   {QStringLiteral("NOTE"), ColumnKind::Memo},
        {QStringLiteral("NTEXT"), ColumnKind::Memo},
        {QStringLiteral("BYTE"), ColumnKind::Byte},       {QStringLiteral("TINYINT"), ColumnKind::Byte},
        {QStringLiteral("INTEGER1"), ColumnKind::Byte},
        {QStringLiteral("INTEGER"), ColumnKind::Integer}, {QStringLiteral("INT"), ColumnKind::Integer},
        {QStringLiteral("SHORT"), ColumnKind::Integer},   {QStringLiteral("SMALLINT"), ColumnKind::Integer},
        {QStringLiteral("INTEGER2"), ColumnKind::Integer},
        {QStringLiteral("LONG"), ColumnKind::Long},       {QStringLiteral("INTEGER4"), ColumnKind::Long},
        {QStringLiteral("SINGLE"), ColumnKind::Single},   {QStringLiteral("REAL"), ColumnKind::Single},
        {QStringLiteral("FLOAT4"), ColumnKind::Single},   {QStringLiteral("IEEESINGLE"), ColumnKind::Single},
        {QStringLiteral("DOUBLE"), ColumnKind::Double},   {QStringLiteral("FLOAT"), ColumnKind::Double},
        {QStringLiteral("FLOAT8"), ColumnKind::Double},   {QStringLiteral("IEEEDOUBLE"), ColumnKind::Double},
        {QStringLiteral("NUMBER"), ColumnKind::Double},   {QStringLiteral("NUMERIC"), ColumnKind::Double},
        {QStringLiteral("DECIMAL"), ColumnKind::Double},
        {QStringLiteral("CURRENCY"), ColumnKind::Currency}, {QStringLiteral("MONEY"), ColumnKind::Currency},
        {QStringLiteral("DATE"), ColumnKind::Date},       {QStringLiteral("DATETIME"), ColumnKind::Date},
        {QStringLiteral("TIME"), ColumnKind::Date},       {QStringLiteral("TIMESTAMP"), ColumnKind::Date},
        {QStringLiteral("BIT"), ColumnKind::Boolean},     {QStringLiteral("BOOLEAN"), ColumnKind::Boolean},
        {QStringLiteral("LOGICAL"), ColumnKind::Boolean}, {QStringLiteral("YESNO"), ColumnKind::Boolean},
    };
    const QString key = type.toUpper();
    if (!kinds.contains(key))
        return false;
    c.kind = kinds.value(key);
    c.size = 0;
    if (c.kind == ColumnKind::Text) {
        // A negative size stands for none given and becomes 255; 1 to 255 are kept, 0 and 256 are
        // refused.
        if (size == 0 || size > 255)
            return false;
        c.size = size > 0 ? size : 255; // "Text" alone holds up to 255 characters
    }
    return true;
}

int checkErrorNumber(const QString &checkName, QString *column)
{
    // The first dollar sign separates, as the prefixes contain none: cc_range$Net$Price gives the
    // column Net$Price.
    const qsizetype dollar = checkName.indexOf(u'$');
    if (dollar < 0)
        return 0;
    if (column)
        *column = checkName.mid(dollar + 1);
    const QString prefix = checkName.left(dollar);
    if (prefix == kSizeCheck)
        return err::FieldTooSmall;
    if (prefix == kEmptyCheck)
        return err::ZeroLengthString;
    if (prefix == kRangeCheck)
        return err::NumericOverflow;
    if (prefix == kTypeCheck)
        return err::TypeMismatch;
    // Zero tells the caller that the check is not one of this layer's; a column pointer has been
    // filled in all the same.
    return 0;
}

} // namespace cc::engine
