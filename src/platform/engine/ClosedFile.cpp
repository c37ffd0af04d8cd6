/*
 * Checks the paths for whole-file work and opens the source outside the connection registry, with
 * a holder that closes the raw handle.
 */
#include "platform/engine/ClosedFile.h"

#include "platform/engine/DbError.h"
#include "platform/engine/FileConnection.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace cc::engine {

sqlite3 *openClosedFile(const QString &source, const QString &target, const QByteArray &rawKey)
{
    if (!QFileInfo(source).absoluteDir().exists() || !QFileInfo(target).absoluteDir().exists())
        raise(err::InvalidPath, QFileInfo(source).absoluteDir().exists() ? target : source);
    if (!QFileInfo::exists(source))
        raise(err::FileNotFound, source);
    if (QFileInfo::exists(target))
        raise(err::DatabaseExists);
    // Done before find(), so that what it lets go of no longer counts as use.
    FileConnection::releaseKept(source);
    if (FileConnection::find(source))
        raise(err::FileInUse, source);
    return FileConnection::openRaw(source, rawKey);
}

ClosedFileHandle::~ClosedFileHandle()
{
    // Closing a null handle does nothing.
    sqlite3_close_v2(db);
}

} // namespace cc::engine
