// Whole files copied on the server's one thread without keeping it: the copy
// goes a piece at a time and offers the other work a turn between pieces
// (TurnTaking), so that a file of gigabytes does not stop the services or the
// windows for the seconds it takes. And a file's stamp, which tells whether
// anything has written it since.
#pragma once

#include "platform/os/TurnTaking.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace cc::os {

// What changes whenever a file is written or replaced.
struct FileStamp {
    qint64 size = 0;
    qint64 modifiedNs = 0; // last write, nanoseconds since the epoch
    qint64 changedNs = 0;  // last change of the file or of its attributes
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileStamp &) const = default;
};

// The file's stamp; nothing when it cannot be read.
std::optional<FileStamp> fileStamp(const QString &path);

// True when nothing has written the file for `quiet` or longer (by its stamp).
bool quietFor(const FileStamp &stamp, std::chrono::milliseconds quiet);

// Copies `from` into the new file `to` (replaced when it exists) with the
// permissions of `from`, a piece at a time, offering a turn between pieces;
// each piece is stored on the disk as the next is copied, so that the copy
// ends with the whole file stored. The error text; empty when the whole file
// was copied. A failed copy removes `to`.
QCoro::Task<QString> copyFileTakingTurns(QString from, QString to, TurnTaking &turns);

} // namespace cc::os
