#include "db/FileSetReplacement.h"

#include "db/MaintenanceFiles.h"

#include "platform/os/FailedEnd.h"
#include "platform/os/FileSteps.h"
#include "platform/os/StoredOnDisk.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace cc::db {

namespace {

// The journal: a first line "#<purpose> <stage>", then one line per file: its
// destination and, after a tab, its staged name, each relative to the program
// folder. A line without a tab names a destination staged under
// <destination>.new$. A journal of an earlier version names its files by
// absolute paths; one of an older version holds the destinations alone: a
// restore that was swapping.
constexpr auto kRestoreName = "restore";
constexpr auto kPasswordChangeName = "password-change";
constexpr auto kRebuildName = "rebuild";
constexpr auto kCompactionName = "compaction";
constexpr auto kConversionName = "conversion";
constexpr auto kPreparingName = "preparing";
constexpr auto kSwappingName = "swapping";
constexpr auto kUndoingName = "undoing";
constexpr auto kJournalName = "$replace$.lst";

// The exit code of a program that a whole-file job's set left unfinished.
constexpr int kUnfinishedJobExitCode = 1;

enum class JournalStage { Preparing, Swapping, Undoing };

struct Journal {
    ReplacementPurpose purpose = ReplacementPurpose::Restore;
    JournalStage stage = JournalStage::Swapping;
    QList<ReplacedFile> files;
};

// The journal's state written, or not: `stands` tells that its new state is
// what the program folder lists although the folder could not be stored on
// the disk (a power cut may still bring back the state before).
class JournalWriteError : public FileStepError {
public:
    JournalWriteError(bool stands, const QString &message)
        : FileStepError(FileStep::MoveIn, message)
        , stands_(stands)
    {
    }
    bool stands() const { return stands_; }

private:
    bool stands_;
};

const QList<QPair<ReplacementPurpose, const char *>> &purposeNames()
{
    static const QList<QPair<ReplacementPurpose, const char *>> names{
        {ReplacementPurpose::Restore, kRestoreName},       {ReplacementPurpose::PasswordChange, kPasswordChangeName},
        {ReplacementPurpose::Rebuild, kRebuildName},       {ReplacementPurpose::Compaction, kCompactionName},
        {ReplacementPurpose::Conversion, kConversionName},
    };
    return names;
}

QByteArray purposeName(ReplacementPurpose purpose)
{
    for (const auto &[known, name] : purposeNames()) {
        if (known == purpose)
            return name;
    }
    return kRestoreName;
}

ReplacementPurpose purposeNamed(const QByteArray &word)
{
    for (const auto &[purpose, name] : purposeNames()) {
        if (word == name)
            return purpose;
    }
    return ReplacementPurpose::Restore;
}

// The purpose as the operator's lines name it.
QString purposeText(ReplacementPurpose purpose)
{
    switch (purpose) {
    case ReplacementPurpose::Restore: return QStringLiteral("restore of a back-up");
    case ReplacementPurpose::PasswordChange: return QStringLiteral("change of the log-in password");
    case ReplacementPurpose::Rebuild: return QStringLiteral("rebuild");
    case ReplacementPurpose::Compaction: return QStringLiteral("compaction");
    case ReplacementPurpose::Conversion: return QStringLiteral("conversion to the current storage format");
    }
    return {};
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

// The program folder, where the journal lies and against which it names files.
QString journalFolder()
{
    return cc::settings::Settings::programFolder();
}

// A file's name as the journal and the operator's lines give it: relative to
// the program folder.
QString relativeName(const QString &path)
{
    return QDir(journalFolder()).relativeFilePath(QFileInfo(path).absoluteFilePath());
}

QString pathOfJournalName(const QString &name)
{
    return QDir::cleanPath(QDir(journalFolder()).absoluteFilePath(name));
}

QString namesOf(const QList<ReplacedFile> &files)
{
    QStringList names;
    for (const ReplacedFile &file : files)
        names << relativeName(file.destination);
    return names.join(QStringLiteral(", "));
}

QList<ReplacedFile> stagedByDefault(const QStringList &destinations)
{
    QList<ReplacedFile> files;
    for (const QString &destination : destinations)
        files.append({destination, stagedPath(destination)});
    return files;
}

// Written whole under its name in one step, then the program folder's entry
// stored on the disk. Throws JournalWriteError.
void writeJournal(ReplacementPurpose purpose, JournalStage stage, const QList<ReplacedFile> &files)
{
    QByteArray text = '#' + purposeName(purpose) + ' ' + stageName(stage) + '\n';
    for (const ReplacedFile &file : files) {
        text += relativeName(file.destination).toUtf8();
        if (file.staged != stagedPath(file.destination))
            text += '\t' + relativeName(file.staged).toUtf8();
        text += '\n';
    }
    const QString journal = replacementJournalPath();
    QString why;
    if (!cc::os::writeFileWhole(journal, text, &why))
        throw JournalWriteError(false, QStringLiteral("cannot write %1: %2").arg(journal, why));
    if (!cc::os::storeFolderOnDisk(journalFolder(), &why))
        throw JournalWriteError(
            true, QStringLiteral("cannot store the program folder %1 on the disk once %2 said \"%3\": %4")
                      .arg(journalFolder(), relativeName(journal), QString::fromLatin1(stageName(stage)), why));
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
            journal.purpose = purposeNamed(words.value(0));
            const QByteArray stage = words.value(1);
            journal.stage = stage == kPreparingName ? JournalStage::Preparing
                          : stage == kUndoingName   ? JournalStage::Undoing
                                                    : JournalStage::Swapping;
        } else if (!line.isEmpty()) {
            const QList<QByteArray> names = line.split('\t');
            const QString destination = pathOfJournalName(QString::fromUtf8(names.value(0)));
            const QString staged = names.size() > 1 ? pathOfJournalName(QString::fromUtf8(names.value(1)))
                                                    : stagedPath(destination);
            journal.files.append({destination, staged});
        }
    }
    return journal;
}

