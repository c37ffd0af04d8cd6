// The index repair of the history files, as the calendar arrival runs it and,
// before the services listen again, the close-all of
// "@@CloseAndRefreshAllDatabasesNow@@" and of the File-menu windows: the
// working year's file with its catalogue and the server's own indexes, then
// the own indexes of every other year's file (OtherYearIndexes.h).
//
// The arrival at the start runs before the services listen and has no time
// limit; every other run is given one, so that a file put in place while the
// server runs (an earlier version's year copied into the data folder, a
// back-up put back by a restore) is not indexed for a minute while clients
// wait: what does not fit is left to the next start (IndexRepair.h).
#pragma once

#include <QDeadlineTimer>
#include <QString>

namespace cc::db {

// Both steps within `until`; false when a file was stopped or passed by for
// its time. Without a history year only the other years' files are walked.
bool repairHistoryIndexes(const QString &workingYear,
                          QDeadlineTimer until = QDeadlineTimer(QDeadlineTimer::Forever));

} // namespace cc::db
