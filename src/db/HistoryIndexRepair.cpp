/*
 * Repairs the working year's history file first, then spends what remains of the same deadline on
 * the other years.
 */
#include "db/HistoryIndexRepair.h"

#include "db/DatabaseFiles.h"
#include "db/IndexRepair.h"
#include "db/OtherYearIndexes.h"
#include "db/Rebuild.h"

namespace cc::db {

bool repairHistoryIndexes(const QString &workingYear, QDeadlineTimer until)
{
    bool whole = true;
    const QString path = isHistoryYear(workingYear) ? databasePathWithoutExtension(DbFile::History, workingYear)
                                                    : QString();
    if (!path.isEmpty())
        whole = repairIndexes(path, kLocalFamilyFlag, RepairCatalogue::History, until);
    // Called left of &&, so the other years get their turn even when the first repair was
    // incomplete.
    return giveOwnIndexesToOtherYears(workingYear, until) && whole;
}

} // namespace cc::db