// The journal removed, and the program folder stored; the text of the step
// that failed, empty when none did.
QString removeJournal()
{
    QString why;
    if (!cc::os::removeFile(replacementJournalPath(), &why))
        return QStringLiteral("cannot remove %1: %2").arg(replacementJournalPath(), why);
    if (!cc::os::storeFolderOnDisk(journalFolder(), &why))
        return QStringLiteral("cannot store the program folder %1 on the disk once %2 was removed: %3")
            .arg(journalFolder(), relativeName(replacementJournalPath()), why);
    return {};
}

// Every folder of the set's files stored on the disk: the names made, renamed
// or removed in them last. The text of those that could not be; empty when
// every one was.
QString storeFoldersOf(const QList<ReplacedFile> &files)
{
    QSet<QString> stored;
    QStringList failed;
    for (const ReplacedFile &file : files) {
        for (const QString &path : {file.destination, file.staged}) {
            const QString folder = QFileInfo(path).absolutePath();
            if (stored.contains(folder))
                continue;
            stored.insert(folder);
            QString why;
            if (!cc::os::storeFolderOnDisk(folder, &why))
                failed << QStringLiteral("cannot store the folder %1 on the disk: %2").arg(folder, why);
        }
    }
    return failed.join(QStringLiteral("; "));
}

// The staged files of a set, with the journal the engine may have left
// beside one it was writing. The text of what could not be removed; empty
// when every one is gone.
QString removeStaged(const QList<ReplacedFile> &files)
{
    QStringList failed;
    for (const ReplacedFile &file : files) {
        for (const QString &path : {file.staged, file.staged + QStringLiteral("-journal")}) {
            try {
                deleteFile(path, FileStep::DeleteAside);
            } catch (const FileStepError &error) {
                failed << QString::fromStdString(error.what());
            }
        }
    }
    return failed.join(QStringLiteral("; "));
}

// Says that what a set left stays, and that a later start removes it
// (`what`: whose files they are).
void noteLeftForALaterStart(const QString &what, const QString &left)
{
    if (!left.isEmpty())
        noteMaintenance(QStringLiteral("what %1 left is kept, a later start removes it: ").arg(what) + left);
}

// The staged files go, the folders are stored, then the journal goes; while a
// staged file is left, or a folder is not stored, the journal stays (the text
// of what is left, empty when nothing is).
QString removeStagedThenJournal(const QList<ReplacedFile> &files)
{
    QString left = removeStaged(files);
    const QString unstored = storeFoldersOf(files);
    if (!unstored.isEmpty())
        return left.isEmpty() ? unstored : left + QStringLiteral("; ") + unstored;
    if (left.isEmpty())
        left = removeJournal();
    return left;
}

