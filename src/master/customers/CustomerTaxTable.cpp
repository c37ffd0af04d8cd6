/*
 * Converts between a fixed-width tax text and one table row per customer code. Saving and reading
 * both walk `kTaxPropertiesFields`, which supplies the column names as well as the text positions,
 * so the two directions stay in step. Saving creates a missing table; reading and deleting do
 * without it.
 */
#include "master/customers/CustomerTaxTable.h"

#include "db/DatabaseFiles.h"
#include "master/customers/CustomerRecords.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/text/FixedRecord.h"
#include "platform/text/Padding.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/OpenOrCreate.h"
#include "schema/TableNames.h"

namespace cc::master::customers {

using cc::engine::RecordsetType;

namespace {

QString taxTableName()
{
    return cc::schema::tableName(cc::schema::customerTaxPropertiesLayout(), cc::db::dataSuffix());
}

QString selectTaxByCode()
{
    return QLatin1String("Select * from ") + taxTableName() + QLatin1String(" where Code = ?");
}

} // namespace

void SaveCustomerTaxProperties(cc::engine::Database &db, const QString &code, QStringView properties)
{
    const auto rows = cc::schema::openCreatingTable(
        db, selectTaxByCode(),
        [](cc::engine::Database &d) { cc::schema::CreateCustomerTaxPropertiesTable(d, cc::db::dataSuffix()); },
        RecordsetType::Dynaset, {code});
    if (rows->eof()) {
        rows->addNew();
    } else {
        rows->moveFirst();
        rows->edit();
    }
    // Set for an existing row too, so the stored code takes on the spelling of the latest save.
    rows->setValue(QStringLiteral("Code"), code);
    // The text as far as it reaches: a field beyond its end stays empty.
    for (const cc::text::FieldSpec &field : kTaxPropertiesFields) {
        // Field positions count from 1 and mid() from 0, hence the minus one. With a text of 60
        // characters, Name takes the first 50, Address1 the remaining 10, and Address2 starts past
        // the end, gets an empty slice and is stored as Null.
        const QString slice = properties.mid(field.position - 1, field.width).toString();
        rows->setValue(QString::fromLatin1(field.name.data(), qsizetype(field.name.size())),
                       slice.isEmpty() ? QVariant() : QVariant(slice));
    }
    rows->update();
    rows->close();
}

QString ReadCustomerTaxProperties(cc::engine::Database &db, const QString &code)
{
    // Declared outside the try so that there is a full-width text to return whatever happens;
    // fields set before an engine error stay in it.
    cc::text::FixedRecord text(kTaxPropertiesFields);
    try {
        const auto rows = db.openRecordset(selectTaxByCode(), RecordsetType::Snapshot, {code});
        if (!rows->eof()) {
            rows->moveFirst();
            for (const cc::text::FieldSpec &field : kTaxPropertiesFields) {
                const QString column = QString::fromLatin1(field.name.data(), qsizetype(field.name.size()));
                text.set(field.name, cc::text::trimBlanks(rows->value(column).toString()));
            }
        }
        rows->close();
    } catch (const cc::engine::DbError &) {
        // No table (or none readable): blanks.
    }
    return text.text();
}

void deleteCustomerTaxProperties(cc::engine::Database &db, const QString &code)
{
    try {
        db.execute(QLatin1String("Delete from ") + taxTableName() + QLatin1String(" where Code = ?"), {code});
    } catch (const cc::engine::DbError &error) {
        // Stricter than the read above: only a missing table is ignored, and other errors reach
        // the caller, whose write step must not go on as if the row were gone.
        if (!cc::engine::isMissingTable(error))
            throw;
    }
}

} // namespace cc::master::customers
