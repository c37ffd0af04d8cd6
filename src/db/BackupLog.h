// The back-up log: a file of fixed 256-byte records, one per back-up folder.
//
// Record 1, the header:
//   offset  0, 8 bytes   CreatedAt   IEEE double, little-endian: day number of
//                                    the date and time the header was written
//   offset  8, 20 bytes  Title       "ZUK(R)-BackUpRestore"
//   offset 28, 4 bytes   EntryCount  IEEE single, little-endian, a whole number
//   offset 32, 224 bytes (not used; written as zeros, never read)
// Record k + 1, entry k:
//   offset  0, 64 bytes  FolderName  the back-up folder's name
//   offset 64, 192 bytes FolderPath  the back-up folder's full path
// Text fields are Windows-1252, left-aligned, blank-padded and cut to width.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace cc::db {

inline constexpr int kBackupLogRecordSize = 256;
inline constexpr auto kBackupLogTitle = "ZUK(R)-BackUpRestore";
// EntryCount is read back as a 16-bit whole number and the record after the
// last entry must have a 16-bit number too.
inline constexpr int kBackupLogCapacity = 32766;

struct BackupLogEntry {
    QString folderName;
    QString folderPath;
};

QByteArray backupLogHeaderRecord(const QDateTime &createdAt, int entryCount);
QByteArray backupLogEntryRecord(const BackupLogEntry &entry);

// The entries of the log at path, trimmed; nothing when there is no file or it
// cannot be opened. An empty file is first given a header (no entries, made
// `now`). EntryCount is trusted only as far as the file holds records.
std::optional<QList<BackupLogEntry>> readBackupLog(const QString &path, const QDateTime &now);

// Adds the entry to the log at path (made, with its header, when missing).
// False when the log is full or cannot be written.
bool appendBackupLogEntry(const QString &path, const BackupLogEntry &entry, const QDateTime &now);

// True when the log at path holds kBackupLogCapacity entries.
bool backupLogIsFull(const QString &path);

} // namespace cc::db
