// The one-row table InvoiceParameterProperties with the data suffix, in the
// current database: every statement on it and the only spelling of its
// columns (its layout: schema::invoiceParameterPropertiesLayout()). The table
// comes into being with the first save; its reserved columns Parameter1 to
// Parameter3 are neither written nor read.
#pragma once

#include "tax/TaxRecords.h"

#include <QString>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::tax {

// "InvoiceParameterProperties" and the installation's data suffix without blanks.
QString invoiceParameterTableName();

// `CreateInvoiceParameterPropertiesTable`: the 7 columns, no index.
void CreateInvoiceParameterPropertiesTable(cc::engine::Database &db, const QString &tableName);

// The first row; nothing when the table is missing or empty (nothing is created).
std::optional<InvoiceParameters> readInvoiceParameters(cc::engine::Database &db);

// Stores the parameters into the first row (added to an empty table, the table
// created when missing); inside the caller's write step.
void saveInvoiceParameters(cc::engine::Database &db, const InvoiceParameters &row);

} // namespace cc::tax
