#include "db/PasswordChange.h"

#include "db/ComputerSetup.h"
#include "db/ComputerSetupTable.h"
#include "db/DatabaseFiles.h"
#include "db/DatabaseHandles.h"
#include "db/GuardBracket.h"
#include "db/MaintenanceFiles.h"
#include "db/OpenFailure.h"
#include "db/PasswordFamilies.h"
#include "db/PasswordMigration.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Workspace.h"
#include "platform/os/StartSteps.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <optional>
#include <vector>

namespace cc::db {

namespace {

using cc::engine::DbError;
using TableRows = QMap<QString, int>;

// A main-family file while its password changes.
struct ChangingFile {
    DbFile kind = DbFile::Main;
    QString path;       // the live file
    QString copy;       // the live file as it was: kept when the change fails
    QString fresh;      // made from the copy and re-keyed; renamed into place once verified
    QString middle;     // the middle part the data guard gave for it
    DatabasePtr held;   // the live file, held exclusively until the renames
    TableRows rows;     // the live file's tables and their row counts
    bool copied = false;
    bool inPlace = false;       // the new file has taken the live file's place
    QString putBackError;       // why the live file could not be put back
};

PasswordChangeFault &passwordFaultHook()
{
    static PasswordChangeFault hook;
    return hook;
}

void failIfAsked(PasswordChangeStep step, const QString &path)
{
    if (passwordFaultHook() && passwordFaultHook()(step, path))
        throw std::runtime_error("the step was refused");
}

QString fileNameOfPath(const QString &path)
{
    return QFileInfo(path).fileName();
}

// A path as the operator finds it: from the program folder on.
QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(QDir(cc::settings::Settings::programFolder()).relativeFilePath(path));
}

// Each step of the change asks first whether it may begin. None begins once
// the program's end has begun: the change is then cut as a refused write cuts
// it (err::ProgramEnds), and a long copy or a file moved in place no longer
// holds the end up. For tests, `[Test] HoldPasswordChangeBefore` writes each
// step's name ("<step> <file name>") and holds before the one it names
// (os::heldStepBegins).
void changeStepBegins(const char *step, const QString &path)
{
    const QString name = QLatin1String(step) + QLatin1Char(' ') + fileNameOfPath(path);
    if (!passwordChangeStepBegins(name))
        cc::engine::raise(cc::engine::err::ProgramEnds, name);
}

// <file>.keyback, or the first <file>.keybackN that is free: a copy kept by an
// earlier change that failed is never overwritten.
QString freeCopyPath(const QString &path)
{
    const QString base = path + QStringLiteral(".keyback");
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = base + QString::number(n);
    return candidate;
}

void removeWithJournal(const QString &path)
{
    deleteFileQuietly(path);
    deleteFileQuietly(path + QStringLiteral("-journal"));
}

TableRows rowsOf(cc::engine::Database &database)
{
    TableRows rows;
    for (const QString &table : database.tableNames()) {
        const auto set = database.openRecordset(table, cc::engine::RecordsetType::Table);
        rows.insert(table, set->recordCount());
        set->close();
    }
    return rows;
}

// Sets AutoLoginPassword in the first row of the open file's set-up table.
void storeNewPassword(cc::engine::Database &database, const QString &newLogin)
{
    const auto table = database.openRecordset(computerSetupTableName(), cc::engine::RecordsetType::Table);
    table->moveFirst();
    table->edit();
    const bool bypassOn = setupNumber(*table, SetupColumn::LoginBypass) == 1;
    setSetupValue(*table, SetupColumn::KeptLoginPassword, storedLoginPassword(newLogin, bypassOn));
    table->update();
    table->close();
}

void hold(ChangingFile &file, const QString &oldLogin)
{
    changeStepBegins("Hold", file.path);
    failIfAsked(PasswordChangeStep::Hold, file.path);
    cc::dataguard::setDataGuardMode(cc::dataguard::kMainFamilyMode);
    {
        GuardBracket bracket(file.path);
        file.middle = cc::dataguard::dataGuardCopies().MidFilePassword;
        file.held = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            file.path, true, false, openConnectText(mainPasswordWith(oldLogin, file.middle)));
    }
    file.rows = rowsOf(*file.held);
}

