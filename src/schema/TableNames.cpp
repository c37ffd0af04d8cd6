/*
 * Converts both ways between a layout with its year, period, week or node code and the stored
 * table name. The overloads that take a layout go through layoutName() to the general tableName();
 * an empty result means that the form or a part does not fit, so callers must test for it.
 * knownTable() goes the other way: it takes off the data suffix and tries matches() on the layouts
 * until one fits. Both ways share isDigits() and isAcceptableNodeCode(), so a change there alters
 * what is written and what is recognised.
 */
#include "schema/TableNames.h"

#include "schema/Layouts.h"

namespace cc::schema {

namespace {

// True for exactly count ASCII digits; digits of other scripts, which QChar::isDigit() would take,
// are refused.
bool isDigits(QStringView text, qsizetype count)
{
    if (text.size() != count)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString twoDigits(int period)
{
    // Pads but never cuts: 3 gives "03", while 100 would give three digits, so tableName() checks
    // the range first.
    return QStringLiteral("%1").arg(period, 2, 10, QLatin1Char('0'));
}

bool samePlain(QStringView a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

const TableLayout *namedIn(const std::vector<const TableLayout *> &family, const QString &baseName)
{
    const QString name = baseName.trimmed();
    for (const TableLayout *layout : family)
        if (samePlain(name, layout->baseName))
            return layout;
    return nullptr;
}

// Matches the part of a stored name before the data suffix against one layout.
bool matches(const TableLayout &layout, QStringView rest, NameParts &parts)
{
    const QLatin1String base(layout.baseName);
    switch (layout.nameForm) {
    case NameForm::Plain:
        return rest.compare(base, Qt::CaseInsensitive) == 0;
    case NameForm::Year:
    case NameForm::YearPeriod: {
        // The yearly form has four digits after the base, the form with a period six, as in
        // 202403.
        const qsizetype digits = layout.nameForm == NameForm::Year ? 4 : 6;
        if (!rest.startsWith(base, Qt::CaseInsensitive) || !isDigits(rest.mid(base.size()), digits))
            return false;
        parts.year = rest.mid(base.size(), 4).toString();
        if (digits == 6)
            parts.period = rest.mid(base.size() + 4).toInt();
        return true;
    }
    case NameForm::LeadingYearPeriod:
        // The test of the ending comes first, so the length given to left() cannot be negative.
        if (!rest.endsWith(base, Qt::CaseInsensitive) || !isDigits(rest.left(rest.size() - base.size()), 6))
            return false;
        parts.year = rest.left(4).toString();
        parts.period = rest.mid(4, 2).toInt();
        return true;
    case NameForm::NodeCode: {
        if (!rest.startsWith(base, Qt::CaseInsensitive))
            return false;
        const QString code = rest.mid(base.size()).toString();
        // tableName() trims the code before joining it, so a code with blanks around it cannot
        // come from there and is refused.
        if (code != code.trimmed() || !isAcceptableNodeCode(code))
            return false;
        parts.nodeCode = code;
        return true;
    }
    case NameForm::PeriodCode:
        if (!rest.startsWith(base, Qt::CaseInsensitive) || !isDigits(rest.mid(base.size()), 8))
            return false;
        parts.periodCode = rest.mid(base.size()).toString();
        return true;
    }
    return false;
}

} // namespace

// Judges the trimmed code: 1 to 20 characters, without control characters, quotes, brackets or
// semicolons. The code becomes part of a table name, and quotedName() adds its brackets without
// escaping any inside.
bool isAcceptableNodeCode(const QString &code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 20)
        return false;
    for (QChar c : trimmed) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
        if (QStringView(u"'\"`[];").contains(c))
            return false;
    }
    return true;
}

// Stricter than isAcceptableNodeCode(): "A1" and " A1" are both acceptable and give the same table
// name, but only "A1" passes here.
bool namesItsOwnTable(const QString &code)
{
    return isAcceptableNodeCode(code) && code.trimmed() == code;
}

// An empty result stands for parts that do not fit; createTable() refuses such a name.
QString tableName(const QString &baseName, NameForm form, const QString &dataSuffix, const NameParts &parts)
{
    const QString suffix = dataSuffix.trimmed();
    switch (form) {
    case NameForm::Plain:
        return baseName + suffix;
    case NameForm::NodeCode:
        if (!isAcceptableNodeCode(parts.nodeCode))
            return {};
        return baseName + parts.nodeCode.trimmed() + suffix;
    case NameForm::Year:
        if (!isDigits(parts.year, 4))
            return {};
        return baseName + parts.year + suffix;
    case NameForm::YearPeriod:
    case NameForm::LeadingYearPeriod:
        // Two digits must hold the period, or matches() would not find its six digits again.
        if (!isDigits(parts.year, 4) || parts.period < 0 || parts.period > 99)
            return {};
        if (form == NameForm::YearPeriod)
            return baseName + parts.year + twoDigits(parts.period) + suffix;
        return parts.year + twoDigits(parts.period) + baseName + suffix;
    case NameForm::PeriodCode:
        if (!isDigits(parts.periodCode, 8))
            return {};
        return baseName + parts.periodCode + suffix;
    }
    return {};
}

namespace {

// The layout's name when its form is one of the two given, else empty.
QString layoutName(const TableLayout &layout, NameForm form, NameForm alsoForm, const QString &dataSuffix,
                   const NameParts &parts)
{
    // A layout of another form gives an empty name here, not one that lacks its year or code.
    if (layout.nameForm != form && layout.nameForm != alsoForm)
        return {};
    return tableName(QLatin1String(layout.baseName), layout.nameForm,
                     layout.dataSuffix ? dataSuffix : QString(), parts);
}

} // namespace

QString tableName(const TableLayout &layout, const QString &dataSuffix)
{
    return layoutName(layout, NameForm::Plain, NameForm::Plain, dataSuffix, {});
}

QString tableName(const TableLayout &layout, const QString &dataSuffix, const NodeCode &node)
{
    NameParts parts;
    parts.nodeCode = node.code;
    return layoutName(layout, NameForm::NodeCode, NameForm::NodeCode, dataSuffix, parts);
}

QString tableName(const TableLayout &layout, const QString &dataSuffix, const Year &year)
{
    NameParts parts;
    parts.year = year.digits;
    return layoutName(layout, NameForm::Year, NameForm::Year, dataSuffix, parts);
}

QString tableName(const TableLayout &layout, const QString &dataSuffix, const YearPeriod &yearPeriod)
{
    NameParts parts;
    parts.year = yearPeriod.year;
    parts.period = yearPeriod.period;
    // The layout decides which of the two forms applies, so callers need not know where the digits
    // stand.
    return layoutName(layout, NameForm::YearPeriod, NameForm::LeadingYearPeriod, dataSuffix, parts);
}

// Works from the base name alone, without a layout, so the suffix is added whatever a layout's
// dataSuffix says.
QString serverLogTableName(const QString &dataSuffix, const PeriodCode &periodCode)
{
    NameParts parts;
    parts.periodCode = periodCode.code;
    return tableName(QLatin1String(kServerLogBaseName), NameForm::PeriodCode, dataSuffix, parts);
}

const TableLayout *knownTable(const QString &storedName, const QString &dataSuffix, NameParts *parts)
{
    const QString suffix = dataSuffix.trimmed();
    if (!storedName.endsWith(suffix, Qt::CaseInsensitive))
        return nullptr;
    // A view into storedName; matches() copies the parts it keeps, so the results do not depend on
    // it.
    const QStringView rest = QStringView(storedName).left(storedName.size() - suffix.size());

    // Names with fixed parts first, so that a per-node base that happens to be a
    // prefix of another table's name cannot claim it.
    for (int pass = 0; pass < 2; ++pass) {
        for (const TableLayout *layout : dataLayouts()) {
            // The first pass skips the per-node layouts and the second takes only those.
            if ((layout->nameForm == NameForm::NodeCode) != (pass == 1))
                continue;
            // Fresh parts for each try; the caller's are written only on a match and stay
            // untouched when null is returned.
            NameParts found;
            if (matches(*layout, rest, found)) {
                if (parts)
                    *parts = found;
                return layout;
            }
        }
    }
    return nullptr;
}

bool isKnownTableName(const QString &storedName, const QString &dataSuffix)
{
    return knownTable(storedName, dataSuffix) != nullptr;
}

// Expects the base name without suffix or year; blanks around it and letter case do not matter,
// and an unknown name gives null.
const TableLayout *codeTableNamed(const QString &baseName)
{
    return namedIn(codeTableLayouts(), baseName);
}

const TableLayout *geographyTableNamed(const QString &baseName)
{
    return namedIn(geographyLayouts(), baseName);
}

} // namespace cc::schema
