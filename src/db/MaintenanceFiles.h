// The file steps of whole-file work (conversion, rebuild, compaction, restore,
// back-up) and the working names they use. A live database file is replaced
// only through the journaled set of FileSetReplacement.h, never by these steps
// alone.
//
// The engine keeps a closed database file open a while for its next open. A
// step lets go of that connection before it moves or removes a file (the
// file's own, and a stale one of the name it moves the file to): kept, it
// would hold the file it opened, once removed still with its space on the
// disk, or under another name the file now in place.
#pragma once

#include "platform/os/FileCopy.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <stdexcept>

namespace cc::db {

// --- Working names --------------------------------------------------------

// Conversion target: the full path with its last character replaced by "$"
// (MainZOTA.ABC -> MainZOTA.AB$).
QString conversionWorkingPath(const QString &path);
// Rebuild target: the path without extension, "$", "." and the data suffix
// (MainlocalZOTA -> MainlocalZOTA$.ABC).
QString rebuildWorkingPath(const QString &pathWithoutExtension);
// Compaction target: "$$$" and the file name, in the same folder.
QString compactionWorkingPath(const QString &path);
// The old file while its replacement moves in.
QString asidePath(const QString &path);
// A restored (or backed-up) copy before it takes its final name.
QString stagedPath(const QString &path);

inline constexpr auto kAsideEnding = ".old$";
inline constexpr auto kStagedEnding = ".new$";
inline constexpr auto kCompactionPrefix = "$$$";

// What maintenance could not do, and nobody is waiting for: a line on
// standard error ("ccserver: ...").
void noteMaintenance(const QString &line);

// --- Steps ----------------------------------------------------------------

enum class FileStep {
    SetAside,    // the old file renamed aside
    MoveIn,      // the new file renamed to the old name (and the journal's steps of a set)
    PutBack,     // the aside file renamed back after a failed move-in
    DeleteAside, // the aside file deleted after the move-in, a staged file removed
    CopyFile,    // a whole file copied (back-up, restore staging)
    CopyTable,   // one table copied into a new file (conversion, rebuild)
};

// A file step that did not happen. Its text names the step and the files.
class FileStepError : public std::runtime_error {
public:
    FileStepError(FileStep step, const QString &message);
    FileStep step() const { return step_; }

private:
    FileStep step_;
};

// Tests make chosen steps fail: the hook is asked before each step with the
// step and the file it works on (the source of a rename or copy); true makes
// that step fail as if the system had refused it. Null: the steps that
// [Test] FailFileSteps names fail (a test of the real process), no other.
using FileStepFault = std::function<bool(FileStep step, const QString &path)>;
void setFileStepFault(FileStepFault fault);
// True when the installed hook makes this step fail.
bool fileStepFails(FileStep step, const QString &path);

// Renames `from` to `to` in one rename(2); `to` must not exist. Throws
// FileStepError, with the system's error; both names are then as before.
void moveFile(const QString &from, const QString &to, FileStep step);
// Renames `from` to `to` in one rename(2), replacing a file `to` names: a
// file that is no live database file (a back-up's copy). Throws FileStepError.
void moveFileOver(const QString &from, const QString &to, FileStep step);
// Deletes the file when it exists. Throws FileStepError.
void deleteFile(const QString &path, FileStep step);
// Deletes the file when it exists; a failure is ignored.
void deleteFileQuietly(const QString &path);
// Copies `from` to the staged name of `to` (replacing a leftover one).
void copyToStaged(const QString &from, const QString &to);
// Copies `from` over `to`, a file that is no live database file (a back-up's
// copy): the copy is made on a worker thread a piece at a time
// (cc::os::copyFileOnWorker) under the staged name beside `to`, a leftover of
// an earlier run removed there first, and then takes the name `to` in one
// rename(2), replacing a file of that name: a back-up of gigabytes while the
// services serve. An abandoned copy hands the worker no further step, throws
// and leaves its staged file for the next start.
QCoro::Task<> copyFileOverOnWorker(QString from, QString to, cc::os::Abandoned abandoned = cc::os::Abandoned());

} // namespace cc::db
