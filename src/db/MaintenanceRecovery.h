// What an interrupted whole-file maintenance leaves behind, put right at the
// next start before any database file is opened.
#pragma once

#include <QStringList>

namespace cc::db {

// `recoverMaintenanceLeftovers`: in the program folder and its data folder,
//  - a set of replacements cut short (a restore, a change of the log-in
//    password, a rebuild, a compaction, a conversion) is finished (see
//    FileSetReplacement.h): undone while it was being prepared or put back,
//    else completed; one line says what the start did with it (for a change
//    of the log-in password, which password the files open with). A set that
//    cannot be completed, or whose files are not where its journal says,
//    keeps its journal and every staged and aside file for the next start;
//    the start must then end before it opens any file (`setUnfinished`);
//  - the temporary files of a journal's write cut short are deleted;
//  - once no set's journal stands: staged copies (<file>.new$) and working
//    files of conversion (<name>.<su$>), rebuild (<name>$.<suffix>) and
//    compaction ($$$<file>), and the journals the engine left beside them
//    (<working file>-journal), are deleted when the file they were made for
//    is in place. One whose file is missing is left alone and named on
//    standard error: it may be the only copy of the data. A file an earlier
//    version set aside (<file>.old$) takes its name back when <file> is
//    missing, and is kept and named beside it. The journal of a database
//    file itself is never touched: the file's next open plays it back.
// And in the folder of a back-up cut short (BackupFiles.h, backupUnderWay)
// and its data sub-folder, its staged and set-aside copies are deleted and
// the folder is forgotten.
// The copies that a change of the log-in password of an earlier version kept
// are named on standard error and left (noteCopiesOfEarlierPasswordChanges).
struct MaintenanceRecovery {
    // The names of the files deleted or renamed (for the log).
    QStringList done;
    // A set of replacements could not be completed: its files stand half
    // replaced, and nothing may open them before a later start completes it.
    bool setUnfinished = false;
};
MaintenanceRecovery recoverMaintenanceLeftovers();

} // namespace cc::db
