// Replaces a set of files all together or not at all, whatever instant a kill
// (or a power cut) comes at, and whatever step fails: the restore of a
// back-up, the change of the log-in password. The set's journal,
// <program folder>/$replace$.lst, names what the set is for, its destinations
// and how far it has come, never what the files hold:
//
//  1. Preparing (the set begins): the replacement of each destination is
//     being made under the destination's staged name (<destination>.new$).
//     Abandoned, or found so by the next start, the staged files go (with the
//     engine's journals beside them) and then the journal: nothing changed.
//  2. Swapping (commit(), once every staged file is whole): the staged files
//     and their folders are stored on the disk, then the journal says so.
//     From here on the set is replaced, at the latest by the next start, or
//     put back whole. Per destination (moveIn()) the live file is renamed
//     aside (<destination>.old$) and the staged file takes its name; then the
//     files set aside go, the folders are stored, and the journal goes
//     (finish()). A start that finds the set so swaps in what is left.
//  3. Undoing (putBack(), after a move-in failed): what was swapped in is
//     swapped back while the journal still says swapping (a kill then leaves
//     a set the next start completes); once every destination holds its old
//     file again and the folders are stored, the journal says the set is
//     being undone, and only then do the staged files go, and the journal
//     last. A start that finds the set so removes what is left of it.
//
// Every folder the set touches (each destination's, and the program folder of
// the journal) reaches the disk before the journal's next state. Nothing may
// work on the destinations while a set is swapping: a put-back that fails
// leaves the journal swapping, and its caller ends the program; a start that
// cannot complete a set ends before it opens any file.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace cc::db {

// What a set of replacements is for; the journal names it, and the start says
// what it did with a set cut short by the purpose's own line.
enum class ReplacementPurpose { Restore, PasswordChange };

class FileSetReplacement {
public:
    // Records the set as being prepared, before anything of it is made. What
    // an earlier set that was being prepared or undone left is removed first;
    // an earlier set still swapping is left to the next start, and this one
    // refused. Throws FileStepError when the journal cannot be written or an
    // earlier set stands in the way.
    FileSetReplacement(ReplacementPurpose purpose, QStringList destinations);
    FileSetReplacement(const FileSetReplacement &) = delete;
    FileSetReplacement &operator=(const FileSetReplacement &) = delete;

    const QStringList &destinations() const { return destinations_; }

    // Every staged file is whole: each, and each destination's folder, is
    // stored on the disk, then the journal says the set is swapping. Throws
    // FileStepError, the set still being prepared then.
    void commit();
    // Moves the next destination in (in the order given), once committed.
    // Throws FileStepError; the destination is then as it was, or stands
    // half-way with its live file aside, which a swap in or back completes.
    void moveIn();
    // Every destination moved in: the files set aside go, the folders are
    // stored, then the journal goes.
    void finish();
    // Before the commit: the staged files go, then the journal; nothing has
    // changed. A staged file that cannot be removed keeps the journal, so that
    // a later start removes it.
    void abandon();
    // After a failed moveIn(): the set is undone (stage 3 above); true, every
    // destination holding its old file. False when that could not be done:
    // the journal still says swapping, the destinations stand as
    // destinationState() tells, the next start completes the set, and the
    // caller must end the program (os::endProgramOnFailure) without working
    // on any of them.
    [[nodiscard]] bool putBack();

private:
    enum class Stage { Preparing, Swapping, Undoing, Ended };

    ReplacementPurpose purpose_;
    QStringList destinations_;
    // Preparing until commit(); Swapping until finish() ends the set or
    // putBack() has swapped every destination back (Undoing until its staged
    // files and journal are gone); abandon() ends a set still Preparing. The
    // journal on the disk says the same, written before the stage changes here.
    Stage stage_ = Stage::Preparing;
    // While Swapping: the destinations before this one are swapped in.
    qsizetype movedIn_ = 0;
};

struct FileReplacement {
    QString source;
    QString destination;
};

// How a restore's replacement of its files ended.
enum class ReplacementOutcome {
    Replaced,   // every destination holds its source's bytes
    Unchanged,  // nothing changed
    Unfinished, // a move-in and the put-back failed: the program must end, the next start completes the set
};

// A restore: every source is copied to its destination's staged name, then
// the set is swapped in. `error` receives the failed step's text.
ReplacementOutcome replaceFilesAllOrNone(const QList<FileReplacement> &files, QString *error = nullptr);

// The journal of an unfinished set: <program folder>/$replace$.lst.
QString replacementJournalPath();

// Where a destination of a set stands.
enum class DestinationState {
    Old,     // the live file is its old one, the staged file waits beside it
    New,     // the live file is its new one
    Missing, // the live file is set aside, the staged file not yet moved in
};
DestinationState destinationState(const QString &destination);

// What the start did with a set that its journal shows cut short.
struct InterruptedReplacement {
    ReplacementPurpose purpose = ReplacementPurpose::Restore;
    QStringList destinations;
    // True: the set was swapping and its new files are in place; false: it
    // was still being prepared, or being undone, and every destination holds
    // its old file.
    bool completed = false;
    // It was being undone after a move-in failed (its destinations had been
    // swapped back).
    bool wasUndoing = false;
    // Why a swap could not be completed; the journal then stays for the next
    // start, and the destinations' staged and aside files with it. Nothing
    // may open a destination before a start has completed the set.
    QString error;
    // Staged files of a set undone that could not be removed; the journal
    // stays, and a later start removes them.
    QString leftOver;
};

// Finishes the set its journal shows cut short, as above. Nothing when there
// is no journal.
std::optional<InterruptedReplacement> finishInterruptedReplacement();

// The start's line on a set it could neither complete nor undo (`set.error`
// not empty): `cut` says what the set was and how it was cut short,
// `filesState` where each of its files stands.
void noteSetLeftUnfinishedAtStart(const QString &cut, const InterruptedReplacement &set, const QString &filesState);

// The temporary files a kill left while the journal was being written
// ($replace$.lst.XXXXXX) go: none is the journal. Only at the start, before
// any set begins. Answers the names removed.
QStringList removeUnfinishedJournalWrites();

} // namespace cc::db