// One file from whatever state its swap reached to its end: the staged copy
// under the destination's name, the live file aside.
void swapFileIn(const ReplacedFile &file)
{
    if (!QFileInfo::exists(file.staged))
        return; // swapped already
    if (QFileInfo::exists(file.destination))
        moveFile(file.destination, asidePath(file.destination), FileStep::SetAside);
    moveFile(file.staged, file.destination, FileStep::MoveIn);
}

// The reverse of swapFileIn for a file this set moved in: the live file back
// under the staged name, the file set aside (when there was a live file to
// set aside) back under the destination's name.
void swapBackMovedIn(const ReplacedFile &file)
{
    const bool hadLiveFile = QFileInfo::exists(asidePath(file.destination));
    moveFile(file.destination, file.staged, FileStep::PutBack);
    if (hadLiveFile)
        moveFile(asidePath(file.destination), file.destination, FileStep::PutBack);
}

// The reverse of swapFileIn from whatever state a file's swap reached, as its
// files show it: nothing when nothing is set aside, or when the staged copy
// still waits beside the live file; else the live file, when there is one,
// back under the staged name and the file set aside back under the
// destination's name.
void swapBackAsFound(const ReplacedFile &file)
{
    const QString aside = asidePath(file.destination);
    if (!QFileInfo::exists(aside))
        return;
    if (QFileInfo::exists(file.destination)) {
        if (QFileInfo::exists(file.staged))
            return;
        moveFile(file.destination, file.staged, FileStep::PutBack);
    }
    moveFile(aside, file.destination, FileStep::PutBack);
}

// Every file of a swapping set holds its new file and nothing is set aside:
// only the journal is left of the set.
bool setIsWhole(const QList<ReplacedFile> &files)
{
    for (const ReplacedFile &file : files) {
        if (destinationState(file) != DestinationState::New || QFileInfo::exists(asidePath(file.destination)))
            return false;
    }
    return true;
}

// Every file of a swapping set swapped in; once the folders hold that on the
// disk, what was set aside is removed, the folders are stored again, and the
// journal is removed. Throws FileStepError when a file cannot be swapped in;
// else the text of what is left with the journal (empty when the journal is
// gone): a file set aside goes only while the journal says its replacement is
// complete, and a start removes what is left.
QString completeSwap(const QList<ReplacedFile> &files)
{
    for (const ReplacedFile &file : files)
        swapFileIn(file);
    // The renames on the disk before anything they replaced goes.
    if (const QString unstored = storeFoldersOf(files); !unstored.isEmpty())
        return unstored;
    QStringList left;
    for (const ReplacedFile &file : files) {
        try {
            deleteFile(asidePath(file.destination), FileStep::DeleteAside);
        } catch (const FileStepError &error) {
            left << QString::fromStdString(error.what());
        }
    }
    if (const QString unstored = storeFoldersOf(files); !unstored.isEmpty())
        left << unstored;
    if (left.isEmpty()) {
        if (const QString journal = removeJournal(); !journal.isEmpty())
            left << journal;
    }
    return left.join(QStringLiteral("; "));
}

// What of a set cannot be found where its journal says (a folder that is not
// there, or a file of a swapping set of which neither the live nor the staged
// file is there): the start must then touch none of its files.
QString filesNotFound(const Journal &journal)
{
    QStringList missing;
    for (const ReplacedFile &file : journal.files) {
        const QString folder = QFileInfo(file.destination).absolutePath();
        if (!QFileInfo(folder).isDir())
            missing << QStringLiteral("the folder %1 is not there").arg(folder);
        else if (journal.stage == JournalStage::Swapping && !QFileInfo::exists(file.destination)
                 && !QFileInfo::exists(file.staged))
            missing << QStringLiteral("neither %1 nor %2 is there").arg(file.destination, file.staged);
    }
    if (missing.isEmpty())
        return {};
    return QStringLiteral("its files cannot be found where its journal %1 says: %2")
        .arg(replacementJournalPath(), missing.join(QStringLiteral("; ")));
}

QString stateOfFile(const ReplacedFile &file)
{
    const QString name = relativeName(file.destination);
    switch (destinationState(file)) {
    case DestinationState::Old: return QStringLiteral("%1 is its old file").arg(name);
    case DestinationState::New: return QStringLiteral("%1 is its new file").arg(name);
    case DestinationState::Missing:
        return QStringLiteral("%1 is missing: its old file is %2, its new file %3")
            .arg(name, relativeName(asidePath(file.destination)), relativeName(file.staged));
    }
    return {};
}

} // namespace

