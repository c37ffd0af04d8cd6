// Replaces a set of live files all together or not at all, whatever instant a
// kill (or a power cut) comes at, and whatever step fails: the one way every
// job that replaces a live database file goes (the restore of a back-up, the
// change of the log-in password, the rebuild, the compaction and the format
// conversion, each a set of one file or several). The set's journal,
// <program folder>/$replace$.lst, names what the set is for, its files
// relative to the program folder (a folder moved or mounted elsewhere keeps
// its set) and how far it has come, never what the files hold:
//
//  1. Preparing (the set begins): the replacement of each destination is
//     being made under its staged name (<destination>.new$, or the working
//     name of the job that makes it). Abandoned, or found so by the next
//     start, the staged files go (with the engine's journals beside them) and
//     then the journal: nothing changed.
//  2. Swapping (once every staged file is whole): the staged files and their
//     folders are stored on the disk, then the journal says so. From here on
//     the set is replaced, at the latest by the next start, or put back whole.
//     Per destination the live file is renamed aside (<destination>.old$) and
//     the staged file takes its name; then the files set aside go, the
//     folders are stored, and the journal goes. A start that finds the set so
//     swaps in what is left.
//  3. Undoing (after a move-in failed): what was swapped in is swapped back
//     while the journal still says swapping (a kill then leaves a set the next
//     start completes); once every destination holds its old file again and
//     the folders are stored, the journal says the set is being undone, and
//     only then do the staged files go, and the journal last. A start that
//     finds the set so removes what is left of it.
//
// Every folder the set touches (each destination's, and the program folder of
// the journal) reaches the disk before the journal's next state, and a flush
// that fails fails the step. Nothing removes a file set aside unless the
// journal says its replacement is complete, and nothing creates a file the
// journal names (replacementCopiesBeside). Nothing may work on the
// destinations while a set is swapping: a put-back that fails leaves the
// journal swapping, and its caller ends the program; a start that cannot
// complete a set ends before it opens any file.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace cc::db {

// What a set of replacements is for; the journal names it, and the start says
// what it did with a set cut short by the purpose's own line.
enum class ReplacementPurpose { Restore, PasswordChange, Rebuild, Compaction, Conversion };

// One file of a set: the live file, and the name its replacement is made under.
struct ReplacedFile {
    QString destination;
    QString staged;
};

// How a set's replacement of its files ended.
enum class ReplacementOutcome {
    Replaced,   // every destination holds its new file
    Unchanged,  // nothing changed
    Unfinished, // a move-in and the put-back failed: the program must end, the next start completes the set
};

class FileSetReplacement {
public:
    // Records the set as being prepared, before anything of it is made. What
    // an earlier set that was being prepared or undone left is removed first,
    // and the journal of an earlier set found whole; an earlier set still to
    // be completed is left to the next start, and this one refused, as it is
    // when a destination's aside name is taken. Whatever was left under the
    // staged names goes. Throws FileStepError when the journal cannot be
    // written and stored or an earlier set stands in the way.
    FileSetReplacement(ReplacementPurpose purpose, QList<ReplacedFile> files);
    // Each destination's replacement made under <destination>.new$.
    FileSetReplacement(ReplacementPurpose purpose, const QStringList &destinations);
    // A set still being prepared is abandoned.
    ~FileSetReplacement();
    FileSetReplacement(const FileSetReplacement &) = delete;
    FileSetReplacement &operator=(const FileSetReplacement &) = delete;

    const QList<ReplacedFile> &files() const { return files_; }

    // Before swapIn(): the staged files go, then the journal; nothing has
    // changed. A staged file that cannot be removed keeps the journal, so that
    // a later start removes it.
    void abandon();

    struct Swap {
        ReplacementOutcome outcome = ReplacementOutcome::Replaced;
        QString error;      // the failed step's text
        QString failedFile; // the destination whose step failed; empty for a step of the journal
    };
    // Every staged file is whole: they and their folders are stored, the
    // journal says swapping, and each destination takes its staged file
    // (`beforeEach` is told each destination before its move-in), then the
    // set ends. A step that fails before the first move-in leaves everything
    // as it was (Unchanged); a failed move-in (or a journal whose storing
    // failed once it said swapping) puts the set back: Unchanged, or, where
    // that failed too, Unfinished: the journal stands, and the caller must end
    // the program (os::endProgramOnFailure) without working on any file of
    // the set. Once every destination holds its new file the outcome is
    // Replaced, whatever of the set's end fails (a file set aside or the
    // journal that cannot be removed is left for the next start, which finds
    // the set whole).
    Swap swapIn(const std::function<void(const QString &destination)> &beforeEach = {});

