// Opening a main-family database file (MainZOTA, the current database) by its
// path in a named workspace, inside the data-guard bracket, as the calendar's
// copy and work-copy operations and the module map sender do.
#pragma once

#include "db/DatabaseHandles.h"

#include <QString>

#include <optional>

namespace cc::calendar {

// Opens `path` shared and writable in the workspace `workspaceName`, with the
// given password, or with the main family's open password when none is given.
// Engine failures (no such file, wrong password) are raised as engine::DbError.
db::DatabasePtr openMainFamilyFile(const QString &path, const QString &workspaceName,
                                         const std::optional<QString> &password = std::nullopt);

// True when the path names a set-up database: it contains "MainZOTA."
// (letter case ignored).
bool isSetupDatabasePath(const QString &path);

// A table name as it stands in the calendar's statements, in brackets.
QString bracketed(const QString &tableName);

} // namespace cc::calendar
