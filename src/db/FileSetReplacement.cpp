#include "db/FileSetReplacement.h"

#include "db/MaintenanceFiles.h"

#include "platform/os/StoredOnDisk.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace cc::db {

namespace {

// The journal: a first line "#<purpose> <stage>", then one destination per
// line. A journal of an earlier version holds the destinations alone: a
// restore that was swapping.
constexpr auto kRestoreName = "restore";
constexpr auto kPasswordChangeName = "password-change";
constexpr auto kPreparingName = "preparing";
constexpr auto kSwappingName = "swapping";

struct Journal {
    ReplacementPurpose purpose = ReplacementPurpose::Restore;
    bool swapping = true;
    QStringList destinations;
};

QByteArray purposeName(ReplacementPurpose purpose)
{
    return purpose == ReplacementPurpose::PasswordChange ? kPasswordChangeName : kRestoreName;
}

[[noreturn]] void failJournal(const QString &what)
{
    throw FileStepError(FileStep::MoveIn,
                        QStringLiteral("cannot write ") + replacementJournalPath() + QStringLiteral(": ") + what);
}

// Written whole under its name in one step, stored on the disk with its folder.
void writeJournal(ReplacementPurpose purpose, bool swapping, const QStringList &destinations)
{
    QSaveFile journal(replacementJournalPath());
    if (!journal.open(QIODevice::WriteOnly))
        failJournal(journal.errorString());
    journal.write('#' + purposeName(purpose) + ' ' + (swapping ? kSwappingName : kPreparingName) + '\n');
    for (const QString &destination : destinations)
        journal.write(destination.toUtf8() + '\n');
    if (!journal.commit())
        failJournal(journal.errorString());
    cc::os::storeFolderOnDisk(cc::settings::Settings::programFolder());
}

std::optional<Journal> readJournal()
{
    QFile file(replacementJournalPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Journal journal;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith('#')) {
            const QList<QByteArray> words = line.mid(1).split(' ');
            journal.purpose = words.value(0) == kPasswordChangeName ? ReplacementPurpose::PasswordChange
                                                                    : ReplacementPurpose::Restore;
            journal.swapping = words.value(1) != kPreparingName;
        } else if (!line.isEmpty()) {
            journal.destinations.append(QString::fromUtf8(line));
        }
    }
    return journal;
}

void removeJournal()
{
    deleteFileQuietly(replacementJournalPath());
    cc::os::storeFolderOnDisk(cc::settings::Settings::programFolder());
}

// The staged files of a set, with the journal the engine may have left
// beside one it was writing.
void removeStaged(const QStringList &destinations)
{
    for (const QString &destination : destinations) {
        deleteFileQuietly(stagedPath(destination));
        deleteFileQuietly(stagedPath(destination) + QStringLiteral("-journal"));
    }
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

// Every destination of a swapping set swapped in, then what was set aside and
// the journal removed. Throws FileStepError; the journal stays then.
void completeSwap(const QStringList &destinations)
{
    for (const QString &destination : destinations)
        swapIn(destination);
    for (const QString &destination : destinations) {
        try {
            deleteFile(asidePath(destination), FileStep::DeleteAside);
        } catch (const FileStepError &) {
            // Left for the next start, which deletes a file set aside once its
            // replacement is in place.
        }
    }
    cc::os::storeFolderOnDisk(cc::settings::Settings::programFolder());
    removeJournal();
}

} // namespace

QString replacementJournalPath()
{
    return QDir(cc::settings::Settings::programFolder()).filePath(QStringLiteral("$replace$.lst"));
}

FileSetReplacement::FileSetReplacement(ReplacementPurpose purpose, QStringList destinations)
    : purpose_(purpose)
    , destinations_(std::move(destinations))
{
    if (const std::optional<InterruptedReplacement> earlier = finishInterruptedReplacement();
        earlier && !earlier->error.isEmpty())
        failJournal(QStringLiteral("an earlier set of replacements is unfinished (") + earlier->error
                    + QLatin1Char(')'));
    writeJournal(purpose_, false, destinations_);
    // The staged names are the set's own from here: whatever was left there goes.
    removeStaged(destinations_);
}

