// Every statement on the customer tax properties (ServerMasterCustomerTaxProperties
// + data suffix): one row per customer, of which this system reads and writes
// Code and the seven fields of the customer tax properties text (Name,
// Address1, Address2 50 each; City, Region, Country, Zip 20 each). Codes reach
// SQL as bound parameters; the writers run inside their caller's write step.
#pragma once

#include <QString>
#include <QStringView>

namespace cc::engine {
class Database;
}

namespace cc::master::customers {

// `SaveCustomerTaxProperties`: insert or update of the row of `code` from the
// text (its first 230 characters; a shorter text leaves the rest empty). The
// slices are stored as they stand; the other five columns of an existing row
// keep their values. The table is created when missing.
void SaveCustomerTaxProperties(cc::engine::Database &db, const QString &code, QStringView properties);

// `ReadCustomerTaxProperties`: the 230-character text of the row of `code`,
// each field trimmed and padded again; blanks without a row or a table.
QString ReadCustomerTaxProperties(cc::engine::Database &db, const QString &code);

// Deletes the row of `code` (nothing without a table).
void deleteCustomerTaxProperties(cc::engine::Database &db, const QString &code);

} // namespace cc::master::customers
