// Conversion of database files of the older storage format at start-up.
//
// Start-up calls, in this order:
//     recoverMaintenanceLeftovers();      // MaintenanceRecovery.h
//     co_await ConvertLocalDatabasesIfOld();
//     co_await ReadLocalComputerSetup();
//     co_await ConvertServerDatabasesIfOld();      // the server's files only on a server
//
// A file is in the older format when the code the data guard reports for it
// (DAO36Code after OpenDataGuard) differs from the current-format code. Its
// tables (system tables left out) are copied into a fresh file of the current
// format, with the indexes the tables have, which then takes the old file's
// place; the guard is told that the file is now in the current format. A file
// the guard reports in the older format that opens with the current-format
// password and not with the older one (a conversion moved it in and the
// program ended before it told the guard) is recorded in the current format
// instead of converted.
#pragma once

#include "db/PasswordFamilies.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>

namespace cc::db {

// The progress window that long operations show (`MultiMessage` with its
// caption and progress bar). The main window installs its own; without one
// nothing is shown.
struct MaintenanceProgress {
    std::function<void(int minimum, int maximum)> show;
    std::function<void(const QString &caption, int value)> step;
    std::function<void()> hide;
};
void setMaintenanceProgress(MaintenanceProgress progress);
// The installed hooks (each may be empty), for other long operations that show
// their progress in the same window.
const MaintenanceProgress &maintenanceProgress();

// A file the probes look at, with its family.
struct ProbedFile {
    QString path;
    PasswordFamily family;
};

// MainlocalZOTA and Vuvov of the program folder.
QList<ProbedFile> localFilesToProbe();
// MainZOTA; on a server (role 2) also the current database and the history
// databases of 2000 to 2005, in that order.
QList<ProbedFile> serverFilesToProbe(qint16 role);

// The passwords of a family's files in the older and in the current format:
// main: login + one-character piece + login / login + CurrentMidPart + login;
// local: the seven-character piece / LocalFilePassword.
QString olderFormatPassword(PasswordFamily family);
QString currentFormatPassword(PasswordFamily family);

// Asks the data guard for the file's format code (data-guard mode of the family).
bool isInOlderFormat(const QString &path, PasswordFamily family);

// `ConvertData35To36`: copies the tables of `path` (opened with oldPassword)
// into the conversion target (made with newPassword) and puts it in the file's
// place. mode: 7 local family, 0 main. Returns true when the file was
// converted; false when it was left as it was (it does not open with
// oldPassword, or a step failed: noted on standard error).
//
// Every table goes into the target in one transaction, in time that follows
// the file's pages and tables (TablesIntoNewFile), and the target takes the
// file's place only once it is whole: a crash at any point leaves the old file
// in place (and the next start converts it again from the beginning), or the
// new one. SIGTERM or SIGINT stops the copy within a fraction of a second
// (between tables and inside each): the target is dropped, the file is left as
// it was, "is not converted: the program ends" is noted, and the caller's
// start ends. Writes "converting <file> from the older storage format" as it
// begins and "<file> converted in S s" once done. The setting
// [Test] ConversionTableDelayMs (0) waits that long before each table, so
// that tests can send a signal while a small file converts.
// A table that cannot be copied after 1001 tries in a row shows
// kConversionBlocked and ends the task with DatabaseOpenError with
// programEndAsked; the file is left as it was.
[[nodiscard]] QCoro::Task<bool> ConvertData35To36(QString path, QString oldPassword, QString newPassword,
                                                  qint16 mode);

inline constexpr auto kConversionBlocked =
    "Unable to run ZUK(R)-System. Your Database-File is being accessed by someone.";
inline constexpr int kCopyFailureLimit = 1000;

// Probe and convert each file of the lists above that exists.
[[nodiscard]] QCoro::Task<> ConvertLocalDatabasesIfOld();
// Reads the role from computerSetup().
[[nodiscard]] QCoro::Task<> ConvertServerDatabasesIfOld();

} // namespace cc::db
