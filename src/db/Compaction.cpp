#include "db/Compaction.h"

#include "db/CurrentPeriod.h"
#include "db/DatabaseFiles.h"
#include "db/FileCreation.h"
#include "db/GuardBracket.h"
#include "db/MaintenanceFiles.h"
#include "db/PasswordFamilies.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/settings/Settings.h"

#include <QDir>

namespace cc::db {

void CompactDatabaseFile(const QString &folder, const QString &fileName, qint16 mode)
{
    QDir(cc::settings::Settings::programFolder()).mkdir(folder);
    const QString path = QDir(QDir(cc::settings::Settings::programFolder()).filePath(folder)).filePath(fileName);
    const PasswordFamily family = familyOfMode(mode);
    cc::dataguard::setDataGuardMode(mode);
    CreateDatabaseIfMissing(path, family);

    GuardBracket bracket(path);
    const QString password = openPassword(family);
    const QString working = compactionWorkingPath(path);
    // A compacted copy left by an interrupted compaction would refuse the new one.
    deleteFileQuietly(working);
    try {
        cc::engine::Engine::instance().compactDatabase(path, working, password, password);
    } catch (const cc::engine::DbError &) {
        deleteFileQuietly(working);
        throw;
    }
    replaceWithWorkingFile(path, working);
}

void compactCurrentAndHistoryDatabases()
{
    const QString folder = QLatin1String(kDataFolder);
    const QString suffix = QLatin1Char('.') + dataSuffix();
    auto compact = [&](const QString &fileName, qint16 mode) {
        try {
            CompactDatabaseFile(folder, fileName, mode);
        } catch (const std::exception &error) {
            noteMaintenance(fileName + QStringLiteral(" is not compacted: ") + QString::fromStdString(error.what()));
        }
    };
    compact(databaseBaseName(DbFile::Current) + suffix, 1);
    const QString year = currentPeriodYear();
    if (isHistoryYear(year))
        compact(databaseBaseName(DbFile::History, year) + suffix, cc::dataguard::kLocalFamilyMode);
}

} // namespace cc::db
