// Whole files copied without keeping the server's one thread: the blocking
// file work (opening, each piece's copy, the wait for the pieces to reach the
// disk, the final storing) runs on a worker thread, a piece at a time, while
// the thread serves on; it only awaits each piece. And a file's stamp, which
// tells whether anything has written it since.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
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

// True once the work a copy belongs to is gone (its window, with the program's
// end): the copy then stops after the piece under way and leaves its target
// as it stands, as an ended program does, for the next start to clear.
using Abandoned = std::shared_ptr<const bool>;

// Copies `from` into the new file `to` (replaced when it exists) with the
// permissions of `from`, a piece at a time on a worker thread, one piece at
// a time in flight: however long a read or a write takes on a busy disk, the
// thread that awaits the copy serves meanwhile. Each piece is stored on the
// disk as the next is copied, and the copy ends with the whole file stored.
// The error text; empty when the whole file was copied. A failed copy
// removes `to`; an abandoned one leaves it.
QCoro::Task<QString> copyFileOnWorker(QString from, QString to, Abandoned abandoned = Abandoned());

// Removes the file, when there is one, on the same worker: freeing a file of
// gigabytes can keep a busy disk a while. True when no file of that name is
// left.
QCoro::Task<bool> removeFileOnWorker(QString path);

// The program's end: waits until the worker has ended the step in hand (a
// copy abandoned with its window hands it none after that). Its answer then
// waits among the thread's posted events, and delivering them lets the copy's
// coroutine see it abandoned and end, before the files are closed and before
// another start of the program may clear what the copy left.
void waitForFileWorker();

// What a step handed to the worker does.
enum class WorkerStep { Open, CopyPiece, Store, Remove };
// Tests watch the steps: the watch is called on the awaiting thread as each
// step is handed to the worker, with the file it writes or removes. Empty: no
// watch.
using WorkerStepWatch = std::function<void(WorkerStep step, const QString &path)>;
void setWorkerStepWatch(WorkerStepWatch watch);

} // namespace cc::os
