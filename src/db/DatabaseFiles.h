// Where the database files of the installation lie and how they are named. Every
// path of a database file is built here, so every caller gets the same spelling:
//
//   MainZOTA          <program folder>/MainZOTA.<sfx>            main family
//   MainLocalZOTA     <program folder>/MainlocalZOTA.<sfx>       local family
//   current database  <program folder>/SvrCC/SvrSumCC.<sfx>      main family
//   history database  <program folder>/SvrCC/SvTrnCC<yyyy>.<sfx> local family
//
// sfx is the data suffix the data guard gives at start-up. Nothing else from
// outside ever reaches a path: a history year must be exactly four digits.
#pragma once

#include <QString>
#include <QStringView>

namespace cc::db {

enum class DbFile {
    Main,       // MainZOTA: the installation's set-up database
    MainLocal,  // MainLocalZOTA: this computer's set-up and screen position
    Current,    // SvrSumCC: master data, pending orders, users, counters
    History,    // SvTrnCC<yyyy>: one file per calendar year
};

// The sub-folder of the current and history databases.
inline constexpr auto kDataFolder = "SvrCC";

// The file name without folder and extension: "MainZOTA", "MainlocalZOTA",
// "SvrSumCC", "SvTrnCC2024".
QString databaseBaseName(DbFile file, QStringView year = {});

// The data suffix of the installation (the extension of every file).
QString dataSuffix();

// True for exactly four ASCII digits.
bool isHistoryYear(QStringView year);

// The full path of a database file; empty for a history database whose year is
// not four digits (and for a year given with another kind of file).
QString databasePath(DbFile file, QStringView year = {});

// <program folder>/SvrCC
QString dataFolderPath();

// Creates the data folder; any failure (it exists, it cannot be made) is ignored.
void MakeDataFolder();

// True for the files whose family is the local one (MainLocalZOTA, history).
bool isLocalFamilyFile(DbFile file);

} // namespace cc::db
