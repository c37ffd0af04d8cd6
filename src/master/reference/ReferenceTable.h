// The two reference tables of the current database, ServerMasterDocument and
// ServerMasterProductCompetitor with the data suffix: every statement on them.
// Keys reach SQL as bound parameters, so a quote in a key is an ordinary
// character; keys compare as the engine compares text (letter case and
// trailing blanks do not count). The tables do not hold one row per key by
// themselves: the save keeps it so by editing the first row of its key.
//
// A missing table is made by the listing, the find and the save (from the
// declared layout); the delete never makes it. Every other failure raises the
// engine's DbError.
#pragma once

#include "master/reference/ReferenceRecords.h"

#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::reference {

// The family's base name and the installation's data suffix.
QString referenceTableName(ReferenceKind kind);

// The family's table and its index Ndex on the key (schema's
// CreateDocumentTable, CreateProductCompetitorTable).
void createReferenceTable(cc::engine::Database &db, ReferenceKind kind);

// Every row in ascending key order.
std::vector<ReferenceRow> allReferenceRows(cc::engine::Database &db, ReferenceKind kind);

// The first row of the key; nothing when there is none.
std::optional<ReferenceRow> findReferenceRow(cc::engine::Database &db, ReferenceKind kind, const QString &key);

// Edits the first row of the row's key (the key column keeps its value), or
// adds one.
void saveReferenceRow(cc::engine::Database &db, ReferenceKind kind, const ReferenceRow &row);

// Deletes the first row of the key; false when there is none or no table.
bool deleteReferenceRow(cc::engine::Database &db, ReferenceKind kind, const QString &key);

} // namespace cc::master::reference
