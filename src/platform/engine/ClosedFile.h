// A file that no handle of this process has open, opened outside the
// registry for whole-file work (a copy into a new file, a compaction).
// Internal to the engine layer.
#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace cc::engine {

// The closed file `source` opened with `rawKey`, with `target` (a new file)
// checked first: "invalid path" for a folder that does not exist, "file not
// found", "database already exists" (target), "file already in use" (source
// open in this process), "not a valid password". The caller closes it.
sqlite3 *openClosedFile(const QString &source, const QString &target, const QByteArray &rawKey);

// Closes the handle however the work on it ends.
struct ClosedFileHandle {
    explicit ClosedFileHandle(sqlite3 *handle) : db(handle) {}
    ~ClosedFileHandle();
    ClosedFileHandle(const ClosedFileHandle &) = delete;
    ClosedFileHandle &operator=(const ClosedFileHandle &) = delete;

    sqlite3 *db;
};

} // namespace cc::engine
