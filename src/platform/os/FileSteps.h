// The steps that change what a folder lists (a rename, a removal, a file
// written whole under its name) and those that store a file or a folder on the
// disk (StoredOnDisk.h), each told first to a watch that tests install: the
// order of a set of replacements' steps, and a point at which to stop it.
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

// Renames `from` to `to`, which must not exist. False with the reason in
// `error` when it did not happen.
bool renameFile(const QString &from, const QString &to, QString *error = nullptr);
// Removes the file; true also when there was none. False with the reason.
bool removeFile(const QString &path, QString *error = nullptr);
// Writes `bytes` to a temporary file beside `path`, stores it on the disk and
// renames it to `path` in one step: `path` holds its old bytes or all the new
// ones, never a part. False with the reason; `path` is unchanged then and the
// temporary file gone.
bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace cc::os
