// The steps that change what a folder lists (a rename, a removal, a file
// written whole under its name) and those that store a file or a folder on the
// disk (StoredOnDisk.h), each told first to a watch that tests install: the
// order of a set of replacements' steps, and a point at which to stop it. A
// fault that tests install makes a chosen step fail as the system would.
//
// Each step is one system call on the names it is given: a rename is one
// rename(2), never a copy and a removal (a move across file systems fails as
// the system refuses it); a failure names the system's error.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace cc::os {

enum class FileEvent {
    Rename,      // `path` renamed to `to`
    Remove,      // `path` removed
    WriteWhole,  // `path` written whole under a temporary name, stored, then renamed to `path`
    StoreFile,   // `path`'s bytes stored on the disk
    StoreFolder, // the folder `path`'s entries stored on the disk
};

// Called on the calling thread before each step, with the file or folder it
// works on (and, for a rename, the new name). Empty: no watch.
using FileEventWatch = std::function<void(FileEvent event, const QString &path, const QString &to)>;
void setFileEventWatch(FileEventWatch watch);
// Tells the watch, when there is one.
void noteFileEvent(FileEvent event, const QString &path, const QString &to = {});

// Asked after the watch before each step: the system's error number the step
// fails with instead of being done (EIO, EPERM, ...), 0 to let it happen.
// Empty: every step is done.
using FileEventFault = std::function<int(FileEvent event, const QString &path, const QString &to)>;
void setFileEventFault(FileEventFault fault);
// The watch told, then the error number the installed fault gives the step
// (0 when there is no fault or it lets the step happen).
int fileEventBegins(FileEvent event, const QString &path, const QString &to = {});

// The system's text for an error number, with its name: "Operation not
// permitted (EPERM)".
QString systemErrorText(int errorNumber);

// Renames `from` to `to`, which must not exist (renameat2 with
// RENAME_NOREPLACE; where the file system cannot promise that, a name found
// there refuses the rename and a plain rename(2) follows). False with the
// reason in `error` when it did not happen; both names are then as before.
bool renameFile(const QString &from, const QString &to, QString *error = nullptr);
// Renames `from` to `to`, replacing a file of that name in one step
// (rename(2)): `to` names its old file or the new one, never neither. False
// with the reason.
bool renameOver(const QString &from, const QString &to, QString *error = nullptr);
// Removes the file (unlink(2)); true also when there was none. False with the
// reason.
bool removeFile(const QString &path, QString *error = nullptr);
// Writes `bytes` to a temporary file beside `path`, stores it on the disk and
// renames it to `path` in one step: `path` holds its old bytes or all the new
// ones, never a part. False with the reason; `path` is unchanged then and the
// temporary file gone.
bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace cc::os
