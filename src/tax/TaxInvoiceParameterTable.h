// The one-row table TaxInvoiceParameter with the data suffix, in the current
// database: every statement on it and the only spelling of its columns (its
// layout: schema::taxInvoiceParameterLayout()). Every operation works on the
// first row in stored order. The writers are called inside the caller's write
// step; they raise the engine's DbError when the table cannot be read or
// written.
#pragma once

#include "db/RowCopy.h"
#include "tax/TaxCounters.h"
#include "tax/TaxRecords.h"

#include <QDate>
#include <QString>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::tax {

// "TaxInvoiceParameter" and the installation's data suffix without blanks.
QString taxInvoiceParameterTableName();

// Which member holds which column.
const cc::db::RowCopy<TaxInvoiceParameters> &taxParameterColumns();

// `CreateTaxInvoiceParameterTable`: the 22 columns, no index.
void CreateTaxInvoiceParameterTable(cc::engine::Database &db, const QString &tableName);

// The default row: the installation's company name (its first 50 characters),
// "Address1", "Address2", "City", "Region", "Country", "000000", "Company Tax
// Code", the range "000000000" to "999999999" of both kinds with nothing used,
// "TaxAssignNumber", the working date "dd mmm yyyy", "TaxNumber",
// "TaxProperty" and the options 0.
TaxInvoiceParameters defaultTaxInvoiceParameters(const QString &companyName, const QDate &workingDate);

// The start-up's work: the table is created when it is missing, and an empty
// table gets the default row, in the columns it has (an older table lacks
// some, which its upgrades add with the same values). A row that exists is
// left as it is. True when the row was added.
bool ensureTaxInvoiceParameterRow(cc::engine::Database &db, const TaxInvoiceParameters &defaults);

// The first row; nothing when the table is missing or empty (nothing is created).
std::optional<TaxInvoiceParameters> readTaxInvoiceParameters(cc::engine::Database &db);

// `ReadTaxInvoiceParameter`: the tax-number fields that the customer finds
// append, 80 characters: the number NumberEnd begins with, NumberUsed, the
// number CNNumberEnd begins with and CNNumberUsed, each as a plain number in
// 20. "0" four times when the table is missing, empty or cannot be read;
// nothing is created.
QString ReadTaxInvoiceParameter(cc::engine::Database &db);

// Stores a save request's parameters into the first row (added to an empty
// table, the table created when missing); answers the row as stored. Texts
// longer than their columns are cut to them. A last-used number above its
// range's end is stored as the range's start; while a range's start and end
// stay as they were, its last-used number is never lowered (a client saving
// what it read before later draws cannot hand those numbers out again).
TaxInvoiceParameters saveTaxInvoiceParameters(cc::engine::Database &db, TaxInvoiceParameters sent);

// The number request: the first row (the default row added to a missing or
// empty table first), after a draw of the kind when one is asked for; the
// drawn number is the row's last-used number of that kind.
TaxInvoiceParameters takeTaxInvoiceParameters(cc::engine::Database &db, const TaxInvoiceParameters &defaults,
                                              std::optional<TaxNumberKind> draw);

} // namespace cc::tax
