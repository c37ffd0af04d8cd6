#include "db/FileSetReplacement.h"

#include "db/MaintenanceFiles.h"

#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace cc::db {

namespace {

bool writeJournal(const QList<FileReplacement> &files)
{
    QSaveFile journal(replacementJournalPath());
    if (!journal.open(QIODevice::WriteOnly))
        return false;
    for (const FileReplacement &file : files)
        journal.write(file.destination.toUtf8() + '\n');
    return journal.commit();
}

QStringList readJournal()
{
    QFile journal(replacementJournalPath());
    if (!journal.open(QIODevice::ReadOnly))
        return {};
    QStringList destinations;
    for (const QByteArray &line : journal.readAll().split('\n')) {
        if (!line.isEmpty())
            destinations.append(QString::fromUtf8(line));
    }
    return destinations;
}

// One destination from whatever state its swap reached to its end: the staged
// copy under the destination's name, the live file aside.
void swapIn(const QString &destination)
{
    const QString staged = stagedPath(destination);
    if (!QFileInfo::exists(staged))
        return; // swapped already
    if (QFileInfo::exists(destination)) {
        // An aside copy left by an earlier run is older than the live file.
        deleteFile(asidePath(destination), FileStep::DeleteAside);
        moveFile(destination, asidePath(destination), FileStep::SetAside);
    }
    moveFile(staged, destination, FileStep::MoveIn);
}

// The reverse of swapIn for a destination whose swap completed.
void swapBack(const QString &destination, bool hadLiveFile)
{
    moveFile(destination, stagedPath(destination), FileStep::PutBack);
    if (hadLiveFile)
        moveFile(asidePath(destination), destination, FileStep::PutBack);
}

void removeStaged(const QList<FileReplacement> &files)
{
    for (const FileReplacement &file : files)
        deleteFileQuietly(stagedPath(file.destination));
}

} // namespace

QString replacementJournalPath()
{
    return QDir(cc::settings::Settings::programFolder()).filePath(QStringLiteral("$replace$.lst"));
}

bool replaceFilesAllOrNone(const QList<FileReplacement> &files, QString *error)
{
    auto failed = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };

    // 1. Staging.
    try {
        for (const FileReplacement &file : files) {
            if (!QFileInfo(file.source).isFile())
                return removeStaged(files), failed(QStringLiteral("missing: ") + file.source);
            copyToStaged(file.source, file.destination);
        }
    } catch (const FileStepError &stepError) {
        removeStaged(files);
        return failed(QString::fromStdString(stepError.what()));
    }

    // 2. The journal.
    if (!writeJournal(files)) {
        removeStaged(files);
        return failed(QStringLiteral("cannot write ") + replacementJournalPath());
    }

    // 3. Swap.
    QList<bool> hadLiveFile;
    for (const FileReplacement &file : files)
        hadLiveFile.append(QFileInfo::exists(file.destination));
    qsizetype swapped = 0;
    try {
        for (; swapped < files.size(); ++swapped)
            swapIn(files[swapped].destination);
    } catch (const FileStepError &stepError) {
        const QString text = QString::fromStdString(stepError.what());
        try {
            // The one that failed may stand half-way: live file aside, staged copy not in.
            const QString &half = files[swapped].destination;
            if (hadLiveFile[swapped] && !QFileInfo::exists(half))
                moveFile(asidePath(half), half, FileStep::PutBack);
            for (qsizetype i = swapped - 1; i >= 0; --i)
                swapBack(files[i].destination, hadLiveFile[i]);
        } catch (const FileStepError &backError) {
            noteMaintenance(QStringLiteral("restore interrupted, finished at the next start: ") +
                 QString::fromStdString(backError.what()));
            return failed(text);
        }
        removeStaged(files);
        deleteFileQuietly(replacementJournalPath());
        return failed(text);
    }

    // 4. Clean up.
    for (const FileReplacement &file : files)
        deleteFileQuietly(asidePath(file.destination));
    deleteFileQuietly(replacementJournalPath());
    return true;
}

void finishInterruptedReplacement()
{
    if (!QFileInfo::exists(replacementJournalPath()))
        return;
    const QStringList destinations = readJournal();
    try {
        for (const QString &destination : destinations)
            swapIn(destination);
    } catch (const FileStepError &error) {
        noteMaintenance(QStringLiteral("cannot finish the interrupted restore: ") + QString::fromStdString(error.what()));
        return;
    }
    for (const QString &destination : destinations)
        deleteFileQuietly(asidePath(destination));
    deleteFileQuietly(replacementJournalPath());
}

} // namespace cc::db
