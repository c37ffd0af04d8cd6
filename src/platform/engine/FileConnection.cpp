#include "platform/engine/FileConnection.h"

#include "platform/engine/CollationMarks.h"
#include "platform/engine/DbError.h"
#include "platform/engine/DefinitionBatch.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/JetFunctions.h"
#include "platform/engine/KeyRing.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/SetJournal.h"
#include "platform/engine/SqliteError.h"
#include "platform/engine/Statement.h"
#include "platform/engine/StatementCache.h"
#include "platform/engine/WriteStep.h"
#include "platform/os/FileSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include <sys/stat.h>

#include <sqlite3.h>

namespace cc::engine {

namespace {

// A handle that waits this long for a lock held by another process.
constexpr int kBusyTimeoutMs = 500;

// Pages kept in memory per open file, in KiB (the engine's own default is 2 MiB).
constexpr const char *kCacheSize = "PRAGMA cache_size = -65536";

// Files may be opened and closed from more than one thread (tests run a server
// thread beside their own): the registry and the kept files are used under
// this lock. Recursive: a connection let go under it closes under it.
std::recursive_mutex &filesLock()
{
    static auto *lock = new std::recursive_mutex;
    return *lock;
}

// Never destroyed: connections may close during the process's exit.
QHash<QString, std::weak_ptr<FileConnection>> &registry()
{
    static auto *files = new QHash<QString, std::weak_ptr<FileConnection>>;
    return *files;
}

// Connections kept open after their last handle closed, the latest last. A few
// files are kept, each for a while: enough for the opens that follow one
// another in a start or a maintenance loop.
constexpr std::size_t kKeptFiles = 4;
constexpr qint64 kKeptMs = 30000;

qint64 &keptTime()
{
    static qint64 ms = kKeptMs;
    return ms;
}

// What stat() tells of a file: which file it is, and its size and its times of
// change to the nanosecond, which every write to it moves on. (A file system that
// stamps times by the clock tick hides a write of the same size in the same tick
// of a few milliseconds as the last one; ext4 on recent Linux kernels stamps the
// first write after a stat() to the nanosecond, and so shows every one.)
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FileStamp &) const = default;
};

std::optional<FileStamp> fileStampOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    constexpr qint64 kNsPerSecond = 1000000000;
    return FileStamp{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                     qint64(info.st_mtim.tv_sec) * kNsPerSecond + info.st_mtim.tv_nsec,
                     qint64(info.st_ctim.tv_sec) * kNsPerSecond + info.st_ctim.tv_nsec};
}

struct Kept {
    std::shared_ptr<FileConnection> connection;
    QElapsedTimer since;
    // The file as this process last left it (see FileConnection::restampIfKept).
    std::optional<FileStamp> stamp;
};

std::vector<Kept> &keptFiles()
{
    static auto *kept = new std::vector<Kept>; // never destroyed, like the registry
    return *kept;
}

Kept *keptEntryOf(const FileConnection *connection)
{
    for (Kept &entry : keptFiles()) {
        if (entry.connection.get() == connection)
            return &entry;
    }
    return nullptr;
}

// Lets go of the kept connections matching `which`, and of those kept too long.
void dropKept(const std::function<bool(const FileConnection &)> &which)
{
    std::vector<std::shared_ptr<FileConnection>> released; // closed once out of the list
    auto &kept = keptFiles();
    std::erase_if(kept, [&](Kept &entry) {
        const bool drop = entry.connection->handles > 0 || which(*entry.connection) ||
                          entry.since.hasExpired(keptTime());
        if (drop)
            released.push_back(std::move(entry.connection));
        return drop;
    });
}

// Opens the file with `rawKey` and reads its schema; nullptr with `rc` set
// when the file cannot be read with that key.
sqlite3 *tryOpen(const QString &path, const QByteArray &rawKey, int &rc)
{
    setjournal::install();
    sqlite3 *db = nullptr;
    // Existence is checked before; CREATE also lets files attached to this
    // connection (copies, exports) be created.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    // Before the first read: a file another process is committing to is
    // waited for here as at every later read, not reported unreadable.
    if (rc == SQLITE_OK)
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (rc == SQLITE_OK && !rawKey.isEmpty()) {
        const QByteArray pragma = "PRAGMA key = \"" + KeyRing::keyText(rawKey) + "\"";
        rc = sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // Rollback journal (never WAL): files written together commit as a set.
    const QByteArray sync = "PRAGMA synchronous = " + QByteArray::number(GroupCommit::syncLevel());
    sqlite3_exec(db, sync.constData(), nullptr, nullptr, nullptr);
    // A file of thousands of tables has a schema of many pages, which every
    // definition made and every open reads whole: room for it in the cache.
    sqlite3_exec(db, kCacheSize, nullptr, nullptr, nullptr);
    registerJetFunctions(db);
    watchColumnReads(db);
    return db;
}

void checkFolder(const QString &path)
{
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.absoluteDir().exists())
        raise(err::InvalidPath, path);
}

