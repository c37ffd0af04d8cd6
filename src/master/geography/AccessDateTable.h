// The access-date tables: one row holding when a master-data family last
// changed (ServerGeographyAccessDate, ServerCustomersLastAccessed, and the price
// families' ServerPriceLastAccessed and ServerPriceListLastAccessed, which this
// system never writes). The first row is the one that counts. Every function
// raises the engine's DbError when a table cannot be read or written.
#pragma once

#include "schema/Layouts.h"

#include <QDate>
#include <QString>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::master::geography {

// The stored names (base name + data suffix).
QString accessDateTableName(schema::AccessDate family);
QString priceTypesAccessDateTableName();
QString priceListAccessDateTableName();

// The access stamp: the working date "dd mm yyyy", a blank and the clock time
// "hh:mm:ss".
QString accessStamp(const QDate &workingDate);

// `StampGeographyAccessDate` and the customers' stamp: writes `stamp` into the
// first row of the family's table, adding the row when the table is empty and
// creating the table (`CreateAccessDateTable`) when it is missing. Runs inside
// the caller's write step, as a part of it: a failure undoes only its own
// writes and reaches the caller.
void stampAccessDate(engine::Database &db, schema::AccessDate family, const QString &stamp);

// LastUpdate of the first row as stored: nothing when the table is missing, an
// empty text when it has no row.
std::optional<QString> firstLastUpdate(engine::Database &db, const QString &table);

} // namespace cc::master::geography