QString replacementJournalPath()
{
    return QDir(journalFolder()).filePath(QLatin1String(kJournalName));
}

DestinationState destinationState(const ReplacedFile &file)
{
    if (!QFileInfo::exists(file.destination))
        return QFileInfo::exists(asidePath(file.destination)) ? DestinationState::Missing : DestinationState::Old;
    return QFileInfo::exists(file.staged) ? DestinationState::Old : DestinationState::New;
}

DestinationState destinationState(const QString &destination)
{
    return destinationState(ReplacedFile{destination, stagedPath(destination)});
}

QString replacedFilesState(const QList<ReplacedFile> &files)
{
    QStringList told;
    for (const ReplacedFile &file : files)
        told << stateOfFile(file);
    return told.join(QStringLiteral("; "));
}

QStringList replacementCopiesBeside(const QString &path)
{
    const QString live = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList found;
    if (const std::optional<Journal> journal = readJournal()) {
        for (const ReplacedFile &file : journal->files) {
            if (QDir::cleanPath(file.destination) != live)
                continue;
            found << replacementJournalPath();
            if (QFileInfo::exists(file.staged))
                found << file.staged;
        }
    }
    for (const QString &copy : {asidePath(live), stagedPath(live)}) {
        if (QFileInfo::exists(copy) && !found.contains(copy))
            found << copy;
    }
    return found;
}

FileSetReplacement::FileSetReplacement(ReplacementPurpose purpose, QList<ReplacedFile> files)
    : purpose_(purpose)
    , files_(std::move(files))
{
    const auto refuse = [](const QString &why) { throw FileStepError(FileStep::MoveIn, why); };
    if (const std::optional<Journal> earlier = readJournal()) {
        QString left;
        if (earlier->stage != JournalStage::Swapping) {
            left = removeStagedThenJournal(earlier->files);
        } else if (filesNotFound(*earlier).isEmpty() && setIsWhole(earlier->files)) {
            // Only its journal was left: the set ended whole.
            left = completeSwap(earlier->files);
        } else {
            // A set still swapping is the next start's to complete: nothing
            // here may touch its files.
            refuse(QStringLiteral("an earlier set of replacements (%1) is still to be completed by the next start")
                       .arg(namesOf(earlier->files)));
        }
        if (!left.isEmpty())
            refuse(QStringLiteral("what an earlier set of replacements left cannot be removed (") + left
                   + QLatin1Char(')'));
    }
    // A name set aside is the set's own while it swaps: one taken already
    // (what an earlier version left) would refuse the swap.
    for (const ReplacedFile &file : files_) {
        if (QFileInfo::exists(asidePath(file.destination)))
            refuse(QStringLiteral("%1 stands beside %2, kept from an earlier replacement: remove it once %2 holds "
                                  "what it should")
                       .arg(asidePath(file.destination), relativeName(file.destination)));
    }
    try {
        writeJournal(purpose_, JournalStage::Preparing, files_);
    } catch (const JournalWriteError &error) {
        // Nothing is staged yet: a journal that says so may go again.
        if (error.stands())
            removeJournal();
        throw;
    }
    // The staged names are the set's own from here: whatever was left there goes.
    removeStaged(files_);
}

FileSetReplacement::FileSetReplacement(ReplacementPurpose purpose, const QStringList &destinations)
    : FileSetReplacement(purpose, stagedByDefault(destinations))
{
}

FileSetReplacement::~FileSetReplacement()
{
    if (stage_ != Stage::Preparing)
        return;
    try {
        abandon();
    } catch (const std::exception &) {
        // What is left stays with the journal, for the next start.
    }
}

QStringList InterruptedReplacement::destinations() const
{
    QStringList all;
    for (const ReplacedFile &file : files)
        all << file.destination;
    return all;
}

void FileSetReplacement::commit()
{
    Q_ASSERT(stage_ == Stage::Preparing);
    for (const ReplacedFile &file : files_) {
        QString why;
        if (!cc::os::storeFileOnDisk(file.staged, &why))
            throw FileStepError(FileStep::MoveIn, QStringLiteral("cannot store %1 on the disk: %2").arg(file.staged, why));
    }
    if (const QString unstored = storeFoldersOf(files_); !unstored.isEmpty())
        throw FileStepError(FileStep::MoveIn, unstored);
    try {
        writeJournal(purpose_, JournalStage::Swapping, files_);
    } catch (const JournalWriteError &error) {
        // The program folder lists the journal saying swapping: the set is
        // swapping, and what undoes it is a put-back.
        if (error.stands())
            stage_ = Stage::Swapping;
        throw;
    }
    // The journal now says swapping: every step from here is one of the swap.
    stage_ = Stage::Swapping;
}