sqlite3 *openHandle(const QString &givenPath, const QByteArray &rawKey, bool create, QByteArray &keyUsed,
                    FreePageMode mode = FreePageMode::Plain)
{
    checkFolder(givenPath);
    const QString path = setjournal::enginePath(givenPath);
    setjournal::recoverBeforeOpen(path);
    const bool exists = QFileInfo::exists(path);
    if (create && exists)
        raise(err::DatabaseExists);
    if (!create && !exists)
        raise(err::FileNotFound, path);
    // A new file's first page and version mark are written around the steps.
    if (create)
        refuseWritesAroundStepsOnceEnding(QStringLiteral("new file"));
    int rc = SQLITE_OK;
    keyUsed = rawKey;
    sqlite3 *db = tryOpen(path, rawKey, rc);
    if (!db && !create && !rawKey.isEmpty() && (rc & 0xff) == SQLITE_NOTADB) {
        // A file without a password opens whatever password is given.
        db = tryOpen(path, {}, rc);
        keyUsed.clear();
        if (!db)
            raise(err::NotValidPassword);
    }
    if (!db) {
        if ((rc & 0xff) == SQLITE_NOTADB) // an encrypted file reads as no database at all
            raise(err::NotValidPassword, path);
        if ((rc & 0xff) == SQLITE_CANTOPEN)
            raise(create ? err::InvalidPath : err::FileNotFound, path);
        throw mapSqliteError(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    }
    if (create) {
        // The mode holds only when set before the first page is written.
        if (mode == FreePageMode::Incremental)
            sqlite3_exec(db, "PRAGMA auto_vacuum = INCREMENTAL", nullptr, nullptr, nullptr);
        // Writes the first page, so the new file exists in its encrypted form.
        const int written = sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
        if (written != SQLITE_OK) {
            sqlite3_close_v2(db);
            QFile::remove(path);
            throw mapSqliteError(written, QString::fromUtf8(sqlite3_errstr(written)));
        }
    }
    return db;
}

} // namespace

FileConnection::FileConnection(sqlite3 *db, const QString &path, const QByteArray &key)
    : db_(db), path_(path), key_(key)
{
    statementcache::enable(db_);
    schema_.attach(db_);
    noteFileIdentity();
}

void FileConnection::noteFileIdentity()
{
    if (const std::optional<FileStamp> stamp = fileStampOf(path_)) {
        device_ = stamp->device;
        inode_ = stamp->inode;
    }
}

bool FileConnection::mayBeTakenUp() const
{
    // Not when the file at the path is no longer the one opened (moved,
    // replaced, removed), nor while another process's commit of a set lies cut
    // short beside it: a new open finds the file at the path and finishes that
    // commit first.
    const std::optional<FileStamp> now = fileStampOf(path_);
    if (!now || now->device != device_ || now->inode != inode_ || setjournal::hasLeftovers(path_))
        return false;
    // Writes of this turn not committed yet: the group commit holds the
    // connection, and its commit notes the file anew.
    if (inGroup_ || !sqlite3_get_autocommit(db_))
        return true;
    // Kept: not past its time, nor once another program wrote the file.
    const Kept *entry = keptEntryOf(this);
    return !entry || (!entry->since.hasExpired(keptTime()) && entry->stamp == now);
}

void FileConnection::restampIfKept() noexcept
{
    if (handles > 0)
        return;
    const std::lock_guard<std::recursive_mutex> guard(filesLock());
    if (Kept *entry = keptEntryOf(this))
        entry->stamp = fileStampOf(path_);
}

FileConnection::~FileConnection()
{
    // The group commit keeps every connection with writes alive until it
    // commits; what is left is a read transaction, which ends here.
    rollbackGroup();
    schema_.attach(nullptr);
    statementcache::release(db_);
    sqlite3_close_v2(db_);
    const std::lock_guard<std::recursive_mutex> guard(filesLock());
    auto found = registry().find(path_);
    if (found != registry().end() && found->expired())
        registry().erase(found);
}