void FileSetReplacement::commit()
{
    Q_ASSERT(stage_ == Stage::Preparing);
    for (const QString &destination : destinations_) {
        if (!cc::os::storeFileOnDisk(stagedPath(destination)))
            failJournal(QStringLiteral("%1 could not be stored").arg(stagedPath(destination)));
    }
    writeJournal(purpose_, true, destinations_);
    // The journal now says swapping: every step from here is one of the swap.
    stage_ = Stage::Swapping;
}

void FileSetReplacement::moveIn()
{
    Q_ASSERT(stage_ == Stage::Swapping);
    swapIn(destinations_.at(movedIn_));
    // The destinations before movedIn_ are swapped in.
    ++movedIn_;
}

void FileSetReplacement::finish()
{
    completeSwap(destinations_);
    stage_ = Stage::Ended;
}

void FileSetReplacement::abandon()
{
    Q_ASSERT(stage_ != Stage::Swapping || movedIn_ == 0);
    removeStaged(destinations_);
    removeJournal();
    stage_ = Stage::Ended;
}

bool FileSetReplacement::putBack()
{
    Q_ASSERT(stage_ == Stage::Swapping);
    try {
        // The one that failed may stand half-way: live file aside, staged copy not in.
        if (movedIn_ < destinations_.size()) {
            const QString &half = destinations_.at(movedIn_);
            if (!QFileInfo::exists(half) && QFileInfo::exists(asidePath(half)))
                moveFile(asidePath(half), half, FileStep::PutBack);
        }
        for (; movedIn_ > 0; --movedIn_) {
            const QString &destination = destinations_.at(movedIn_ - 1);
            swapBack(destination, QFileInfo::exists(asidePath(destination)));
        }
    } catch (const FileStepError &error) {
        noteMaintenance(QStringLiteral("restore interrupted, finished at the next start: ")
                        + QString::fromStdString(error.what()));
        return false;
    }
    abandon();
    return true;
}

bool replaceFilesAllOrNone(const QList<FileReplacement> &files, QString *error)
{
    auto failed = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    QStringList destinations;
    for (const FileReplacement &file : files)
        destinations.append(file.destination);

    std::optional<FileSetReplacement> set;
    try {
        set.emplace(ReplacementPurpose::Restore, destinations);
    } catch (const FileStepError &stepError) {
        return failed(QString::fromStdString(stepError.what()));
    }

    // Staging.
    try {
        for (const FileReplacement &file : files) {
            if (!QFileInfo(file.source).isFile())
                return set->abandon(), failed(QStringLiteral("missing: ") + file.source);
            copyToStaged(file.source, file.destination);
        }
        set->commit();
    } catch (const FileStepError &stepError) {
        set->abandon();
        return failed(QString::fromStdString(stepError.what()));
    }

    // Swap.
    try {
        for (qsizetype i = 0; i < files.size(); ++i)
            set->moveIn();
    } catch (const FileStepError &stepError) {
        set->putBack();
        return failed(QString::fromStdString(stepError.what()));
    }
    set->finish();
    return true;
}

std::optional<InterruptedReplacement> finishInterruptedReplacement()
{
    const std::optional<Journal> journal = readJournal();
    if (!journal)
        return std::nullopt;
    InterruptedReplacement done;
    done.purpose = journal->purpose;
    done.destinations = journal->destinations;
    if (!journal->swapping) {
        removeStaged(journal->destinations);
        removeJournal();
        return done;
    }
    try {
        completeSwap(journal->destinations);
        done.completed = true;
    } catch (const FileStepError &error) {
        done.error = QString::fromStdString(error.what());
        if (done.purpose == ReplacementPurpose::Restore)
            noteMaintenance(QStringLiteral("cannot finish the interrupted restore: ") + done.error);
    }
    return done;
}

} // namespace cc::db
