// What a back-up copies and where a restore puts it, by the computer's role.
//
//   role         caption             back-up name  in the back-up folder       in its SVRCC folder
//   work-station "CC - WORKSTATION"  BAK-CCWS      MainlocalZOTA, WSTR*.<sfx>  -
//   server       "CC - SERVER"       BAK-ZOTA      MainZOTA, MainlocalZOTA     every *.<sfx> of SvrCC
//
// Only the plain files of a folder are listed: sub-folders (the customer
// signatures under SvrCC) are never copied. Folder and file names of a back-up
// are found without regard to letter case.
#pragma once

#include "db/FileSetReplacement.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace cc::db {

struct BackupRole {
    bool workStation = false;
    QString caption;        // `Label4`
    QString backupName;     // `BackupName`
    QString dataSubFolder;  // `DataSubFolder`: empty for the program folder itself
};

// Role 1 is a work-station, any other value a server.
BackupRole backupRoleOf(qint16 computerSetupCalender);

// BackupName, "-", period code, "-", yyyy-MM-dd, "-", hh-mm-ss.
QString backupFolderName(const BackupRole &role, const QString &periodCode, const QDateTime &now);

// The entry of `folder` named `name` in any letter case; folder/name when
// there is none.
QString entryIgnoringCase(const QString &folder, const QString &name);

// `ListBackupFiles`: the live data files a back-up copies besides the set-up
// files (full paths, in name order); nothing when their folder cannot be listed.
std::optional<QStringList> listBackupFiles(const BackupRole &role);
// `ListRestoreFiles`: the files "*.<sfx>" of a back-up's data folder.
std::optional<QStringList> listRestoreFiles(const QString &dataCopyFolder);

// The copies of a back-up, in their order: (server) MainZOTA and (both)
// MainlocalZOTA into backupFolder, then the listed files into dataCopyFolder.
QList<FileReplacement> backupCopies(const BackupRole &role, const QString &backupFolder,
                                    const QString &dataCopyFolder, const QStringList &dataFiles);

// The folder a back-up writes into, kept in the settings ([Backup]
// UnfinishedFolder, stored at once) from before its first copy until it ends
// either way: a back-up cut short (the program ended or was killed while it
// copied) leaves a staged copy there, which the next start removes
// (recoverMaintenanceLeftovers). Empty when no back-up is under way.
void noteBackupUnderWay(const QString &folder);
void forgetBackupUnderWay();
QString backupUnderWay();

// The replacements of a restore: (server) MainZOTA and MainlocalZOTA from
// backupFolder into the program folder, then the listed files into the data
// folder (server) or the program folder (work-station).
QList<FileReplacement> restoreReplacements(const BackupRole &role, const QString &backupFolder,
                                           const QStringList &dataFiles);

// Where each file of a restore stands, for the operator ("MainZOTA.ZCC holds
// the back-up's copy; SvrSumCC.ZCC is as it was"), by destinationState().
QString restoredFilesState(const QStringList &destinations);

} // namespace cc::db