void FileSetReplacement::moveIn()
{
    Q_ASSERT(stage_ == Stage::Swapping && movedIn_ < files_.size());
    swapFileIn(files_.at(movedIn_));
    // The files before movedIn_ are swapped in.
    ++movedIn_;
}

void FileSetReplacement::finish()
{
    Q_ASSERT(stage_ == Stage::Swapping && movedIn_ == files_.size());
    QString left;
    try {
        left = completeSwap(files_);
    } catch (const FileStepError &error) {
        // Every file was swapped in already; nothing is left to swap.
        left = QString::fromStdString(error.what());
    }
    // Every destination holds its new file: the set is whole, whatever of
    // its end is left for the next start (which finds it whole).
    stage_ = Stage::Ended;
    noteLeftForALaterStart(QStringLiteral("the %1 of %2, whose files are in place,").arg(purposeText(purpose_), namesOf(files_)),
                           left);
}

void FileSetReplacement::abandon()
{
    Q_ASSERT(stage_ == Stage::Preparing);
    const QString left = removeStagedThenJournal(files_);
    stage_ = Stage::Ended;
    noteLeftForALaterStart(QStringLiteral("an unfinished %1").arg(purposeText(purpose_)), left);
}

bool FileSetReplacement::putBack()
{
    Q_ASSERT(stage_ == Stage::Swapping);
    const auto cannot = [this](const QString &why) {
        noteMaintenance(QStringLiteral("the files of an unfinished %1 could not be put back: ").arg(purposeText(purpose_))
                        + why);
        return false;
    };
    try {
        // The one that failed may stand half-way (live file aside, staged copy
        // not in); those before it are swapped in. Back in the reverse order.
        if (movedIn_ < files_.size())
            swapBackAsFound(files_.at(movedIn_));
        for (; movedIn_ > 0; --movedIn_)
            swapBackMovedIn(files_.at(movedIn_ - 1));
        if (const QString unstored = storeFoldersOf(files_); !unstored.isEmpty())
            return cannot(unstored);
        writeJournal(purpose_, JournalStage::Undoing, files_);
    } catch (const FileStepError &error) {
        return cannot(QString::fromStdString(error.what()));
    }
    // Every destination holds its old file again, and the journal says so.
    stage_ = Stage::Undoing;
    const QString left = removeStagedThenJournal(files_);
    stage_ = Stage::Ended;
    noteLeftForALaterStart(QStringLiteral("a %1 put back").arg(purposeText(purpose_)), left);
    return true;
}

FileSetReplacement::Swap FileSetReplacement::swapIn(const std::function<void(const QString &destination)> &beforeEach)
{
    Swap swap;
    const auto putBackAfter = [&](const FileStepError &error, const QString &file) {
        swap.error = QString::fromStdString(error.what());
        swap.failedFile = file;
        swap.outcome = putBack() ? ReplacementOutcome::Unchanged : ReplacementOutcome::Unfinished;
        return swap;
    };
    try {
        commit();
    } catch (const FileStepError &error) {
        if (stage_ == Stage::Swapping)
            return putBackAfter(error, {});
        abandon();
        swap.error = QString::fromStdString(error.what());
        swap.outcome = ReplacementOutcome::Unchanged;
        return swap;
    }
    try {
        while (movedIn_ < files_.size()) {
            if (beforeEach)
                beforeEach(files_.at(movedIn_).destination);
            moveIn();
        }
    } catch (const FileStepError &error) {
        return putBackAfter(error, files_.at(movedIn_).destination);
    }
    finish();
    return swap;
}