    // swapIn() for a whole-file job (rebuild, compaction, conversion): throws
    // FileStepError when the set was not replaced; where it is Unfinished, a
    // line on standard error says how each file stands and the program's end
    // has begun (exit code 1) before the throw.
    void swapInOrEndProgram();

private:
    enum class Stage { Preparing, Swapping, Undoing, Ended };

    void commit();
    void moveIn();
    void finish();
    [[nodiscard]] bool putBack();

    ReplacementPurpose purpose_;
    QList<ReplacedFile> files_;
    // Preparing until commit(); Swapping until finish() ends the set or
    // putBack() has swapped every destination back (Undoing until its staged
    // files and journal are gone); abandon() ends a set still Preparing. The
    // journal on the disk says the same, written before the stage changes here.
    Stage stage_ = Stage::Preparing;
    // While Swapping: the files before this one are swapped in.
    qsizetype movedIn_ = 0;
};

struct FileReplacement {
    QString source;
    QString destination;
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
DestinationState destinationState(const ReplacedFile &file);
DestinationState destinationState(const QString &destination);

// Where each file of a whole-file job's set stands, named relative to the
// program folder, for the operator: "<file> is its old file", "... its new
// file", "... is missing: its old file is <aside>, its new file <staged>".
QString replacedFilesState(const QList<ReplacedFile> &files);

// The copies of a replacement that stand for the missing live file `path`
// (its file set aside, its staged file, as the journal names them), or the
// journal itself when it names the file: nothing may make the file anew
// while any does. Empty when none does.
QStringList replacementCopiesBeside(const QString &path);

// What the start did with a set that its journal shows cut short.
struct InterruptedReplacement {
    ReplacementPurpose purpose = ReplacementPurpose::Restore;
    QList<ReplacedFile> files;
    QStringList destinations() const;
    // True: the set was swapping and its new files are in place; false: it
    // was still being prepared, or being undone, and every destination holds
    // its old file.
    bool completed = false;
    // The set had replaced every file, and only its journal (with what it had
    // set aside) was left: it was whole, not cut short.
    bool wasWhole = false;
    // It was being undone after a move-in failed (its destinations had been
    // swapped back).
    bool wasUndoing = false;
    // Why a swap could not be completed, or why its files cannot be found
    // where the journal says; the journal then stays for the next start, and
    // every staged and aside file with it. Nothing may open a destination
    // before a start has completed the set.
    QString error;
    // What of a set finished or undone could not be removed (staged files,
    // files set aside, the journal); the journal stays, and a later start
    // removes them.
    QString leftOver;
};

// Finishes the set its journal shows cut short, as above. Nothing when there
// is no journal.
std::optional<InterruptedReplacement> finishInterruptedReplacement();

// What the start's line on a set it found cut short says, in the words of the
// set's purpose (each text follows the one before it in the line).
struct SetFinishedTexts {
    QString cut;            // what the set was and how it was cut short
    QString filesState;     // where each file stands, for a set neither completed nor undone
    QString completed;      // after `cut`, for a set completed
    QString beforeReplaced; // after `cut`, for a set undone before it had replaced a file
    QString undone;         // after those, for a set undone
    QString leftOver;       // before what the set left that a later start removes
};
// The start's line on a set that finishInterruptedReplacement() found: one
// it could neither complete nor undo (`set.error`, after which no file may
// open), one found whole (never said to be cut short), one completed or
// undone; and a line on what it left, when anything stays.
void noteSetFinishedAtStart(const InterruptedReplacement &set, const SetFinishedTexts &texts);
// The same for a set of a whole-file job (rebuild, compaction, conversion).
void noteWholeFileJobFinishedAtStart(const InterruptedReplacement &set);

// The temporary files a kill left while the journal was being written
// ($replace$.lst.XXXXXX) go: none is the journal. Only at the start, before
// any set begins. Answers the names removed.
QStringList removeUnfinishedJournalWrites();

} // namespace cc::db
