// The database part of a price-list export: the file the export table is
// written into, beside the destination (<destination>.db~), which the
// destination takes in once the table is whole. The part goes when the export
// ends, whichever way; its path is noted in the settings ([Transfer]
// UnfinishedExport, stored at once) from before the part is made until it
// and whatever the engine keeps under its name (its journal, what a commit of
// several files cut short left: engine::discardFile) have gone, so that the
// next start removes what an export cut short by a kill left, or what could
// not be removed when the export ended (its folder no longer let it go).
//
// The note is a list: an export that begins while the part of an earlier one
// is still noted adds its own, so that the earlier one is not forgotten; the
// end of an export takes off its own part alone, once it has gone.
#pragma once

#include <QString>
#include <QStringList>

namespace cc::transfer {

// The part of the export into `destination`.
QString exportPartPath(const QString &destination);

// Notes `part` and removes what an earlier export left under its name.
void beginExportPart(const QString &part);
// Removes `part` and the engine's files beside it; the note of the part goes
// once nothing of it is left. What stays is written to standard error.
void removeExportPart(const QString &part);

// The parts noted, in the order their exports began; empty when no export is
// under way or left anything.
QStringList unfinishedExportParts();

// At the start, before any file opens: each part noted (only a path ending
// in ".db~"), and the engine's files beside it, are removed; a part of which
// something stays is kept in the note for the next start, with a line on
// standard error for each file that stays. Once all are gone, the note goes.
void clearUnfinishedExport();

} // namespace cc::transfer
