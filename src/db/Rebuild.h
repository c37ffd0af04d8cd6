// Rebuild by copy: the close-all rebuilds MainlocalZOTA this way each time it
// has closed every connection and database, e.g.
//     RebuildDatabase(databasePathWithoutExtension(DbFile::MainLocal), kLocalFamilyFlag);
#pragma once

#include "db/DatabaseFiles.h"

#include <QString>

namespace cc::db {

// The family flag of the rebuild and of the index repair: -1 the local family,
// any other value the main family.
inline constexpr qint16 kLocalFamilyFlag = -1;
inline constexpr qint16 kMainFamilyFlag = 0;

// The full path of a database file without the dot and the extension.
QString databasePathWithoutExtension(DbFile file, QStringView year = {});

// `RebuildDatabase`: copies the tables of <path>.<suffix> (those beginning
// with "~" and those whose first four letters are "msys" left out) into the
// fresh file <path>$.<suffix> and puts it in the file's place, one journaled
// set of replacements (FileSetReplacement.h) from before the fresh file is
// made; a missing file is created first. A failure of a copy keeps the file
// as it was and removes the fresh one, with no box and no line: the answer is
// its text (empty when the file was rebuilt), for the caller to name. A
// failure to begin the set, to open either file, or to put the fresh file in
// place, is thrown (DbError, FileStepError); the file is then as it was, or,
// where its put-back failed too, the program's end has begun (exit code 1)
// with a line that says how the file stands, and the next start completes
// the rebuild.
QString RebuildDatabase(const QString &pathWithoutExtension, qint16 family);

} // namespace cc::db