// The new file: a copy of the kept copy, with MainZOTA's set-up row and the
// password changed.
void makeNewFile(ChangingFile &file, const QString &oldLogin, const QString &newLogin)
{
    changeStepBegins("ReKey", file.path);
    removeWithJournal(file.fresh);
    copyFileOver(file.copy, file.fresh);
    failIfAsked(PasswordChangeStep::ReKey, file.fresh);
    const DatabasePtr fresh = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
        file.fresh, true, false, openConnectText(mainPasswordWith(oldLogin, file.middle)));
    if (file.kind == DbFile::Main)
        storeNewPassword(*fresh, newLogin);
    fresh->changePassword(mainPasswordWith(oldLogin, file.middle), mainPasswordWith(newLogin, file.middle));
    fresh->close();
}

// The new file opens with the new password and holds what the live file holds.
void verifyNewFile(const ChangingFile &file, const QString &newLogin)
{
    changeStepBegins("Verify", file.path);
    failIfAsked(PasswordChangeStep::Verify, file.fresh);
    const DatabasePtr fresh = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
        file.fresh, false, true, openConnectText(mainPasswordWith(newLogin, file.middle)));
    const TableRows rows = rowsOf(*fresh);
    fresh->close();
    if (rows != file.rows)
        throw std::runtime_error("the new file does not hold the same tables and rows");
}

void closeHeld(std::vector<ChangingFile> &files)
{
    for (ChangingFile &file : files) {
        if (file.held)
            file.held->close();
        file.held.reset();
    }
}

void storeInLocalRow(const QString &newLogin)
{
    changeStepBegins("LocalRow", databasePath(DbFile::MainLocal));
    failIfAsked(PasswordChangeStep::LocalRow, databasePath(DbFile::MainLocal));
    OpenMainLocal();
    storeNewPassword(*programDatabases().SetupDatabase, newLogin);
}

// After a failure: every live file that was replaced is put back from its
// copy (the copy stays), the new files go. A copy is never removed here. This
// runs also once the program's end has begun: the put-back brings nothing new
// into the data, it makes the live file again what it was before the change,
// as the end must leave it.
void putBack(std::vector<ChangingFile> &files)
{
    cc::engine::Engine::instance().defaultWorkspace()->close();
    for (ChangingFile &file : files) {
        if (file.inPlace) {
            try {
                copyFileOver(file.copy, file.path);
                file.inPlace = false;
            } catch (const FileStepError &error) {
                file.putBackError = QString::fromStdString(error.what());
            }
        }
        removeWithJournal(file.fresh);
    }
}

QString failureMessage(const std::vector<ChangingFile> &files, const QString &step, const QString &description)
{
    QString text = QStringLiteral("The log-in password was not changed: %1 could not be changed (%2).").arg(step, description);
    QStringList kept;
    bool allOld = true;
    for (const ChangingFile &file : files) {
        if (file.inPlace) {
            allOld = false;
            text += QStringLiteral(" %1 could not be put back (%2): it opens with the new password, and its copy %3 "
                                   "keeps the old one.")
                        .arg(shownPath(file.path), file.putBackError, shownPath(file.copy));
        } else if (file.copied) {
            kept << QStringLiteral("%1 and its copy %2").arg(shownPath(file.path), shownPath(file.copy));
        }
    }
    if (allOld)
        text += QStringLiteral(" Every database file keeps its old password.");
    if (!kept.isEmpty())
        text += QStringLiteral(" Kept with the old password: %1.").arg(kept.join(QStringLiteral("; ")));
    return text;
}

// After the program's end cut the change (and putBack has run): the copies of
// the live files that are as they were (never replaced, or put back) go, as
// after a change that succeeded. Removing them is no write the end refuses:
// they are this change's own working files, which no one else reads, and the
// live file beside each one holds the same. Left there, each would keep a
// whole database's worth of disk with nothing said, and push the next
// change's copy to another name. What is still left (a live file that could
// not be put back, and its copy; a copy that could not be removed) is named in
// one line on standard error with the password each opens with, and the live
// files as they are beside them: there is no box any more to tell it.
void clearCopiesCutByTheEnd(const std::vector<ChangingFile> &files)
{
    QStringList told;
    bool left = false;
    for (const ChangingFile &file : files) {
        if (file.inPlace) {
            left = true;
            told << QStringLiteral("%1 could not be put back (%2) and opens with the new password, its copy %3 with "
                                   "the old password")
                        .arg(shownPath(file.path), file.putBackError, shownPath(file.copy));
            continue;
        }
        if (file.copied) {
            deleteFileQuietly(file.copy);
            if (QFileInfo::exists(file.copy)) {
                left = true;
                told << QStringLiteral("%1 opens with the old password, and so does its copy %2, which could not be "
                                       "removed")
                            .arg(shownPath(file.path), shownPath(file.copy));
                continue;
            }
        }
        told << QStringLiteral("%1 opens with the old password").arg(shownPath(file.path));
    }
    if (left)
        noteMaintenance(QStringLiteral("the program's end cut the change of the log-in password: %1.")
                            .arg(told.join(QStringLiteral("; "))));
}

} // namespace

