// Helpers of the back-up and restore tests: the live database files of a
// server's program folder, their bytes, and the texts of the boxes shown.
#pragma once

#include "MaintenanceTestSupport.h"

#include "db/ComputerSetup.h"

namespace cc::db::test {

// The files a server's back-up holds: MainZOTA, MainlocalZOTA, the current
// database and the 2031 history database.
inline QStringList liveDatabaseFiles()
{
    return {databasePath(DbFile::Main), databasePath(DbFile::MainLocal), databasePath(DbFile::Current),
            databasePath(DbFile::History, QStringLiteral("2031"))};
}

// A server's program folder with its data folder and the live database files,
// each a real file with one small table.
inline void makeServerDatabaseFiles()
{
    computerSetup().ComputerSetupCalender = 2;
    MakeDataFolder();
    makeFile(databasePath(DbFile::Main), mainPassword(), {QStringLiteral("ComputerRegistration")});
    makeFile(databasePath(DbFile::MainLocal), localPassword(), {QStringLiteral("ComputerSetup")});
    makeFile(databasePath(DbFile::Current), mainPassword(), {QStringLiteral("PendingOrderZCC")});
    makeFile(databasePath(DbFile::History, QStringLiteral("2031")), localPassword(),
             {QStringLiteral("RecordCard2031ZCC")});
}

// The bytes of each live database file, by path.
inline QMap<QString, QByteArray> liveDatabaseBytes()
{
    QMap<QString, QByteArray> bytes;
    for (const QString &path : liveDatabaseFiles())
        bytes[path] = fileBytes(path);
    return bytes;
}

inline QStringList shownTexts(const cc::ui::ScriptedBoxes &boxes)
{
    QStringList texts;
    for (const auto &shown : boxes.messages())
        texts << shown.request.text;
    return texts;
}

} // namespace cc::db::test
