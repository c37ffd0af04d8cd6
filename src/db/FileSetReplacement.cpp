#include "db/FileSetReplacement.h"

#include "db/MaintenanceFiles.h"

#include "platform/os/FileSteps.h"
#include "platform/os/StoredOnDisk.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace cc::db {

namespace {

// The journal: a first line "#<purpose> <stage>", then one destination per
// line. A journal of an earlier version holds the destinations alone: a
// restore that was swapping.
constexpr auto kRestoreName = "restore";
constexpr auto kPasswordChangeName = "password-change";
constexpr auto kPreparingName = "preparing";
constexpr auto kSwappingName = "swapping";
constexpr auto kUndoingName = "undoing";
constexpr auto kJournalName = "$replace$.lst";

enum class JournalStage { Preparing, Swapping, Undoing };

struct Journal {
    ReplacementPurpose purpose = ReplacementPurpose::Restore;
    JournalStage stage = JournalStage::Swapping;
    QStringList destinations;
};

QByteArray purposeName(ReplacementPurpose purpose)
{
    return purpose == ReplacementPurpose::PasswordChange ? kPasswordChangeName : kRestoreName;
}

QByteArray stageName(JournalStage stage)
{
    switch (stage) {
    case JournalStage::Preparing: return kPreparingName;
    case JournalStage::Swapping: return kSwappingName;
    case JournalStage::Undoing: return kUndoingName;
    }
    return kSwappingName;
}

[[noreturn]] void failJournal(const QString &what)
{
    throw FileStepError(FileStep::MoveIn,
                        QStringLiteral("cannot write ") + replacementJournalPath() + QStringLiteral(": ") + what);
}

// Written whole under its name in one step, then the program folder's entry
// stored on the disk. Throws FileStepError when the journal still holds its
// earlier state.
void writeJournal(ReplacementPurpose purpose, JournalStage stage, const QStringList &destinations)
{
    QByteArray text = '#' + purposeName(purpose) + ' ' + stageName(stage) + '\n';
    for (const QString &destination : destinations)
        text += destination.toUtf8() + '\n';
    QString why;
    if (!cc::os::writeFileWhole(replacementJournalPath(), text, &why))
        failJournal(why);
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
            const QByteArray stage = words.value(1);
            journal.stage = stage == kPreparingName ? JournalStage::Preparing
                          : stage == kUndoingName   ? JournalStage::Undoing
                                                    : JournalStage::Swapping;
        } else if (!line.isEmpty()) {
            journal.destinations.append(QString::fromUtf8(line));
        }
    }
    return journal;
}

// False when the journal could not be removed (it then still holds its state).
bool removeJournal()
{
    const bool removed = cc::os::removeFile(replacementJournalPath());
    cc::os::storeFolderOnDisk(cc::settings::Settings::programFolder());
    return removed;
}

// Every folder of the set's destinations stored on the disk: the names made,
// renamed or removed in them last. False when one could not be.
bool storeFoldersOf(const QStringList &destinations)
{
    QSet<QString> stored;
    bool allStored = true;
    for (const QString &destination : destinations) {
        const QString folder = QFileInfo(destination).absolutePath();
        if (stored.contains(folder))
            continue;
        stored.insert(folder);
        allStored = cc::os::storeFolderOnDisk(folder) && allStored;
    }
    return allStored;
}

// The staged files of a set, with the journal the engine may have left
// beside one it was writing. The text of what could not be removed; empty
// when every one is gone.
QString removeStaged(const QStringList &destinations)
{
    QStringList failed;
    for (const QString &destination : destinations) {
        for (const QString &path : {stagedPath(destination), stagedPath(destination) + QStringLiteral("-journal")}) {
            try {
                deleteFile(path, FileStep::DeleteAside);
            } catch (const FileStepError &error) {
                failed << QString::fromStdString(error.what());
            }
        }
    }
    return failed.join(QStringLiteral("; "));
}

// Says that the staged files of a set that could not be removed stay, and
// that a later start removes them (`what`: whose files they are).
void noteStagedKept(const QString &what, const QString &left)
{
    if (!left.isEmpty())
        noteMaintenance(QStringLiteral("the new files of %1 are kept, a later start removes them: ").arg(what) + left);
}

