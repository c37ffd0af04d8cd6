// Replaces a set of files all together or not at all, whatever instant a kill
// (or a power cut) comes at: the restore of a back-up, the change of the
// log-in password. The set's journal, <program folder>/$replace$.lst, names
// what the set is for, its destinations and how far it has come, never what
// the files hold:
//
//  1. Preparing (the set begins): the replacement of each destination is
//     being made under the destination's staged name (<destination>.new$).
//     Abandoned, or found so by the next start, the staged files go (with the
//     engine's journals beside them) and then the journal: nothing changed.
//  2. Swapping (commit(), once every staged file is whole): the staged files
//     are stored on the disk and the journal says so. From here on the set is
//     replaced, at the latest by the next start. Per destination (moveIn())
//     the live file is renamed aside (<destination>.old$) and the staged file
//     takes its name; then the files set aside and the journal go (finish()).
//     A start that finds the set so swaps in what is left.
//
// A restore stages copies of the back-up's files and, when a file cannot be
// moved in, swaps back what it swapped (putBack()); a password change makes
// each new file under its staged name itself and, once committed, only ever
// completes the set.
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
    // Records the set as being prepared, before anything of it is made. The
    // set of an earlier journal still there is finished first, as the next
    // start would. Throws FileStepError when the journal cannot be written.
    FileSetReplacement(ReplacementPurpose purpose, QStringList destinations);
    FileSetReplacement(const FileSetReplacement &) = delete;
    FileSetReplacement &operator=(const FileSetReplacement &) = delete;

    const QStringList &destinations() const { return destinations_; }

    // Every staged file is whole: each is stored on the disk, then the
    // journal says the set is swapping. Throws FileStepError, the set still
    // being prepared then.
    void commit();
    // Moves the next destination in (in the order given), once committed.
    // Throws FileStepError; the destination is then as it was, or stands
    // half-way with its live file aside, which a swap in or back completes.
    void moveIn();
    // Every destination moved in: the files set aside go, then the journal.
    void finish();
    // Before the commit: the staged files go, then the journal; nothing has
    // changed.
    void abandon();
    // After a failed moveIn(): what was swapped is swapped back, the staged
    // files go, then the journal; true. False when a swap back failed: the
    // journal stays and the next start completes the set.
    bool putBack();

private:
    enum class Stage { Preparing, Swapping, Ended };

    ReplacementPurpose purpose_;
    QStringList destinations_;
    // Preparing until commit(), Swapping until finish(), abandon() or
    // putBack() ends the set; the journal on the disk says the same.
    Stage stage_ = Stage::Preparing;
    // While Swapping: the destinations before this one are swapped in.
    qsizetype movedIn_ = 0;
};

struct FileReplacement {
    QString source;
    QString destination;
};

// A restore: every source is copied to its destination's staged name, then
// the set is swapped in. True when every destination holds its source's
// bytes; false when nothing changed (or, after a failed swap back, when the
// next start will complete it). `error` receives the failed step's text.
bool replaceFilesAllOrNone(const QList<FileReplacement> &files, QString *error = nullptr);

// The journal of an unfinished set: <program folder>/$replace$.lst.
QString replacementJournalPath();

// What the start did with a set that its journal shows cut short.
struct InterruptedReplacement {
    ReplacementPurpose purpose = ReplacementPurpose::Restore;
    QStringList destinations;
    // True: the set was swapping and its new files are in place; false: it
    // was still being prepared and its staged files are gone.
    bool completed = false;
    // Why a swap could not be completed; the journal then stays for the next
    // start, and the destinations' staged and aside files with it.
    QString error;
};

// Finishes the set its journal shows cut short, as above. Nothing when there
// is no journal.
std::optional<InterruptedReplacement> finishInterruptedReplacement();

} // namespace cc::db
