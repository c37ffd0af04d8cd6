/*
 * Copies calendar year tables with SQL statements: into tmp tables for editing, back over the year
 * tables, and from one database file to another. Work copies and commits go table by table, each
 * in a JoinedStep that takes effect only through done(), so leaving early keeps that table as it
 * was. The copy between files has no such step. Failures are treated differently too: making work
 * copies asks the user and may throw, committing returns false, and copying between files carries
 * on.
 */
#include "calendar/year/CalendarCopies.h"

#include "calendar/year/CalendarFiles.h"
#include "calendar/year/CalendarTables.h"
#include "calendar/year/YearCalendar.h"

#include "db/DatabaseFiles.h"
#include "db/OpenFailure.h"
#include "db/WorkspaceRegistry.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"
#include "platform/ui/MessageBox.h"

#include <QDebug>

#include <utility>

namespace cc::calendar {

namespace {

constexpr int kCompleteYear = kWeeksInYear;

// Turns a failure to open into a logged warning and a null pointer, so callers must test the
// result before they use it.
db::DatabasePtr openQuietly(const QString &path, const char *workspace,
                                  const std::optional<QString> &password = std::nullopt)
{
    try {
        return openMainFamilyFile(path, QLatin1String(workspace), password);
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Calendar: %1 not opened: %2").arg(path, QString::fromLocal8Bit(error.what()));
        return {};
    }
}

// Ignores a failing statement, as the copy steps do.
bool tryExecute(engine::Database &db, const QString &sql)
{
    try {
        db.execute(sql);
        return true;
    } catch (const engine::DbError &) {
        return false;
    }
}

// The rows of a table; -1 when it cannot be opened.
int rowCount(engine::Database &db, const QString &table)
{
    try {
        const auto set = db.openRecordset(table, engine::RecordsetType::Snapshot);
        const int count = set->recordCount();
        set->close();
        return count;
    } catch (const engine::DbError &) {
        return -1;
    }
}

// The literal of a path inside a statement.
QString quotedPath(const QString &path)
{
    // A quote inside the path is doubled so that it does not end the literal: D:\it's\a becomes
    // 'D:\it''s\a'.
    return QLatin1Char('\'') + QString(path).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Runs in the source database; the IN clause names the file that receives the table. Select INTO
// creates a table rather than adding rows, which is why callers drop an old one first.
bool copyInto(engine::Database &source, const QString &table, const QString &targetPath)
{
    return tryExecute(source, QStringLiteral("Select * INTO ") + bracketed(table) + QStringLiteral(" IN ") +
                                  quotedPath(targetPath) + QStringLiteral(" FROM ") + bracketed(table));
}

// One work copy of a year table; true when it was made.
bool makeWorkCopy(engine::Database &db, const QString &year)
{
    const QString copy = QStringLiteral("tmp") + year;
    engine::JoinedStep step(QStringLiteral("calendar work copy"));
    // The result is ignored because there may be no old copy to drop; the Select below decides.
    // Both belong to one step, so a failing Select also undoes the drop.
    tryExecute(db, QStringLiteral("Drop Table ") + bracketed(copy));
    if (!tryExecute(db, QStringLiteral("Select * INTO ") + bracketed(copy) + QStringLiteral(" FROM ") +
                            bracketed(year)))
        return false;
    step.done();
    return true;
}

// One commit: the year table replaced by the work copy, checked, then the work
// copy dropped, all or nothing.
bool commitWorkCopy(engine::Database &db, const QString &copy)
{
    // Cuts off "tmp": "tmpYear2024" gives "Year2024". The caller has already checked the prefix.
    const QString year = copy.mid(3);
    try {
        engine::JoinedStep step(QStringLiteral("calendar work copy"));
        // execute() raises DbError here, unlike tryExecute(), so dropping a year table that does
        // not exist would abandon the commit; hence the test.
        if (db.tableExists(year))
            db.execute(QStringLiteral("Drop Table ") + bracketed(year));
        db.execute(QStringLiteral("Select * INTO ") + bracketed(year) + QStringLiteral(" FROM ") + bracketed(copy));
        const int copied = rowCount(db, year);
        // The test for a negative count is needed because two tables that cannot be opened would
        // both give -1 and pass as equal.
        if (copied < 0 || copied != rowCount(db, copy))
            return false;  // rolled back: the year table and its work copy stay as they were
        db.execute(QStringLiteral("Drop Table ") + bracketed(copy));
        step.done();
        return true;
    } catch (const engine::DbError &error) {
        qWarning().noquote() << QStringLiteral("Calendar: %1 not committed: %2").arg(copy, error.description());
        return false;
    }
}

} // namespace

QCoro::Task<> MakeCalenderWorkCopies(QString path, QString password)
{
    const db::DatabasePtr db = openQuietly(path, db::kMainZotaWorkspace, password);
    if (!db)
        co_return;
    const QStringList names = db->tableNames();
    for (const QString &name : names) {
        // Testing the beginning of the name keeps existing tmpyear tables from being copied in
        // their turn.
        if (!name.startsWith(QLatin1String("year"), Qt::CaseInsensitive))
            continue;
        // Counts from 0 for each table. With a limit of 2, the third failure still shows the box,
        // but Retry then throws as well: three attempts in all.
        for (int retries = 0; !makeWorkCopy(*db, name); ++retries) {
            const ui::Answer answer = co_await ui::messageBox(QLatin1String(kWorkCopyInUseText),
                                                              ui::Icon::Exclamation, ui::Buttons::RetryCancel);
            const bool cancelled = answer != ui::Answer::Retry;
            if (cancelled || retries >= db::openRetryLimit())
                throw db::DatabaseOpenError(QStringLiteral("MakeCalenderWorkCopies"), engine::err::TableInUse,
                                                  QLatin1String(kWorkCopyInUseText), cancelled);
        }
    }
}

bool CommitCalenderWorkCopies(const QString &path, const QString &password)
{
    const db::DatabasePtr db = openQuietly(path, db::kMainZotaWorkspace, password);
    if (!db)
        return false;
    bool all = true;
    const QStringList names = db->tableNames();
    for (const QString &name : names) {
        // A failed commit does not end the loop, so other years may have been committed although
        // the result is false.
        if (name.startsWith(QLatin1String("tmpyear"), Qt::CaseInsensitive) && !commitWorkCopy(*db, name))
            all = false;
    }
    return all;
}

void CopyCalenderTables(const QString &source, const QString &target)
{
    const bool fromSetup = isSetupDatabasePath(source);
    const char *targetWorkspace = fromSetup ? db::kCurrentWorkspace : db::kMainZotaWorkspace;
    const char *sourceWorkspace = fromSetup ? db::kMainZotaWorkspace : db::kCurrentWorkspace;
    const db::DatabasePtr to = openQuietly(target, targetWorkspace);
    const db::DatabasePtr from = openQuietly(source, sourceWorkspace);
    if (from) {
        // Comes before the test of both files, so the source becomes SetupDatabase even when the
        // target did not open.
        const db::ReplacedHandle replaced{std::exchange(db::programDatabases().SetupDatabase, from)};
    }
    if (!to || !from)
        return;

    for (const QString &name : from->tableNames()) {
        // Matches anywhere in the name, so tmpyear work copies are carried over as well.
        if (!name.contains(QLatin1String("year"), Qt::CaseInsensitive))
            continue;
        // 52 rows keep the table; any other count, 0 included, drops it before the copy. With -1
        // the table could not be opened, so the copy is tried without a drop.
        const int held = rowCount(*to, name);
        if (held == kCompleteYear)
            continue;
        if (held >= 0)
            tryExecute(*to, QStringLiteral("Drop Table ") + bracketed(name));
        copyInto(*from, name, target);
    }
    if (isSetupDatabasePath(target))
        return;
    const QString suffix = db::dataSuffix();
    for (const QString &name : {closingStatusTableName(suffix), lastClosingWeekGroupTableName(suffix)}) {
        // Only a table the source holds replaces the target's.
        if (!from->tableExists(name))
            continue;
        // No row count is compared here: the target's table is replaced even if it is already
        // complete.
        tryExecute(*to, QStringLiteral("Drop Table ") + bracketed(name));
        copyInto(*from, name, target);
    }
}

} // namespace cc::calendar