// The staged files go, the folders are stored, then the journal goes; while a
// staged file is left the journal stays (the text of what is left, empty when
// nothing is).
QString removeStagedThenJournal(const QStringList &destinations)
{
    const QString left = removeStaged(destinations);
    if (storeFoldersOf(destinations) && left.isEmpty())
        removeJournal();
    return left;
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

// The reverse of swapIn for a destination this set moved in: the live file
// back under the staged name, the file set aside (when there was a live file
// to set aside) back under the destination's name.
void swapBackMovedIn(const QString &destination)
{
    const bool hadLiveFile = QFileInfo::exists(asidePath(destination));
    moveFile(destination, stagedPath(destination), FileStep::PutBack);
    if (hadLiveFile)
        moveFile(asidePath(destination), destination, FileStep::PutBack);
}

// The reverse of swapIn from whatever state a destination's swap reached, as
// its files show it: nothing when nothing is set aside, or when the staged
// copy still waits beside the live file (what is aside then is older); else
// the live file, when there is one, back under the staged name and the file
// set aside back under the destination's name.
void swapBackAsFound(const QString &destination)
{
    if (!QFileInfo::exists(asidePath(destination)))
        return;
    if (QFileInfo::exists(destination)) {
        if (QFileInfo::exists(stagedPath(destination)))
            return;
        moveFile(destination, stagedPath(destination), FileStep::PutBack);
    }
    moveFile(asidePath(destination), destination, FileStep::PutBack);
}

// Every destination of a swapping set swapped in, what was set aside
// removed, the folders stored, then the journal removed. Throws
// FileStepError; the journal stays then.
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
    // A swap the disk has not stored yet could be lost with the journal gone:
    // the journal then stays, and the next start, finding nothing left to
    // swap, removes it.
    if (storeFoldersOf(destinations))
        removeJournal();
}

} // namespace

QString replacementJournalPath()
{
    return QDir(cc::settings::Settings::programFolder()).filePath(QLatin1String(kJournalName));
}

DestinationState destinationState(const QString &destination)
{
    if (!QFileInfo::exists(destination))
        return QFileInfo::exists(asidePath(destination)) ? DestinationState::Missing : DestinationState::Old;
    return QFileInfo::exists(stagedPath(destination)) ? DestinationState::Old : DestinationState::New;
}

FileSetReplacement::FileSetReplacement(ReplacementPurpose purpose, QStringList destinations)
    : purpose_(purpose)
    , destinations_(std::move(destinations))
{
    if (const std::optional<Journal> earlier = readJournal()) {
        // A set still swapping is the next start's to complete: nothing here
        // may touch its files.
        if (earlier->stage == JournalStage::Swapping)
            failJournal(QStringLiteral("an earlier set of replacements is still to be completed by the next start"));
        const QString left = removeStagedThenJournal(earlier->destinations);
        if (!left.isEmpty())
            failJournal(QStringLiteral("what an earlier set of replacements left cannot be removed (") + left
                        + QLatin1Char(')'));
    }
    writeJournal(purpose_, JournalStage::Preparing, destinations_);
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
    if (!storeFoldersOf(destinations_))
        failJournal(QStringLiteral("the folders of the new files could not be stored"));
    writeJournal(purpose_, JournalStage::Swapping, destinations_);
    // The journal now says swapping: every step from here is one of the swap.
    stage_ = Stage::Swapping;
}

void FileSetReplacement::moveIn()
{
    Q_ASSERT(stage_ == Stage::Swapping && movedIn_ < destinations_.size());
    swapIn(destinations_.at(movedIn_));
    // The destinations before movedIn_ are swapped in.
    ++movedIn_;
}

void FileSetReplacement::finish()
{
    Q_ASSERT(stage_ == Stage::Swapping && movedIn_ == destinations_.size());
    completeSwap(destinations_);
    stage_ = Stage::Ended;
}

void FileSetReplacement::abandon()
{
    Q_ASSERT(stage_ == Stage::Preparing);
    noteStagedKept(QStringLiteral("an unfinished replacement"), removeStagedThenJournal(destinations_));
    stage_ = Stage::Ended;
}

