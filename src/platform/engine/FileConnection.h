// One open file of the engine below. Every handle to the same file in this
// process shares one connection (counted), so handles never lock each other
// out; the registry of open files also tells which key a file was opened
// with. Internal to the engine layer.
//
// Opening a file reads and parses its whole schema, which on a file of
// thousands of tables takes a second or more. So a file whose last handle
// closes stays open a while, idle, holding no lock (kept): the next open of
// the same file takes the connection up again, for a while (30 s). A kept
// connection is let go instead, and the file opened afresh, when its time is
// up, when its file was moved, replaced or removed since, or when another
// program wrote the file in place since it was kept (a copy written over it, a
// re-key): the connection's cache, schema and key would be the old file's. Work
// on a file as a whole (compaction, closing everything) lets go of it first,
// and so does work that moves, replaces or removes the file (maintenance's
// file steps, a discarded file: Engine::releaseClosedFile), which a kept
// connection would otherwise go on holding, a removed file with its space.
#pragma once

#include "platform/engine/FreePages.h"
#include "platform/engine/SchemaCatalogue.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <memory>

struct sqlite3;

namespace cc::engine {

class Recordset;

class FileConnection
{
public:
    // Opens `path` (the file must exist) or creates it (it must not exist)
    // with `rawKey` (empty: no encryption) and, when created, `mode`. Throws
    // DbError: file not found, invalid path, database already exists, not a
    // valid password.
    static std::shared_ptr<FileConnection> open(const QString &path, const QByteArray &rawKey, bool create,
                                                FreePageMode mode = FreePageMode::Plain);

    // The open connection of a file in this process, if any (a kept one
    // only while the file at `path` is still the one it opened).
    static std::shared_ptr<FileConnection> find(const QString &path);

    // Keeps a connection whose last handle closed (see above).
    static void keep(const std::shared_ptr<FileConnection> &connection);
    // Lets go of the kept connection of `path`, or of every kept one.
    static void releaseKept(const QString &path);
    static void releaseAllKept();
    // Kept connections (tests).
    static int keptCount();
    // How long a closed file is kept, in milliseconds (30 s; tests shorten it).
    static qint64 keptMs();
    static void setKeptMs(qint64 ms);

    // The form of a path the registry compares.
    static QString canonicalPath(const QString &path);

    // Opens a file that is not open in this process with whichever password
    // of the key ring it has (or none): "not a valid password" when none opens it.
    static std::shared_ptr<FileConnection> openWithKnownKey(const QString &path);

    // Opens a file outside the registry (maintenance work on a closed file);
    // `keyUsed` receives the key it opened with (empty for a file without
    // password, which opens with any key). The caller closes the handle.
    static sqlite3 *openRaw(const QString &path, const QByteArray &rawKey,
                            QByteArray *keyUsed = nullptr);

    ~FileConnection();
    FileConnection(const FileConnection &) = delete;
    FileConnection &operator=(const FileConnection &) = delete;

    sqlite3 *db() const { return db_; }
    const QString &path() const { return path_; }
    const QByteArray &key() const { return key_; }

    // Handles open on this file and whether one of them holds it exclusively.
    int handles = 0;
    bool exclusive = false;

    // The group transaction that holds the write steps of a turn (see
    // GroupCommit.h). beginGroup starts it when none is open; commitGroup and
    // rollbackGroup end it (a failed commit leaves it for the caller to roll
    // back). groupLost: the engine ended it on its own after a failure (disk
    // full, I/O error).
    bool inGroup() const { return inGroup_; }
    void beginGroup();
    void commitGroup();
    void rollbackGroup() noexcept;
    bool groupLost() const;
    // The read transaction of a read window (see GroupCommit::holdReads): begun
    // at a read when no transaction is open, so the further reads of the file
    // meanwhile take no lock of their own; ended with the window, or before
    // anything else runs on the file. endReadHold is false when the transaction could not be
    // ended yet (a statement is still reading); beginGroup then takes it over.
    bool readHeld() const { return readHeld_; }
    void beginReadHold();
    bool endReadHold() noexcept;
    // Milliseconds since the read transaction began (while readHeld()).
    qint64 readHeldMs() const { return readHeldFor_.elapsed(); }
    // Reads the file once, so that a journal put back beside it is played
    // back (the file returns to its state before that journal's commit).
    void rollBackFromJournal() noexcept;

    // Savepoints inside the group transaction; each returns/takes the level.
    int beginSavepoint();
    void commitSavepoint(int level);
    void rollbackSavepoint(int level);
    int savepointDepth() const { return depth_; }

    // The stored spelling of a table's name (empty when there is none) and a
    // table's columns, from the file's catalogue.
    QString storedTableName(const QString &table) { return schema_.storedTableName(table); }
    QList<ColumnDecl> tableColumns(const QString &storedName) { return schema_.columns(storedName); }
    // What is kept of the file's schema (tests).
    const SchemaCatalogue &catalogue() const { return schema_; }

    // The record sets on this file whose row ids are not read yet (see
    // Recordset.h). Every write on the file reads theirs first, but those of
    // `writer` (the set that writes, if one does): a set's rows stay those its
    // query selected when it opened, whatever this process writes since.
    void addUnreadKeyset(Recordset *set) { unreadKeysets_.append(set); }
    void dropUnreadKeyset(const Recordset *set) { unreadKeysets_.removeOne(set); }
    void readUnreadKeysets(const Recordset *writer);

    // Re-encrypts the file with `rawKey` (both keys not empty).
    void rekey(const QByteArray &rawKey);

    // Swaps the file under this connection for `replacement` (which becomes
    // the file at path()), reopening it with `rawKey`.
    void replaceFile(const QString &replacement, const QByteArray &rawKey);

private:
    FileConnection(sqlite3 *db, const QString &path, const QByteArray &key);

    sqlite3 *db_;
    // Whether the next open may take this connection up (it has no handles).
    bool mayBeTakenUp() const;
    void noteFileIdentity();
    // Notes the file as this process left it, when the connection is kept: its
    // own commits and rollbacks after the keep are no change by another program.
    void restampIfKept() noexcept;

    QString path_;
    QByteArray key_;
    // The device and inode of the file opened: while the connection holds it
    // open, no other file at path() can have them.
    quint64 device_ = 0;
    quint64 inode_ = 0;
    int depth_ = 0;
    bool inGroup_ = false;
    bool readHeld_ = false;
    QElapsedTimer readHeldFor_;
    SchemaCatalogue schema_;
    QList<Recordset *> unreadKeysets_;
    // The catalogue's stamp when the group and each savepoint level began: a
    // rollback forgets what the catalogue took in since.
    quint64 groupStamp_ = 0;
    QList<quint64> levelStamps_;
};

// A savepoint that rolls back unless committed: the parts of one engine
// operation inside a write step.
class Savepoint
{
public:
    explicit Savepoint(FileConnection &connection)
        : connection_(connection), level_(connection.beginSavepoint()) {}
    ~Savepoint();
    void commit();

private:
    FileConnection &connection_;
    int level_;
    bool done_ = false;
};

} // namespace cc::engine
