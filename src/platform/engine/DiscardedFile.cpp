#include "platform/engine/DiscardedFile.h"

#include "platform/engine/FileConnection.h"
#include "platform/engine/SetJournal.h"

#include <QFile>
#include <QFileInfo>

namespace cc::engine {

namespace {

const QString kSetJournalEnding = QStringLiteral("-ccsuper");

// The files a set journal lists, one a line.
QStringList setMembers(const QString &setJournal)
{
    QFile file(setJournal);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Removes `file` and adds it to `left` when it is still there afterwards (a
// dangling link counts as there: it is a name the folder still holds).
void removeOrNote(const QString &file, QStringList &left)
{
    if (QFile::remove(file))
        return;
    const QFileInfo info(file);
    if ((info.exists() || info.isSymLink()) && !left.contains(file))
        left.append(file);
}

} // namespace

QStringList engineFilesBeside(const QString &path)
{
    return {path + QStringLiteral("-journal"), path + QStringLiteral("-journal-ccheld"),
            path + QStringLiteral("-ccset"), path + kSetJournalEnding};
}

QStringList discardFile(const QString &path)
{
    // Closed a moment ago, the file may still be kept open for its next
    // open: that connection would hold it, removed, for a while.
    FileConnection::releaseKept(path);
    // A set whose set journal is the file's own (it was the set's first
    // member): a member that kept its journal has its note naming this set
    // journal, and its recovery puts the journal back while the set journal
    // is still there. A set journal the notes were not yet written for had no
    // member committed.
    const QString file = setjournal::enginePath(path);
    const QString ownSetJournal = file + kSetJournalEnding;
    if (QFileInfo::exists(ownSetJournal)) {
        for (const QString &member : setMembers(ownSetJournal))
            if (member != file)
                setjournal::recoverBeforeOpen(member);
    }
    // The file's own note (a set journal of another member): the set's other
    // members get their kept journals back, then the note and the kept journal go.
    setjournal::recoverBeforeOpen(file);
    QStringList left;
    removeOrNote(path, left);
    for (const QString &beside : engineFilesBeside(path))
        removeOrNote(beside, left);
    // The same files again under the engine's form of the path, when that
    // differs (a relative path, a folder reached through a link).
    if (file != path) {
        for (const QString &beside : engineFilesBeside(file))
            removeOrNote(beside, left);
    }
    return left;
}

} // namespace cc::engine
