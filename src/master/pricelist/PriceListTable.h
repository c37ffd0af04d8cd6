// The price list, ServerMasterPriceList with the data suffix, in the current
// database: every statement on it. Codes reach SQL as bound parameters and
// compare as the engine compares text (letter case and trailing blanks do not
// count). No index is unique: the writers change the first row of a code.
//
// Every function raises engine::DbError when the table cannot be read or
// written (a code over 12 characters, a text longer than its column).
#pragma once

#include "master/pricelist/PriceItem.h"
#include "schema/Layouts.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::pricelist {

// Each function works on the price list of `layout`: the ordinary one
// (ServerMasterPriceList) or the internal one (ServerMasterInternalPriceList),
// both of one layout.

// The table's base name and the installation's data suffix.
QString priceListTableName(const schema::TableLayout &layout = schema::priceListLayout());

// `CreateServerMasterPriceList`: the table under the name given (the caller has
// appended the suffix), its 24 columns, then the indexes Ndex to Ndex6. A table
// of that name that exists already is left as it is and raises.
void CreateServerMasterPriceList(engine::Database &db, const QString &name);
// `CreateInternalPriceListTable`: the same for the internal price list.
void CreateInternalPriceListTable(engine::Database &db, const QString &name);

// `OpenPriceListTable`: makes sure the table exists, creating it when missing.
void openPriceListTable(engine::Database &db, const schema::TableLayout &layout = schema::priceListLayout());

// A plain upload: edits the first row of the code or adds one, with the item's
// description, prices, tax, units and stamp; user, principal and validity stay
// as they are. The table must exist.
void savePriceListItem(engine::Database &db, const PriceItem &item, const schema::TableLayout &layout = schema::priceListLayout());

// A one-by-one upload: the same, plus UserID and PrincipalCode; a row it adds
// also gets DateFilter 0 and the working date and the time as the start and
// end of its validity. Creates the table when missing.
void savePriceListItemOneByOne(engine::Database &db, const PriceItem &item, const QDate &workingDate,
                               const QTime &time, const schema::TableLayout &layout = schema::priceListLayout());

// The first row of exactly this code; nothing when there is none.
std::optional<PriceItem> findPriceListItem(engine::Database &db, const QString &code, const schema::TableLayout &layout = schema::priceListLayout());

// Deletes the first row of the code; false when there is none.
bool deletePriceListItem(engine::Database &db, const QString &code);

// Rows of the whole table; 0 when the table is missing.
int priceListRowCount(engine::Database &db, const schema::TableLayout &layout = schema::priceListLayout());

// The items whose Code begins with the prefix (an empty prefix: every item), in
// Code order; only those of the principal when one is given.
std::vector<PriceItem> priceListItems(engine::Database &db, const QString &prefix,
                                      const std::optional<QString> &principalCode = std::nullopt, const schema::TableLayout &layout = schema::priceListLayout());

} // namespace cc::master::pricelist