QString FileConnection::canonicalPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

std::shared_ptr<FileConnection> FileConnection::open(const QString &path, const QByteArray &rawKey, bool create,
                                                     FreePageMode mode)
{
    QByteArray keyUsed;
    sqlite3 *db = openHandle(path, rawKey, create, keyUsed, mode);
    const QString canonical = canonicalPath(path);
    std::shared_ptr<FileConnection> connection(new FileConnection(db, canonical, keyUsed));
    const std::lock_guard<std::recursive_mutex> guard(filesLock());
    registry().insert(canonical, connection);
    return connection;
}

std::shared_ptr<FileConnection> FileConnection::openWithKnownKey(const QString &path)
{
    // A wrong key fails at the first page, before the schema is read.
    for (const QByteArray &key : KeyRing::knownKeys()) {
        try {
            return open(path, key, false);
        } catch (const DbError &error) {
            if (error.number() != err::NotValidPassword)
                throw;
        }
    }
    return open(path, {}, false);
}

std::shared_ptr<FileConnection> FileConnection::find(const QString &path)
{
    const QString canonical = canonicalPath(path);
    const std::lock_guard<std::recursive_mutex> guard(filesLock());
    std::shared_ptr<FileConnection> connection = registry().value(canonical).lock();
    if (connection && connection->handles == 0 && !connection->mayBeTakenUp()) {
        registry().remove(canonical);
        dropKept([&](const FileConnection &kept) { return &kept == connection.get(); });
        return nullptr;
    }
    return connection;
}

void FileConnection::keep(const std::shared_ptr<FileConnection> &connection)
{
    const std::lock_guard<std::recursive_mutex> guard(filesLock());
    dropKept([&](const FileConnection &kept) { return &kept == connection.get(); });
    // Only an idle connection is kept: one whose reads still hold a
    // transaction (a window that could not end) closes, and so lets the file go.
    if (!connection->inGroup() && !sqlite3_get_autocommit(connection->db()))
        return;
    auto &kept = keptFiles();
    if (kept.size() >= kKeptFiles) {
        const std::shared_ptr<FileConnection> oldest = std::move(kept.front().connection);
        kept.erase(kept.begin());
    }
    Kept entry{connection, {}, fileStampOf(connection->path())};
    entry.since.start();
    kept.push_back(std::move(entry));
}

void FileConnection::releaseKept(const QString &path)
{
    const QString canonical = canonicalPath(path);
    const std::lock_guard<std::recursive_mutex> guard(filesLock());
    dropKept([&](const FileConnection &kept) { return kept.path() == canonical; });
}

void FileConnection::releaseAllKept()
{
    const std::lock_guard<std::recursive_mutex> guard(filesLock());
    dropKept([](const FileConnection &) { return true; });
}

int FileConnection::keptCount()
{
    const std::lock_guard<std::recursive_mutex> guard(filesLock());
    dropKept([](const FileConnection &) { return false; });
    return int(keptFiles().size());
}

qint64 FileConnection::keptMs()
{
    const std::lock_guard<std::recursive_mutex> guard(filesLock());
    return keptTime();
}

void FileConnection::setKeptMs(qint64 ms)
{
    const std::lock_guard<std::recursive_mutex> guard(filesLock());
    keptTime() = ms;
}

sqlite3 *FileConnection::openRaw(const QString &path, const QByteArray &rawKey, QByteArray *keyUsed)
{
    QByteArray used;
    sqlite3 *db = openHandle(path, rawKey, false, used);
    if (keyUsed)
        *keyUsed = used;
    return db;
}

void FileConnection::beginGroup()
{
    if (inGroup_)
        return;
    endReadHold();
    // A read transaction that could not be ended becomes the group's.
    readHeld_ = false;
    if (sqlite3_get_autocommit(db_))
        execSql(db_, QStringLiteral("BEGIN"));
    inGroup_ = true;
    depth_ = 0;
    levelStamps_.clear();
    groupStamp_ = schema_.stamp();
}

void FileConnection::beginReadHold()
{
    if (inGroup_ || readHeld_ || !sqlite3_get_autocommit(db_))
        return;
    try {
        execSql(db_, QStringLiteral("BEGIN"));
    } catch (const DbError &) {
        return; // the reads then take their own transactions, as without a window
    }
    readHeld_ = true;
    readHeldFor_.start();
}

