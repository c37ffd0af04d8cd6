/*
 * Moves the invoice parameters between their record and the table through one shared column map.
 * Reading takes the first row and creates nothing; saving creates the table when needed and then
 * changes the first row or adds one, so repeated saves do not pile up rows.
 */
#include "tax/InvoiceParameterTable.h"

#include "db/DatabaseFiles.h"
#include "db/RowCopy.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"
#include "schema/TableNames.h"

namespace cc::tax {

namespace {

using P = InvoiceParameters;

const cc::db::RowCopy<InvoiceParameters> &invoiceColumns()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const cc::db::RowCopy<P> columns(cc::schema::invoiceParameterPropertiesLayout(),
                                            {{"FixDiscountPercent", &P::fixDiscountPercent},
                                             {"LastUpdate", &P::lastUpdate},
                                             {"UserID", &P::userId},
                                             {"ComputerID", &P::computerId}});
    return columns;
}

} // namespace

QString invoiceParameterTableName()
{
    return cc::schema::tableName(cc::schema::invoiceParameterPropertiesLayout(), cc::db::dataSuffix().trimmed());
}

void CreateInvoiceParameterPropertiesTable(cc::engine::Database &db, const QString &tableName)
{
    cc::schema::createTable(db, cc::schema::invoiceParameterPropertiesLayout(), tableName);
}

std::optional<InvoiceParameters> readInvoiceParameters(cc::engine::Database &db)
{
    const QString table = invoiceParameterTableName();
    if (!db.tableExists(table))
        return std::nullopt;
    const auto rows = db.openRecordset(table, cc::engine::RecordsetType::Snapshot);
    std::optional<InvoiceParameters> row;
    if (!rows->eof())
        row = invoiceColumns().read(*rows);
    rows->close();
    return row;
}

void saveInvoiceParameters(cc::engine::Database &db, const InvoiceParameters &row)
{
    const QString table = invoiceParameterTableName();
    if (!db.tableExists(table))
        CreateInvoiceParameterPropertiesTable(db, table);
    // The caller's record is const, so the texts are fitted on a copy, and that copy is what gets
    // written.
    InvoiceParameters fitted = row;
    invoiceColumns().fitTexts(fitted);
    const auto rows = db.openRecordset(table, cc::engine::RecordsetType::Table);
    // With no rows a new one is added; with one or more, the first is edited and the others stay
    // untouched. Either branch leaves a row open for change, which write fills and update stores.
    if (rows->recordCount() > 0) {
        rows->moveFirst();
        rows->edit();
    } else {
        rows->addNew();
    }
    invoiceColumns().write(fitted, *rows);
    rows->update();
    rows->close();
}

} // namespace cc::tax