bool passwordChangeStepBegins(const QString &step)
{
    const QString held = cc::settings::Settings::value(QStringLiteral("Test/HoldPasswordChangeBefore")).toString();
    return cc::os::heldStepBegins(u"password change", held, step);
}

void notePasswordChangedBeforeTheEnd(const QStringList &files)
{
    noteMaintenance(QStringLiteral("the program's end came once the log-in password was changed: %1 %2 with the new "
                                   "password.")
                        .arg(files.join(QStringLiteral(", ")), files.size() == 1 ? QStringLiteral("opens")
                                                                                  : QStringLiteral("open")));
}

PasswordChangeError::PasswordChangeError(QString file, int number, QString description)
    : std::runtime_error("The password was not changed."),
      file_(std::move(file)),
      number_(number),
      description_(std::move(description))
{
}

void setPasswordChangeFault(PasswordChangeFault fault)
{
    passwordFaultHook() = std::move(fault);
}

QCoro::Task<QStringList> ChangeDatabasePasswords(QString oldLogin, QString newLogin)
{
    installPasswordMigration();
    MakeDataFolder();
    std::vector<ChangingFile> files;
    for (DbFile kind : {DbFile::Main, DbFile::Current}) {
        const QString path = databasePath(kind);
        if (!QFileInfo::exists(path))
            continue;
        ChangingFile &file = files.emplace_back();
        file.kind = kind;
        file.path = path;
        file.copy = freeCopyPath(path);
        file.fresh = path + QStringLiteral(".newkey");
    }

    QString step;  // the file being worked on, for the operator
    std::optional<PasswordChangeError> failed;
    QString failureText;
    try {
        cc::engine::Engine::instance().defaultWorkspace()->close();
        for (ChangingFile &file : files) {
            step = fileNameOfPath(file.path);
            hold(file, oldLogin);
        }
        for (ChangingFile &file : files) {
            step = fileNameOfPath(file.path);
            changeStepBegins("Copy", file.path);
            copyFileOver(file.path, file.copy);
            file.copied = true;
        }
        for (ChangingFile &file : files) {
            step = fileNameOfPath(file.path);
            makeNewFile(file, oldLogin, newLogin);
            verifyNewFile(file, newLogin);
        }
        closeHeld(files);
        for (ChangingFile &file : files) {
            step = fileNameOfPath(file.path);
            changeStepBegins("MoveIn", file.path);
            replaceWithWorkingFile(file.path, file.fresh);
            file.inPlace = true;
        }
        step = fileNameOfPath(databasePath(DbFile::MainLocal));
        storeInLocalRow(newLogin);
    } catch (const std::exception &error) {
        putBack(files);
        const auto *dbError = dynamic_cast<const DbError *>(&error);
        const QString description = dbError ? dbError->description() : QString::fromLocal8Bit(error.what());
        if (refusedByTheEnd(error)) {
            // No failure: no box (there is none once the end has begun); the
            // refusal stays err::ProgramEnds on its way up.
            clearCopiesCutByTheEnd(files);
            failed.emplace(step, cc::engine::err::ProgramEnds, description);
        } else {
            failureText = failureMessage(files, step, description);
            failed.emplace(step, dbError ? dbError->number() : cc::engine::err::Generic, description);
        }
    }
    if (failed) {
        // The box waits outside the handler: a coroutine cannot wait inside one.
        if (!failureText.isEmpty())
            co_await cc::ui::messageBox(failureText, cc::ui::Icon::Critical);
        throw *failed;
    }

    QStringList changed;
    for (const ChangingFile &file : files) {
        deleteFileQuietly(file.copy);
        changed << fileNameOfPath(file.path);
    }
    setLoginPassword(newLogin);
    cc::engine::Engine::instance().defaultWorkspace()->close();
    co_return changed;
}

} // namespace cc::db
