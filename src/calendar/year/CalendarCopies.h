// The work copies of the year tables and the copy of the calendar between the
// two database files that hold it.
//
// The calendar window edits work copies `tmpYear<yyyy>` of the year tables in
// MainZOTA; saving commits them back. The copy routine carries the year tables
// (and, into the current database, the closing-state tables) from one file to
// the other, so either file can give the calendar back to the other.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::calendar {

inline constexpr auto kWorkCopyInUseText =
    "Somebody is openning ZUK(R)-System Calender. Please close it to continue.";

// `MakeCalenderWorkCopies`: opens `path` with `password` in the workspace
// "MainZOTA" and replaces the work copy of every table whose name begins with
// "year" (letter case ignored) by a fresh copy of it. A copy that fails shows
// the in-use box (Retry, Cancel); Cancel, or a failure after the retries the
// open-retry setting allows, raises db::DatabaseOpenError, with
// programEndAsked() for Cancel. A file that does not open is left alone. The
// in-use box is awaited.
[[nodiscard]] QCoro::Task<> MakeCalenderWorkCopies(QString path, QString password);

// `CommitCalenderWorkCopies`: replaces every year table by its work copy (a
// table whose name begins with "tmpyear", letter case ignored; the year table
// is its name without "tmp") and drops the work copy. Each commit is one
// transaction that checks the new year table holds every row of the work copy
// before the work copy goes, so a commit that fails leaves both tables as they
// were. True when every work copy was committed; false when the file did not
// open or a work copy was left in place.
bool CommitCalenderWorkCopies(const QString &path, const QString &password);

// `CopyCalenderTables`: copies the tables whose name contains "year" from the
// source file into the target file, each opened with the main password (the
// set-up database in the workspace "MainZOTA", the other in "DatabaseCurrent").
// A target table of exactly 52 rows is left alone; one with any other number
// of rows is replaced. Into a target that is not a set-up database the
// closing-state tables of the source are copied too, replacing the target's.
// Every failure is ignored. The source stays open as the program's SetupDatabase.
void CopyCalenderTables(const QString &source, const QString &target);

} // namespace cc::calendar
