// What the large-site benchmark does to a site's current database beside the
// server (never while one holds the file): a spare table written before the
// site, dropped later to free about a quarter of the file's pages; the file's
// pages and size; and the password of the older storage format, under which
// the server's start converts the file.
#pragma once

#include "platform/engine/FreePages.h"

#include <QString>

namespace cc::engine {
class Database;
}

namespace cc::bench {

inline constexpr auto kSpareTable = "Spare";

// Writes the table Spare, rows of about a page each, until the file has at
// least `pages` pages.
void writeSpareTable(engine::Database &db, qint64 pages);
// Drops Spare: its pages become free pages of the file.
void dropSpareTable(engine::Database &db);

struct FileFigures {
    qint64 bytes = -1;
    engine::FileSpace space;
};
// The file's size and pages (the database's handle is open).
FileFigures fileFiguresOf(engine::Database &db);

// Rewrites the closed file `path` as a file made before the server made its
// files in incremental mode: the same tables and rows, its free pages kept in
// the file until a copy.
void rewriteInPlainMode(const QString &path, const QString &password);

// The log-in password the start reads from the set-up row of MainlocalZOTA
// (`localSetup`), with which it converts the files of the older format.
QString keptLoginPassword(engine::Database &localSetup);

// Re-keys the file (opened exclusively) from `password` to the main password
// of the older storage format, with the log-in password `login`.
void keyInOlderFormat(engine::Database &db, const QString &password, const QString &login);

} // namespace cc::bench
