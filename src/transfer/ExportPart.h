// The database part of a price-list export: the file the export table is
// written into, beside the destination (<destination>.db~), which the
// destination takes in once the table is whole. The part goes when the export
// ends, whichever way; its path is noted in the settings ([Transfer]
// UnfinishedExport, stored at once) from before the part is made until it
// has gone, so that the next start removes what an export cut short by a kill
// left: the part, its journal and whatever else the engine keeps under its
// name (engine::discardFile).
#pragma once

#include <QString>

namespace cc::transfer {

// The part of the export into `destination`.
QString exportPartPath(const QString &destination);

// Notes `part` and removes what an earlier export left under its name.
void beginExportPart(const QString &part);
// Removes `part` and the engine's files beside it, then forgets the note.
void removeExportPart(const QString &part);

// The part noted, empty when no export is under way or cut short.
QString unfinishedExportPart();

// At the start, before any file opens: the part an export cut short left, and
// the engine's files beside it, are removed (only for a path ending in
// ".db~"), and the note goes.
void clearUnfinishedExport();

} // namespace cc::transfer