void FileSetReplacement::swapInOrEndProgram()
{
    const Swap swap = swapIn();
    switch (swap.outcome) {
    case ReplacementOutcome::Replaced: return;
    case ReplacementOutcome::Unchanged: break;
    case ReplacementOutcome::Unfinished:
        noteMaintenance(QStringLiteral("the %1 of %2 could neither be completed nor undone (%3): %4. The program "
                                       "ends; its next start completes the %1.")
                            .arg(purposeText(purpose_), namesOf(files_), swap.error, replacedFilesState(files_)));
        cc::os::endProgramOnFailure(kUnfinishedJobExitCode);
        break;
    }
    throw FileStepError(FileStep::MoveIn, swap.error);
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
    } catch (const FileStepError &stepError) {
        set->abandon();
        return failed(QString::fromStdString(stepError.what()), ReplacementOutcome::Unchanged);
    }

    const FileSetReplacement::Swap swap = set->swapIn();
    return swap.outcome == ReplacementOutcome::Replaced ? swap.outcome : failed(swap.error, swap.outcome);
}

std::optional<InterruptedReplacement> finishInterruptedReplacement()
{
    const std::optional<Journal> journal = readJournal();
    if (!journal)
        return std::nullopt;
    InterruptedReplacement done;
    done.purpose = journal->purpose;
    done.files = journal->files;
    done.wasUndoing = journal->stage == JournalStage::Undoing;
    // Files not where the journal says (a folder moved since an earlier
    // version wrote it by absolute paths): nothing of them is touched.
    done.error = filesNotFound(*journal);
    if (!done.error.isEmpty())
        return done;
    try {
        switch (journal->stage) {
        case JournalStage::Undoing:
            // Every destination was swapped back before the journal said so;
            // one the disk did not keep swapped back is swapped back again.
            for (const ReplacedFile &file : journal->files)
                swapBackAsFound(file);
            [[fallthrough]];
        case JournalStage::Preparing:
            done.leftOver = removeStagedThenJournal(journal->files);
            break;
        case JournalStage::Swapping:
            done.wasWhole = setIsWhole(journal->files);
            done.leftOver = completeSwap(journal->files);
            done.completed = true;
            break;
        }
    } catch (const FileStepError &error) {
        done.error = QString::fromStdString(error.what());
    }
    return done;
}

void noteSetFinishedAtStart(const InterruptedReplacement &set, const SetFinishedTexts &texts)
{
    if (!set.error.isEmpty()) {
        noteMaintenance(QStringLiteral("%1, and could not be %2 (%3): %4. No database file is opened: the program "
                                       "ends, and its next start tries again.")
                            .arg(texts.cut, set.wasUndoing ? QStringLiteral("undone") : QStringLiteral("completed"),
                                 set.error, texts.filesState));
        return;
    }
    if (set.wasWhole) {
        noteMaintenance(QStringLiteral("the journal of a %1 that had replaced every file (%2) was left; it is "
                                       "removed now.")
                            .arg(purposeText(set.purpose), namesOf(set.files)));
        noteLeftForALaterStart(QStringLiteral("that %1").arg(purposeText(set.purpose)), set.leftOver);
        return;
    }
    if (set.completed)
        noteMaintenance(texts.cut + texts.completed);
    else
        noteMaintenance((set.wasUndoing ? texts.cut : texts.cut + texts.beforeReplaced) + texts.undone);
    if (!set.leftOver.isEmpty())
        noteMaintenance(texts.leftOver + set.leftOver);
}

void noteWholeFileJobFinishedAtStart(const InterruptedReplacement &set)
{
    const QString names = namesOf(set.files);
    const QString purpose = purposeText(set.purpose);
    const QString state = replacedFilesState(set.files);
    noteSetFinishedAtStart(
        set, {.cut = set.wasUndoing ? QStringLiteral("a %1 of %2 was put back after its new file could not take its "
                                                     "place")
                                          .arg(purpose, names)
                                    : QStringLiteral("a %1 of %2 was cut short").arg(purpose, names),
              .filesState = state,
              .completed = QStringLiteral(" once its new file was ready, and is now complete: %1.").arg(state),
              .beforeReplaced = QStringLiteral(" before its file was replaced"),
              .undone = QStringLiteral(", and was undone: %1 %2 as it was before it.")
                            .arg(names, set.files.size() == 1 ? QStringLiteral("is") : QStringLiteral("are")),
              .leftOver = QStringLiteral("what that %1 left is kept, a later start removes it: ").arg(purpose)});
}

QStringList removeUnfinishedJournalWrites()
{
    const QDir folder(journalFolder());
    QStringList removed;
    for (const QString &name : folder.entryList({QLatin1String(kJournalName) + QStringLiteral(".*")},
                                                QDir::Files | QDir::Hidden)) {
        if (cc::os::removeFile(folder.filePath(name)))
            removed << name;
    }
    return removed;
}

} // namespace cc::db
