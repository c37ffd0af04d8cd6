// Helpers of the back-up and restore tests: the live database files of a
// server's program folder, their bytes, services that a back-up or a restore
// closes, and the texts of the boxes shown.
#pragma once

#include "MaintenanceTestSupport.h"

#include "db/ComputerSetup.h"
#include "db/ServicesGate.h"

#include <QCoro/QCoroTask>

#include <functional>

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

// Services that serve until a back-up or a restore closes them: each close
// and open noted in `pauses`, `closed` telling whether they are closed;
// `asTheyClose` is awaited as they close.
inline ServicesPause servicesNotingPauses(QStringList &pauses, bool &closed,
                                          std::function<QCoro::Task<>()> asTheyClose = {})
{
    closed = false;
    ServicesPause pause;
    pause.close = [&pauses, &closed, asTheyClose]() -> QCoro::Task<bool> {
        pauses << QStringLiteral("close");
        if (asTheyClose)
            co_await asTheyClose();
        closed = true;
        co_return true;
    };
    pause.open = [&pauses, &closed] {
        pauses << QStringLiteral("open");
        closed = false;
    };
    return pause;
}

inline QStringList shownTexts(const cc::ui::ScriptedBoxes &boxes)
{
    QStringList texts;
    for (const auto &shown : boxes.messages())
        texts << shown.request.text;
    return texts;
}

} // namespace cc::db::test
