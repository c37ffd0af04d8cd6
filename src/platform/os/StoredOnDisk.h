// What a file or folder holds, stored on the disk before the program goes on:
// a record that later steps rely on after a power cut (a journal that says
// new files are whole) must not reach the disk before those files do.
#pragma once

#include <QString>

namespace cc::os {

// Waits until the file's bytes are on the disk (fsync). False when it cannot
// be opened or stored, with the system's error in `error`.
bool storeFileOnDisk(const QString &path, QString *error = nullptr);

// The same for the entries of a folder: the names made, renamed or removed in it.
bool storeFolderOnDisk(const QString &path, QString *error = nullptr);

} // namespace cc::os
