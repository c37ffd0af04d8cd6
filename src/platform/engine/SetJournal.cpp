/*
 * Commits several files so that a kill leaves either the writes of the whole set or the means to
 * undo them. install() registers a copy of SQLite's default file layer whose delete renames the
 * journals listed in Keeper::holding. commitSet() writes the set journal and the notes, fills that
 * list, commits the members one by one and then removes the set journal. recoverBeforeOpen() works
 * from those files on disk alone, and has to run before the engine opens the file.
 */
#include "platform/engine/SetJournal.h"

#include "platform/engine/FileConnection.h"
#include "platform/engine/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <set>
#include <string>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace cc::engine::setjournal {

namespace {

// Has to equal "-journal" plus the "-ccheld" that keepingDelete() appends, or restoreKept() would
// not find the kept journal.
const QString kKeptSuffix = QStringLiteral("-journal-ccheld");
const QString kNoteSuffix = QStringLiteral("-ccset");
const QString kSetSuffix = QStringLiteral("-ccsuper");

// The engine's file layer with one change: while a set commits, deleting a
// member's journal keeps it under another name.
struct Keeper
{
    sqlite3_vfs vfs{};
    sqlite3_vfs *base = nullptr;
    std::set<std::string> holding; // journal paths to keep
};

Keeper &keeper()
{
    static auto *k = new Keeper; // never destroyed: the engine may use it at exit
    return *k;
}

// A new, renamed or removed name is durable only once its folder is flushed. A folder that cannot
// be opened is passed over.
void syncFolderOf(const QString &file)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

int keepingDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    Keeper &k = keeper();
    // The names are compared byte for byte, so `holding` must contain the path exactly as SQLite
    // spells it. A held "/d/a.db-journal" becomes "/d/a.db-journal-ccheld"; other files are really
    // deleted.
    if (k.holding.count(name) == 0)
        return k.base->xDelete(k.base, name, syncDir);
    const std::string kept = std::string(name) + "-ccheld";
    if (std::rename(name, kept.c_str()) != 0)
        return SQLITE_IOERR_DELETE;
    if (syncDir)
        syncFolderOf(QFile::decodeName(name));
    return SQLITE_OK;
}

QString journalOf(const QString &file) { return file + QStringLiteral("-journal"); }
QString keptOf(const QString &file) { return file + kKeptSuffix; }
QString noteOf(const QString &file) { return file + kNoteSuffix; }

void writeFile(const QString &path, const QByteArray &content, bool sync)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()
        || !file.flush()) {
        raise(err::Generic, {}, {}, QStringLiteral("Could not write '%1'.").arg(path));
    }
    // The content is flushed before the folder, and before close(), while the handle is still
    // valid.
    if (sync)
        ::fsync(file.handle());
    file.close();
    if (sync)
        syncFolderOf(path);
}

QString readFile(const QString &path)
{
    QFile file(path);
    // A missing file reads as empty, which recoverBeforeOpen() takes as no set journal named.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Puts a kept journal back, so the engine rolls the file back at its next read.
void restoreKept(const QString &file)
{
    // A journal already in place is left alone, so this can be repeated after an interrupted
    // recovery.
    if (QFileInfo::exists(keptOf(file)) && !QFileInfo::exists(journalOf(file)))
        QFile::rename(keptOf(file), journalOf(file));
}

void removeSetJournal(const QString &setJournal, bool sync)
{
    QFile::remove(setJournal);
    if (sync)
        syncFolderOf(setJournal);
}

void removeSetFiles(const QString &setJournal, const QStringList &files, bool sync)
{
    removeSetJournal(setJournal, sync);
    for (const QString &file : files) {
        QFile::remove(keptOf(file));
        QFile::remove(noteOf(file));
    }
}

std::function<void(int)> &commitProbe()
{
    static std::function<void(int)> probe;
    return probe;
}

void probe(int stage)
{
    if (commitProbe())
        commitProbe()(stage);
}

QString fileNameOf(FileConnection *member)
{
    // SQLite's own spelling of the path, from which the journal name it will delete can be
    // derived.
    return QString::fromUtf8(sqlite3_db_filename(member->db(), "main"));
}

} // namespace

