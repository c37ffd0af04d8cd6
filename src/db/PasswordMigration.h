// Moves a main-family file from the previous middle part of the main password to
// the current one. The data guard runs it before every open of the main family,
// so a file keyed before the middle part changed opens again after one pass.
#pragma once

#include <QString>

namespace cc::db {

// `MigrateDatabasePassword`: when the file does not open with the current main
// password (login + CurrentMidPart + login) but opens exclusively with the
// previous one (login + PreviousMidPart + login), it is re-keyed to the current
// one. A file that opens with neither, or that is in use, is left as it is and
// nothing is reported; an error of the re-key itself is raised (DbError). The
// handles it opens are closed again before it returns.
void MigrateDatabasePassword(const QString &path);

// Hands MigrateDatabasePassword to the data-guard bracket. Every
// opener of this layer makes sure it is in place.
void installPasswordMigration();

} // namespace cc::db