bool FileConnection::endReadHold() noexcept
{
    if (!readHeld_)
        return true;
    readHeld_ = false;
    if (sqlite3_get_autocommit(db_))
        return true; // ended already (a failure rolled it back)
    try {
        execSql(db_, QStringLiteral("COMMIT"));
    } catch (const DbError &) {
        readHeld_ = true; // a statement still reading keeps it; tried again when the next window ends
        return false;
    }
    return true;
}

void FileConnection::commitGroup()
{
    if (!inGroup_)
        return;
    if (sqlite3_get_autocommit(db_)) {
        inGroup_ = false;
        schema_.forget(); // what the transaction made is gone with it
        raise(err::CommitFailed, QStringLiteral("The transaction was ended by an earlier failure."));
    }
    execSql(db_, QStringLiteral("COMMIT")); // on failure the caller rolls back
    inGroup_ = false;
    depth_ = 0;
    restampIfKept();
}

void FileConnection::rollbackGroup() noexcept
{
    if (inGroup_)
        schema_.rolledBack(groupStamp_);
    else
        schema_.forget(); // a transaction the engine ended, or one this connection did not begin
    if (db_ && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    inGroup_ = false;
    readHeld_ = false;
    depth_ = 0;
    restampIfKept();
}

bool FileConnection::groupLost() const
{
    return inGroup_ && sqlite3_get_autocommit(db_);
}

void FileConnection::rollBackFromJournal() noexcept
{
    schema_.forget();
    endReadHold();
    if (db_)
        sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    restampIfKept();
}

int FileConnection::beginSavepoint()
{
    execSql(db_, QStringLiteral("SAVEPOINT cc_sp%1").arg(depth_ + 1));
    levelStamps_.resize(depth_);
    levelStamps_.append(schema_.stamp());
    return ++depth_;
}

// Ending a level also ends every level opened after it.
void FileConnection::commitSavepoint(int level)
{
    if (level > depth_ || level <= 0)
        raise(err::NoTransaction);
    execSql(db_, QStringLiteral("RELEASE cc_sp%1").arg(level));
    depth_ = level - 1;
}

void FileConnection::rollbackSavepoint(int level)
{
    if (level > depth_ || level <= 0)
        raise(err::NoTransaction);
    schema_.rolledBack(levelStamps_.value(level - 1));
    DefinitionBatch::partRolledBack(db_);
    execSql(db_, QStringLiteral("ROLLBACK TO cc_sp%1").arg(level));
    execSql(db_, QStringLiteral("RELEASE cc_sp%1").arg(level));
    depth_ = level - 1;
}

Savepoint::~Savepoint()
{
    if (!done_) {
        try {
            connection_.rollbackSavepoint(level_);
        } catch (const DbError &) {
            // the level is gone already (an outer level ended it)
        }
    }
}

void Savepoint::commit()
{
    connection_.commitSavepoint(level_);
    done_ = true;
}

void FileConnection::readUnreadKeysets(const Recordset *writer)
{
    const QList<Recordset *> unread = unreadKeysets_; // each set read leaves the list
    for (Recordset *set : unread) {
        if (set != writer)
            set->readKeys();
    }
}

void FileConnection::rekey(const QByteArray &rawKey)
{
    GroupCommit::commitNow();
    const QByteArray pragma = "PRAGMA rekey = \"" + KeyRing::keyText(rawKey) + "\"";
    const int rc = sqlite3_exec(db_, pragma.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throwSqliteError(db_, rc);
    key_ = rawKey;
}

void FileConnection::replaceFile(const QString &replacement, const QByteArray &rawKey)
{
    GroupCommit::commitNow();
    statementcache::release(db_);
    schema_.attach(nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    // One rename over the file: at every moment the name holds the old file
    // or the whole new one (a removal first would leave it missing).
    QString why;
    if (!os::renameOver(replacement, path_, &why))
        throw DbError(err::Generic, QStringLiteral("Could not replace '%1': %2").arg(path_, why));
    QByteArray keyUsed;
    db_ = openHandle(path_, rawKey, false, keyUsed);
    statementcache::enable(db_);
    schema_.attach(db_);
    noteFileIdentity();
    key_ = keyUsed;
    depth_ = 0;
}

} // namespace cc::engine
