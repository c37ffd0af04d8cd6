#include "platform/engine/DiscardedFile.h"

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

} // namespace

QStringList engineFilesBeside(const QString &path)
{
    return {path + QStringLiteral("-journal"), path + QStringLiteral("-journal-ccheld"),
            path + QStringLiteral("-ccset"), path + kSetJournalEnding};
}

void discardFile(const QString &path)
{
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
    QFile::remove(path);
    for (const QString &beside : engineFilesBeside(path))
        QFile::remove(beside);
    for (const QString &beside : engineFilesBeside(file))
        QFile::remove(beside);
}

} // namespace cc::engine
