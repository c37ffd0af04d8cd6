// The history databases of the years other than the working one: files that an
// earlier version of the server wrote before it gave the history tables its own
// indexes (TableLayout::ownIndexes). The calendar arrival repairs the indexes of
// the working year's file only; requests for an earlier year's figures and
// listings read the other files, and without those indexes every one of them
// would read its whole table. Each such file gets them once, at the calendar
// arrival after the repair of the working year: nothing else of the file is
// touched (no catalogue index, table, row or column), a file that already has
// them is only opened, and a file that does not open is left alone.
#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

namespace cc::db {

// The years of the history files in the data folder ("SvTrnCC<yyyy>.<suffix>"),
// in ascending order.
QStringList historyYearsOnDisk();

// Every history file of another year than `workingYear` gets the server's own
// indexes it lacks, within `until` (IndexRepair.h): false when one of them
// was stopped or passed by for its time.
bool giveOwnIndexesToOtherYears(const QString &workingYear,
                                QDeadlineTimer until = QDeadlineTimer(QDeadlineTimer::Forever));

} // namespace cc::db