bool FileSetReplacement::putBack()
{
    Q_ASSERT(stage_ == Stage::Swapping);
    const auto cannot = [](const QString &why) {
        noteMaintenance(QStringLiteral("the files of an unfinished replacement could not be put back: ") + why);
        return false;
    };
    try {
        // The one that failed may stand half-way (live file aside, staged copy
        // not in); those before it are swapped in. Back in the reverse order.
        if (movedIn_ < destinations_.size())
            swapBackAsFound(destinations_.at(movedIn_));
        for (; movedIn_ > 0; --movedIn_)
            swapBackMovedIn(destinations_.at(movedIn_ - 1));
        if (!storeFoldersOf(destinations_))
            return cannot(QStringLiteral("the folders of the files put back could not be stored"));
        writeJournal(purpose_, JournalStage::Undoing, destinations_);
    } catch (const FileStepError &error) {
        return cannot(QString::fromStdString(error.what()));
    }
    // Every destination holds its old file again, and the journal says so.
    stage_ = Stage::Undoing;
    noteStagedKept(QStringLiteral("a replacement put back"), removeStagedThenJournal(destinations_));
    stage_ = Stage::Ended;
    return true;
}

ReplacementOutcome replaceFilesAllOrNone(const QList<FileReplacement> &files, QString *error)
{
    auto failed = [&](const QString &text, ReplacementOutcome outcome) {
        if (error)
            *error = text;
        return outcome;
    };
    QStringList destinations;
    for (const FileReplacement &file : files)
        destinations.append(file.destination);

    std::optional<FileSetReplacement> set;
    try {
        set.emplace(ReplacementPurpose::Restore, destinations);
    } catch (const FileStepError &stepError) {
        return failed(QString::fromStdString(stepError.what()), ReplacementOutcome::Unchanged);
    }

    // Staging.
    try {
        for (const FileReplacement &file : files) {
            if (!QFileInfo(file.source).isFile()) {
                set->abandon();
                return failed(QStringLiteral("missing: ") + file.source, ReplacementOutcome::Unchanged);
            }
            copyToStaged(file.source, file.destination);
        }
        set->commit();
    } catch (const FileStepError &stepError) {
        set->abandon();
        return failed(QString::fromStdString(stepError.what()), ReplacementOutcome::Unchanged);
    }

    // Swap.
    try {
        for (qsizetype i = 0; i < files.size(); ++i)
            set->moveIn();
    } catch (const FileStepError &stepError) {
        const bool putBack = set->putBack();
        return failed(QString::fromStdString(stepError.what()),
                      putBack ? ReplacementOutcome::Unchanged : ReplacementOutcome::Unfinished);
    }
    set->finish();
    return ReplacementOutcome::Replaced;
}

std::optional<InterruptedReplacement> finishInterruptedReplacement()
{
    const std::optional<Journal> journal = readJournal();
    if (!journal)
        return std::nullopt;
    InterruptedReplacement done;
    done.purpose = journal->purpose;
    done.destinations = journal->destinations;
    try {
        switch (journal->stage) {
        case JournalStage::Undoing:
            done.wasUndoing = true;
            // Every destination was swapped back before the journal said so;
            // one the disk did not keep swapped back is swapped back again.
            for (const QString &destination : journal->destinations)
                swapBackAsFound(destination);
            [[fallthrough]];
        case JournalStage::Preparing:
            done.leftOver = removeStagedThenJournal(journal->destinations);
            break;
        case JournalStage::Swapping:
            completeSwap(journal->destinations);
            done.completed = true;
            break;
        }
    } catch (const FileStepError &error) {
        done.error = QString::fromStdString(error.what());
    }
    return done;
}

void noteSetLeftUnfinishedAtStart(const QString &cut, const InterruptedReplacement &set, const QString &filesState)
{
    noteMaintenance(QStringLiteral("%1, and could not be %2 (%3): %4. No database file is opened: the program ends, "
                                   "and its next start tries again.")
                        .arg(cut, set.wasUndoing ? QStringLiteral("undone") : QStringLiteral("completed"), set.error,
                             filesState));
}

QStringList removeUnfinishedJournalWrites()
{
    const QDir folder(cc::settings::Settings::programFolder());
    QStringList removed;
    for (const QString &name : folder.entryList({QLatin1String(kJournalName) + QStringLiteral(".*")},
                                                QDir::Files | QDir::Hidden)) {
        if (cc::os::removeFile(folder.filePath(name)))
            removed << name;
    }
    return removed;
}

} // namespace cc::db
