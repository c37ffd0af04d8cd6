#include "transfer/PriceFileTable.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"

#include <QVariant>

namespace cc::transfer {

namespace {

using engine::Recordset;

// "Price1" ... "Price10", made once: a row reads and writes them all.
const QString &priceColumn(int index)
{
    static const std::array<QString, kPriceCount> names = [] {
        std::array<QString, kPriceCount> made;
        for (int i = 0; i < kPriceCount; ++i)
            made[std::size_t(i)] = QStringLiteral("Price%1").arg(i + 1);
        return made;
    }();
    return names[std::size_t(index)];
}

// An empty text is stored as no value: the columns take no zero-length text.
void setText(Recordset &set, const QString &column, const QString &text)
{
    set.setValue(column, text.isEmpty() ? QVariant() : QVariant(text));
}

QString textOf(const Recordset &set, const QString &column)
{
    return set.value(column).toString();
}

PriceFileRow readRow(const Recordset &set)
{
    PriceFileRow row;
    row.code = textOf(set, QStringLiteral("Code"));
    row.description = textOf(set, QStringLiteral("Description"));
    for (int i = 0; i < kPriceCount; ++i)
        row.prices[size_t(i)] = set.value(priceColumn(i)).toDouble();
    row.taxPersen = set.value(QStringLiteral("TaxPersen")).toDouble();
    row.smallestUnit = textOf(set, QStringLiteral("SmallestUnit"));
    row.unitInReport = textOf(set, QStringLiteral("UnitInReport"));
    row.containedSmallUnit = set.value(QStringLiteral("ContainedSmallUnit")).toDouble();
    row.stamp = textOf(set, QStringLiteral("Stamp"));
    row.principalCode = textOf(set, QStringLiteral("PrincipalCode"));
    return row;
}

void writeValidity(Recordset &set, const QDate &workingDate, const QTime &time)
{
    const double day = text::dayNumber(workingDate);
    const double timeOfDay = time.msecsSinceStartOfDay() / 86400000.0;
    set.setValue(QStringLiteral("DateFilter"), 0);
    set.setValue(QStringLiteral("ValidDate"), day);
    set.setValue(QStringLiteral("ValidTime"), timeOfDay);
    set.setValue(QStringLiteral("ThroughDate"), day);
    set.setValue(QStringLiteral("ThroughTime"), timeOfDay);
}

void writeItem(Recordset &set, const PriceFileRow &row)
{
    set.setValue(QStringLiteral("Code"), row.code);
    setText(set, QStringLiteral("Description"), row.description);
    for (int i = 0; i < kPriceCount; ++i)
        set.setValue(priceColumn(i), row.prices[size_t(i)]);
    set.setValue(QStringLiteral("TaxPersen"), row.taxPersen);
    setText(set, QStringLiteral("SmallestUnit"), row.smallestUnit);
    setText(set, QStringLiteral("UnitInReport"), row.unitInReport);
    set.setValue(QStringLiteral("ContainedSmallUnit"), double(float(row.containedSmallUnit)));
    setText(set, QStringLiteral("Stamp"), row.stamp);
    setText(set, QStringLiteral("PrincipalCode"), row.principalCode);
}

} // namespace

QString priceListBaseName(bool internal)
{
    return QLatin1String(internal ? schema::internalPriceListLayout().baseName : schema::priceListLayout().baseName);
}

void createPriceFileTable(engine::Database &db, const QString &name)
{
    schema::createTable(db, schema::priceListLayout(), name);
}

std::vector<PriceFileRow> readPriceFileRows(engine::Database &db, const QString &name)
{
    const auto set = db.openRecordset(QLatin1String("Select * from ") + name + QLatin1String(" Order by Code"),
                                      engine::RecordsetType::Snapshot);
    std::vector<PriceFileRow> rows;
    for (; !set->eof(); set->moveNext())
        rows.push_back(readRow(*set));
    set->close();
    return rows;
}

std::shared_ptr<engine::Recordset> openPriceFileRowsByCode(engine::Database &db, const QString &name)
{
    return db.openRecordset(QLatin1String("Select * from ") + name + QLatin1String(" Order by Code"),
                            engine::RecordsetType::Dynaset);
}

std::optional<PriceFileRow> priceFileRowAt(const engine::Recordset &rows)
{
    try {
        return readRow(rows);
    } catch (const engine::DbError &error) {
        if (error.number() != engine::err::RecordDeleted)
            throw;
    }
    return std::nullopt;
}

std::shared_ptr<engine::Recordset> openForAddingRows(engine::Database &db, const QString &name)
{
    return db.openRecordset(name, engine::RecordsetType::Table);
}

void addExportedRow(engine::Recordset &table, const PriceFileRow &row, const QString &userId,
                    const QDate &workingDate, const QTime &time)
{
    table.addNew();
    writeItem(table, row);
    setText(table, QStringLiteral("UserID"), userId);
    writeValidity(table, workingDate, time);
    table.update();
}

void importPriceRow(engine::Database &db, const QString &name, const PriceFileRow &row, const QString &userId,
                    const QDate &workingDate, const QTime &time, Validity validity)
{
    const auto set = db.openRecordset(QLatin1String("Select * from ") + name + QLatin1String(" Where Code = ?"),
                                      engine::RecordsetType::Dynaset, {row.code});
    const bool added = set->eof();
    if (added) {
        set->addNew();
    } else {
        set->moveFirst();
        set->edit();
    }
    setText(*set, QStringLiteral("UserID"), userId);
    writeItem(*set, row);
    if (added || validity == Validity::Renew)
        writeValidity(*set, workingDate, time);
    set->update();
    set->close();
}

} // namespace cc::transfer