void install()
{
    Keeper &k = keeper();
    // A second call would otherwise take the keeping layer itself as its base, and keepingDelete()
    // would call itself without end.
    if (k.base)
        return;
    k.base = sqlite3_vfs_find(nullptr);
    k.vfs = *k.base;
    k.vfs.zName = "cc-keeping";
    // The link belongs to SQLite's own list of file layers and must not be copied from the base.
    k.vfs.pNext = nullptr;
    k.vfs.xDelete = keepingDelete;
    sqlite3_vfs_register(&k.vfs, 1);
}

QString enginePath(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    // The folder does not exist, so there are no links to resolve.
    if (folder.isEmpty())
        return QDir::cleanPath(info.absoluteFilePath());
    return QDir(folder).filePath(info.fileName());
}

void commitSet(const std::vector<FileConnection *> &members, bool sync)
{
    // A single file is already all or nothing through its own journal. The list must not be empty,
    // since the first file names the set journal.
    if (members.size() == 1) {
        try {
            members.front()->commitGroup();
        } catch (const DbError &) {
            members.front()->rollbackGroup();
            throw;
        }
        return;
    }
    QStringList files;
    for (FileConnection *member : members)
        files.append(fileNameOf(member));
    const QString setJournal = files.first() + kSetSuffix;

    std::size_t committed = 0;
    Keeper &k = keeper();
    try {
        // The set journal is written before the notes that name it, and both before the first
        // commit, so a kill between two commits finds the whole list.
        writeFile(setJournal, files.join(QLatin1Char('\n')).toUtf8(), sync);
        for (const QString &file : files)
            writeFile(noteOf(file), setJournal.toUtf8(), sync);
        for (const QString &file : files)
            k.holding.insert(QFile::encodeName(journalOf(file)).toStdString());
        for (FileConnection *member : members) {
            member->commitGroup();
            probe(int(++committed));
        }
    } catch (const DbError &) {
        // Emptied before the rollbacks, so that journals deleted from here on are really deleted.
        k.holding.clear();
        for (std::size_t i = committed; i < members.size(); ++i)
            members[i]->rollbackGroup();
        // If the second of three members fails, `committed` is 1: members two and three drop their
        // group transactions above, then the kept journal of the first goes back and undoes its
        // commit.
        for (std::size_t i = 0; i < members.size(); ++i) {
            restoreKept(files[int(i)]);
            members[i]->rollBackFromJournal();
        }
        removeSetFiles(setJournal, files, sync);
        throw;
    }
    k.holding.clear();
    removeSetJournal(setJournal, sync); // the set's commit point
    probe(int(members.size()) + 1);
    // Needs no flush: without a set journal, kept journals and notes that survive a kill are
    // removed as stale at the next open.
    removeSetFiles(setJournal, files, false);
}

void setCommitProbe(std::function<void(int stage)> probe)
{
    commitProbe() = std::move(probe);
}

bool hasLeftovers(const QString &path)
{
    const QString file = enginePath(path);
    return QFileInfo::exists(noteOf(file)) || QFileInfo::exists(keptOf(file));
}

void recoverBeforeOpen(const QString &path)
{
    if (!hasLeftovers(path))
        return;
    const QString file = enginePath(path);
    const QString setJournal = readFile(noteOf(file)).trimmed();
    if (!setJournal.isEmpty() && QFileInfo::exists(setJournal)) {
        // The set never reached its commit point: every member rolls back.
        const QStringList files = readFile(setJournal).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The journals go back before the notes and the set journal are removed, so a kill during
        // recovery leaves enough to start it again.
        for (const QString &member : files)
            restoreKept(member);
        for (const QString &member : files)
            QFile::remove(noteOf(member));
        QFile::remove(setJournal);
        syncFolderOf(setJournal);
    }
    // Committed (or already recovered): what is left of the set is stale.
    QFile::remove(keptOf(file));
    QFile::remove(noteOf(file));
}

} // namespace cc::engine::setjournal
