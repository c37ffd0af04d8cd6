/*
 * Works out which files a back-up or a restore moves, without copying any itself. The role from
 * backupRoleOf() picks the folder and pattern to list, and backupCopies() or restoreReplacements()
 * turns such a list into source and destination pairs, with the set-up files first. Beside that, a
 * settings entry holds the folder of a back-up under way, and restoredFilesState() describes how a
 * restore left its files.
 */
#include "db/BackupFiles.h"

#include "db/DatabaseFiles.h"
#include "db/MaintenanceFiles.h"

#include "platform/settings/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace cc::db {

namespace {

constexpr qint16 kWorkStationRole = 1;

constexpr auto kBackupUnderWayKey = "Backup/UnfinishedFolder";

QString programFolder()
{
    return cc::settings::Settings::programFolder();
}

std::optional<QStringList> listFiles(const QString &folderPath, const QString &pattern)
{
    const QDir folder(folderPath);
    // QDir takes an empty path as the current folder, so it is refused here. No value means the
    // folder cannot be listed; an empty list means it holds no match.
    if (folderPath.isEmpty() || !folder.exists())
        return std::nullopt;
    QStringList paths;
    for (const QString &name : folder.entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase))
        paths.append(folder.filePath(name));
    return paths;
}

QString backupFileName(DbFile file)
{
    return databaseBaseName(file) + QLatin1Char('.') + dataSuffix();
}

} // namespace

BackupRole backupRoleOf(qint16 computerSetupCalender)
{
    if (computerSetupCalender == kWorkStationRole)
        return {true, QStringLiteral("CC - WORKSTATION"), QStringLiteral("BAK-CCWS"), QString()};
    return {false, QStringLiteral("CC - SERVER"), QStringLiteral("BAK-ZOTA"), QStringLiteral("SVRCC")};
}

QString backupFolderName(const BackupRole &role, const QString &periodCode, const QDateTime &now)
{
    // Windows allows no colon in a name, hence the hyphens in the time.
    return role.backupName + QLatin1Char('-') + periodCode + QLatin1Char('-') +
           now.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('-') + now.toString(QStringLiteral("HH-mm-ss"));
}

QString entryIgnoringCase(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    // An exact match wins over one that differs in case. An empty name, as a work-station's
    // dataSubFolder is, gives the folder itself.
    if (name.isEmpty() || dir.exists(name))
        return name.isEmpty() ? folder : dir.filePath(name);
    for (const QString &entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return dir.filePath(name);
}

std::optional<QStringList> listBackupFiles(const BackupRole &role)
{
    if (role.workStation)
        return listFiles(programFolder(), QStringLiteral("WSTR*.") + dataSuffix());
    return listFiles(dataFolderPath(), QStringLiteral("*.") + dataSuffix());
}

std::optional<QStringList> listRestoreFiles(const QString &dataCopyFolder)
{
    return listFiles(dataCopyFolder, QStringLiteral("*.") + dataSuffix());
}

QList<FileReplacement> backupCopies(const BackupRole &role, const QString &backupFolder,
                                    const QString &dataCopyFolder, const QStringList &dataFiles)
{
    const QDir into(backupFolder);
    QList<FileReplacement> copies;
    if (!role.workStation)
        copies.append({databasePath(DbFile::Main), into.filePath(backupFileName(DbFile::Main))});
    copies.append({databasePath(DbFile::MainLocal), into.filePath(backupFileName(DbFile::MainLocal))});
    for (const QString &file : dataFiles)
        copies.append({file, QDir(dataCopyFolder).filePath(QFileInfo(file).fileName())});
    return copies;
}

void noteBackupUnderWay(const QString &folder)
{
    cc::settings::Settings::setValue(QLatin1String(kBackupUnderWayKey), folder);
    cc::settings::Settings::sync();
}

void forgetBackupUnderWay()
{
    cc::settings::Settings::remove(QLatin1String(kBackupUnderWayKey));
    // Stored at once too: a note left on disk would make the next start treat a finished back-up
    // as cut short.
    cc::settings::Settings::sync();
}

QString backupUnderWay()
{
    return cc::settings::Settings::value(QLatin1String(kBackupUnderWayKey)).toString();
}

QList<FileReplacement> restoreReplacements(const BackupRole &role, const QString &backupFolder,
                                           const QStringList &dataFiles)
{
    QList<FileReplacement> replacements;
    // A work-station's MainLocal copy lies in the same folder as its data files, so the list from
    // listRestoreFiles() already holds it; adding it here would replace it twice.
    if (!role.workStation) {
        for (DbFile file : {DbFile::Main, DbFile::MainLocal})
            replacements.append({entryIgnoringCase(backupFolder, backupFileName(file)), databasePath(file)});
    }
    const QString into = role.workStation ? programFolder() : dataFolderPath();
    // The live file's own spelling is used, so on a case-sensitive disk a restored name replaces
    // that file instead of landing beside it.
    for (const QString &file : dataFiles)
        replacements.append({file, entryIgnoringCase(into, QFileInfo(file).fileName())});
    return replacements;
}

QString restoredFilesState(const QStringList &destinations)
{
    QStringList told;
    for (const QString &destination : destinations) {
        const QString name = QFileInfo(destination).fileName();
        switch (destinationState(destination)) {
        case DestinationState::Old: told << QStringLiteral("%1 is as it was").arg(name); break;
        case DestinationState::New: told << QStringLiteral("%1 holds the back-up's copy").arg(name); break;
        // The file itself is not in place, so the names of both waiting copies are told for the
        // operator to find them.
        case DestinationState::Missing:
            told << QStringLiteral("%1 is missing: it is set aside as %2, the back-up's copy waits as %3")
                        .arg(name, QFileInfo(asidePath(destination)).fileName(),
                             QFileInfo(stagedPath(destination)).fileName());
            break;
        }
    }
    return told.join(QStringLiteral("; "));
}

} // namespace cc::db
