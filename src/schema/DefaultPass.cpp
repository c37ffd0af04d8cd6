/*
 * Fills columns of existing rows with start values along two paths that share one conversion from
 * default to value. A value that is the same for the whole table goes out as one UPDATE per
 * default, while first-row mode and principal codes, which depend on the row's Code, go through a
 * recordset with an edit and an update per row. The table definition, read once up front, supplies
 * the column types. When every row is wanted, the statements run before the row-by-row part.
 */
#include "schema/DefaultPass.h"
#include "schema/QuotedName.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/text/Numbers.h"

#include <cmath>

namespace cc::schema::detail {

namespace {

using Kind = DefaultValue::Kind;

// Whole-number columns get the nearest integer with halves away from zero, so 2.5 becomes 3 and
// -2.5 becomes -3. Text columns get at most six significant digits.
QVariant numberFor(double number, engine::FieldType type)
{
    switch (type) {
    case engine::FieldType::Integer:
    case engine::FieldType::Long:
        return qlonglong(std::llround(number));
    case engine::FieldType::Text:
        return QString::number(number);
    default:
        return number;
    }
}

// The value of a default for a column of `type`; `itemCode` is the row's
// trimmed Code, used by the principal-code default only.
QVariant valueOf(const DefaultValue &value, engine::FieldType type, const UpgradeContext &context,
                 const QString &itemCode = {})
{
    switch (value.kind) {
    case Kind::Number:
        return numberFor(value.number, type);
    case Kind::Text:
        return QString::fromUtf8(value.text);
    case Kind::DayNumber:
        return value.number;
    case Kind::WorkingDate:
        return text::dayNumber(context.workingDate);
    case Kind::TimeOfDay: {
        const QTime now = context.timeOfDay ? context.timeOfDay() : QTime::currentTime();
        // The fraction of the day gone by: 18:00 is 64800000 / 86400000.0 = 0.75. The divisor must
        // stay floating-point, since the millisecond count is an int and integer division would
        // give 0.
        return now.msecsSinceStartOfDay() / 86400000.0;
    }
    case Kind::PrincipalCode:
        return context.principalCodeOf ? context.principalCodeOf(itemCode) : QStringLiteral("N/A");
    }
    return {};
}

engine::FieldType typeOf(const engine::TableDef &def, const char *column)
{
    const engine::FieldDef *field = def.field(QLatin1String(column));
    // An unknown column has to end here, because field is dereferenced next.
    if (!field)
        engine::raise(engine::err::ItemNotFound, QLatin1String(column));
    return field->type;
}

// Sets the defaults on the row being edited.
void setOnRow(engine::Recordset &set, const engine::TableDef &def, const std::vector<DefaultValue> &defaults,
              const UpgradeContext &context)
{
    // Read before the loop, so a default that itself writes Code does not change the code used for
    // the later ones. Without a Code column it stays empty.
    const QString itemCode = set.fieldIndex(QStringLiteral("Code")) >= 0
                                 ? set.value(QStringLiteral("Code")).toString().trimmed()
                                 : QString();
    for (const DefaultValue &value : defaults) {
        const QString column = QLatin1String(value.column);
        if (value.when == WriteWhen::WhereNull && !set.value(column).isNull())
            continue;
        set.setValue(column, valueOf(value, typeOf(def, value.column), context, itemCode));
    }
}

void writeRow(engine::Recordset &set, const engine::TableDef &def, const std::vector<DefaultValue> &defaults,
              const UpgradeContext &context)
{
    set.edit();
    setOnRow(set, def, defaults, context);
    set.update();
}

} // namespace

void writeDefaults(engine::Database &db, const QString &table, DefaultRows rows,
                   const std::vector<DefaultValue> &defaults, const UpgradeContext &context)
{
    if (rows == DefaultRows::None || defaults.empty())
        return;
    const engine::TableDef def = db.tableDef(table);

    if (rows == DefaultRows::FirstRow) {
        auto set = db.openRecordset(table, engine::RecordsetType::Table);
        if (set->recordCount() > 0) {
            set->moveFirst();
            writeRow(*set, def, defaults, context);
        }
        set->close();
        return;
    }

    // Every row: a value that is the same for every row is one statement; a
    // value that depends on the row (the principal code) is written row by row.
    std::vector<DefaultValue> perRow;
    for (const DefaultValue &value : defaults) {
        if (value.kind == Kind::PrincipalCode) {
            perRow.push_back(value);
            continue;
        }
        const QString column = quotedName(QLatin1String(value.column));
        // One arg call fills both names, so a %2 inside the table name is not taken for a
        // placeholder.
        QString sql = QStringLiteral("UPDATE %1 SET %2 = ?").arg(quotedName(table), column);
        if (value.when == WriteWhen::WhereNull)
            sql += QStringLiteral(" WHERE %1 IS NULL").arg(column);
        // The value is worked out once per default, so a time of day is identical in all rows the
        // statement touches.
        db.execute(sql, {valueOf(value, typeOf(def, value.column), context)});
    }
    if (perRow.empty())
        return;
    auto set = db.openRecordset(table, engine::RecordsetType::Table);
    for (; !set->eof(); set->moveNext())
        writeRow(*set, def, perRow, context);
    set->close();
}

} // namespace cc::schema::detail
