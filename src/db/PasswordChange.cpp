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
#include "platform/os/FailedEnd.h"
#include "platform/os/PostedTurn.h"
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

// The program's exit code when a change can neither be completed nor undone.
constexpr int kUnfinishedChangeExitCode = 1;

// A file of the change: its live file and, once made, its new file under the
// live file's staged name.
struct ChangingFile {
    DbFile kind = DbFile::Main;
    QString path;       // the live file
    QString middle;     // a main-family file: the middle part the data guard gave for it
    DatabasePtr held;   // the live file, held exclusively until the new files are ready
    TableRows rows;     // the live file's tables and their row counts

    QString fresh() const { return stagedPath(path); }
    bool local() const { return kind == DbFile::MainLocal; }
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

// Each step of the change asks first whether it may begin. None begins once
// the program's end has begun: the change is then cut as a refused write cuts
// it (err::ProgramEnds). For tests, `[Test] HoldPasswordChangeBefore` writes
// each step's name and holds before the one it names (os::heldStepBegins).
void changeStepBegins(const QString &name)
{
    if (!passwordChangeStepBegins(name))
        cc::engine::raise(cc::engine::err::ProgramEnds, name);
}

void changeStepBegins(const char *step, const QString &path)
{
    changeStepBegins(QLatin1String(step) + QLatin1Char(' ') + fileNameOfPath(path));
}

QString heldStepSetting()
{
    return cc::settings::Settings::value(QStringLiteral("Test/HoldPasswordChangeBefore")).toString();
}

// The local family's password of the file, from a bracket of the data guard
// in the local mode, as its openers take it.
QString localPasswordOf(const QString &path)
{
    cc::dataguard::setDataGuardMode(cc::dataguard::kLocalFamilyMode);
    QString password;
    {
        GuardBracket bracket(path);
        password = openPassword(PasswordFamily::Local);
    }
    cc::dataguard::setDataGuardMode(cc::dataguard::kMainFamilyMode);
    return password;
}

// The password the file opens with under `login`: MainLocalZOTA's does not
// depend on it.
QString passwordOf(const ChangingFile &file, const QString &login)
{
    return file.local() ? localPasswordOf(file.path) : mainPasswordWith(login, file.middle);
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

// Sets AutoLoginPassword in the first row of the open file's set-up table;
// in MainZOTA's, the previous password's field stays one blank: nothing reads
// it, and a password is stored only where the log-in bypass needs it.
void storeNewPassword(cc::engine::Database &database, const QString &newLogin, bool blankPreviousPassword)
{
    const auto table = database.openRecordset(computerSetupTableName(), cc::engine::RecordsetType::Table);
    table->moveFirst();
    table->edit();
    const bool bypassOn = setupNumber(*table, SetupColumn::LoginBypass) == 1;
    setSetupValue(*table, SetupColumn::KeptLoginPassword, storedLoginPassword(newLogin, bypassOn));
    if (blankPreviousPassword)
        setSetupValue(*table, SetupColumn::OldPassword, QLatin1String(kBlankPassword));
    table->update();
    table->close();
}

void hold(ChangingFile &file, const QString &oldLogin)
{
    changeStepBegins("Hold", file.path);
    failIfAsked(PasswordChangeStep::Hold, file.path);
    if (file.local()) {
        file.held = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(file.path, true, false,
                                                                                    openConnectText(
                                                                                        localPasswordOf(file.path)));
    } else {
        cc::dataguard::setDataGuardMode(cc::dataguard::kMainFamilyMode);
        GuardBracket bracket(file.path);
        file.middle = cc::dataguard::dataGuardCopies().MidFilePassword;
        file.held = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            file.path, true, false, openConnectText(mainPasswordWith(oldLogin, file.middle)));
    }
    file.rows = rowsOf(*file.held);
}

// The new file: the held live file copied with the new password, stopped by
// the program's end within a fraction of a second; then its set-up row.
void makeNewFile(ChangingFile &file, const QString &newLogin)
{
    changeStepBegins(file.local() ? "LocalRow" : "ReKey", file.path);
    const QString password = passwordOf(file, newLogin);
    try {
        file.held->copyIntoNewFile(file.fresh(), password, [] { return cc::os::programEnding(); });
    } catch (const DbError &error) {
        if (error.number() == cc::engine::err::Stopped)
            cc::engine::raise(cc::engine::err::ProgramEnds, fileNameOfPath(file.path));
        throw;
    }
    failIfAsked(file.local() ? PasswordChangeStep::LocalRow : PasswordChangeStep::ReKey, file.fresh());
    if (file.kind == DbFile::Current)
        return;
    const DatabasePtr fresh
        = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(file.fresh(), true, false,
                                                                          openConnectText(password));
    storeNewPassword(*fresh, newLogin, file.kind == DbFile::Main);
    fresh->close();
}

// The new file opens with its password and holds what the live file holds.
void verifyNewFile(const ChangingFile &file, const QString &newLogin)
{
    changeStepBegins("Verify", file.path);
    failIfAsked(PasswordChangeStep::Verify, file.fresh());
    const DatabasePtr fresh
        = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(file.fresh(), false, true,
                                                                          openConnectText(passwordOf(file, newLogin)));
    const TableRows rows = rowsOf(*fresh);
    fresh->close();
    if (rows != file.rows)
        throw std::runtime_error("the new file does not hold the same tables and rows");
}

// The live files let go (the file steps that rename them let go of the
// connections the engine keeps for their next open).
void closeHeld(std::vector<ChangingFile> &files)
{
    for (ChangingFile &file : files) {
        if (file.held)
            file.held->close();
        file.held.reset();
    }
    cc::engine::Engine::instance().defaultWorkspace()->close();
}

QStringList fileNamesOfPaths(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << fileNameOfPath(path);
    return names;
}

QString fileNamesOf(const QStringList &paths)
{
    return fileNamesOfPaths(paths).join(QStringLiteral(", "));
}

QString openOrOpens(qsizetype files)
{
    return files == 1 ? QStringLiteral("opens") : QStringLiteral("open");
}

// The files of the set whose password is the log-in's: all but MainLocalZOTA.
QStringList mainFamilyOf(const QStringList &paths)
{
    const QString local = QFileInfo(databasePath(DbFile::MainLocal)).absoluteFilePath();
    QStringList found;
    for (const QString &path : paths) {
        if (QFileInfo(path).absoluteFilePath() != local)
            found << path;
    }
    return found;
}

} // namespace

bool passwordChangeStepBegins(const QString &step)
{
    return cc::os::heldStepBegins(u"password change", heldStepSetting(), step);
}

void notePasswordChangedBeforeItsEnd(const QStringList &files, bool byTheProgramsEnd)
{
    const QString lead = byTheProgramsEnd
        ? QStringLiteral("the program's end came once the log-in password was changed")
        : QStringLiteral("the log-in password was changed, and what followed failed");
    noteMaintenance(QStringLiteral("%1: %2 %3 with the new password.")
                        .arg(lead, files.join(QStringLiteral(", ")), openOrOpens(files.size())));
}

namespace {

// Where each file of a change stands, for the operator: the password each
// file of the main family opens with.
QString passwordsOfChangedFiles(const QStringList &paths)
{
    const QString local = QFileInfo(databasePath(DbFile::MainLocal)).absoluteFilePath();
    QStringList told;
    for (const QString &path : paths) {
        const QString name = fileNameOfPath(path);
        const bool isLocal = QFileInfo(path).absoluteFilePath() == local;
        switch (destinationState(path)) {
        case DestinationState::Old:
            told << (isLocal ? QStringLiteral("%1 is its old file") : QStringLiteral("%1 opens with the old password"))
                        .arg(name);
            break;
        case DestinationState::New:
            told << (isLocal ? QStringLiteral("%1 is its new file") : QStringLiteral("%1 opens with the new password"))
                        .arg(name);
            break;
        case DestinationState::Missing:
            told << (isLocal ? QStringLiteral("%1 is missing: its old file is %2, its new file %3")
                             : QStringLiteral("%1 is missing: its old file %2 opens with the old password, its new "
                                              "file %3 with the new one"))
                        .arg(name, fileNameOfPath(asidePath(path)), fileNameOfPath(stagedPath(path)));
            break;
        }
    }
    return told.join(QStringLiteral("; "));
}

} // namespace

void notePasswordChangeFinishedAtStart(const InterruptedReplacement &set)
{
    const QStringList files = mainFamilyOf(set.destinations());
    const QString opening = fileNamesOf(files) + QLatin1Char(' ') + openOrOpens(files.size());
    // A set being undone was put back after a new file could not take its
    // place: what was left of it went now.
    noteSetFinishedAtStart(
        set, {.cut = set.wasUndoing ? QStringLiteral("a change of the log-in password was put back after a new file "
                                                     "could not take its place")
                                    : QStringLiteral("a change of the log-in password was cut short"),
              .filesState = passwordsOfChangedFiles(set.destinations()),
              .completed = QStringLiteral(" once its new files were ready, and is now complete: %1 with the new "
                                          "password.")
                               .arg(opening),
              .beforeReplaced = QStringLiteral(" before its files were replaced"),
              .undone = QStringLiteral(", and was undone: %1 with the old password.").arg(opening),
              .leftOver = QStringLiteral("the new files of that change are kept, a later start removes them: ")});
}

void noteCopiesOfEarlierPasswordChanges()
{
    const QDir programFolder(cc::settings::Settings::programFolder());
    QStringList found;
    QStringList unfinished;
    for (DbFile kind : {DbFile::Main, DbFile::Current, DbFile::MainLocal}) {
        const QFileInfo file(databasePath(kind));
        const QDir folder = file.absoluteDir();
        const QStringList copies = folder.entryList({file.fileName() + QStringLiteral(".keyback*"),
                                                     file.fileName() + QStringLiteral(".newkey"),
                                                     file.fileName() + QStringLiteral(".newkey-journal")},
                                                    QDir::Files, QDir::Name);
        const auto named = [&](const QString &copy) {
            return QDir::toNativeSeparators(programFolder.relativeFilePath(folder.filePath(copy)));
        };
        for (const QString &copy : copies) {
            found << named(copy);
            // The engine's journal beside a copy: the copy was cut while it was
            // being written, and reads as it was before only with its journal.
            if (copy.endsWith(QStringLiteral("-journal")))
                unfinished << QStringLiteral("%1 is unfinished, and %2 holds what undoes it")
                                  .arg(named(copy.chopped(8)), named(copy));
        }
    }
    if (found.isEmpty())
        return;
    const QString unfinishedText = unfinished.isEmpty()
        ? QString()
        : QStringLiteral("; ") + unfinished.join(QStringLiteral("; "))
            + QStringLiteral(": the change was cut while it wrote that copy, which opens, with the password it had "
                             "before, only beside its journal; keep the two together");
    noteMaintenance(QStringLiteral("kept beside the database files, what a change of the log-in password of an "
                                   "earlier version left: %1 (a .keyback file is a file as it was before that "
                                   "change, a .newkey file one with its new password%2); delete them once every "
                                   "file opens with the password it should.")
                        .arg(found.join(QStringLiteral(", ")), unfinishedText));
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
    cc::engine::Engine::instance().defaultWorkspace()->close();
    std::vector<ChangingFile> files;
    QStringList paths;
    for (DbFile kind : {DbFile::Main, DbFile::Current, DbFile::MainLocal}) {
        const QString path = databasePath(kind);
        if (!QFileInfo::exists(path))
            continue;
        ChangingFile &file = files.emplace_back();
        file.kind = kind;
        file.path = path;
        paths << path;
    }

    // Until the commit: any failure, or the end, undoes the change.
    QString step = fileNameOfPath(replacementJournalPath()); // the file being worked on, for the operator
    std::optional<FileSetReplacement> set;
    std::optional<PasswordChangeError> failed;
    QString failureText;
    try {
        set.emplace(ReplacementPurpose::PasswordChange, paths);
        for (ChangingFile &file : files) {
            step = fileNameOfPath(file.path);
            hold(file, oldLogin);
        }
        for (ChangingFile &file : files) {
            step = fileNameOfPath(file.path);
            makeNewFile(file, newLogin);
            verifyNewFile(file, newLogin);
        }
        closeHeld(files);
        step = fileNameOfPath(replacementJournalPath());
        changeStepBegins(QStringLiteral("Commit"));
    } catch (const std::exception &error) {
        closeHeld(files);
        if (set)
            set->abandon();
        const auto *dbError = dynamic_cast<const DbError *>(&error);
        const QString description = dbError ? dbError->description() : QString::fromLocal8Bit(error.what());
        if (refusedByTheEnd(error)) {
            // No failure: no box (there is none once the end has begun); the
            // refusal stays err::ProgramEnds on its way up.
            failed.emplace(step, cc::engine::err::ProgramEnds, description);
        } else {
            failureText = QStringLiteral("The log-in password was not changed: %1 could not be changed (%2). Every "
                                         "database file keeps its old password.")
                              .arg(step, description);
            failed.emplace(step, dbError ? dbError->number() : cc::engine::err::Generic, description);
        }
    }

    // The new files are ready: the set commits, and each takes its live
    // file's place, a rename, whatever the end; what a kill leaves is the next
    // start's to complete. A step that fails before the commit leaves every
    // file as it was; a file that cannot take its place puts the set back;
    // where even that fails, nothing may work on the files: the program ends,
    // and its next start completes the change.
    if (!failed) {
        const FileSetReplacement::Swap swap = set->swapIn([](const QString &destination) {
            cc::os::heldMomentComes(u"password change", heldStepSetting(),
                                    QStringLiteral("MoveIn ") + fileNameOfPath(destination));
        });
        const QString failedStep = swap.failedFile.isEmpty() ? step : fileNameOfPath(swap.failedFile);
        switch (swap.outcome) {
        case ReplacementOutcome::Replaced: break;
        case ReplacementOutcome::Unchanged: {
            const QString text = swap.failedFile.isEmpty()
                ? QStringLiteral("The log-in password was not changed: %1 could not be changed (%2). Every database "
                                 "file keeps its old password.")
                      .arg(failedStep, swap.error)
                : QStringLiteral("The log-in password was not changed: %1 could not take its place (%2). Every "
                                 "database file keeps its old password.")
                      .arg(failedStep, swap.error);
            if (cc::os::programEnding())
                noteMaintenance(text);
            else
                failureText = text;
            failed.emplace(failedStep, cc::engine::err::Generic, swap.error);
            break;
        }
        case ReplacementOutcome::Unfinished:
            noteMaintenance(QStringLiteral("the change of the log-in password could neither be completed nor "
                                           "undone: %1 (%2): %3. The program ends; its next start completes the "
                                           "change.")
                                .arg(swap.failedFile.isEmpty()
                                         ? QStringLiteral("its journal could not be stored")
                                         : QStringLiteral("%1 could not take its place").arg(failedStep),
                                     swap.error, passwordsOfChangedFiles(paths)));
            cc::os::endProgramOnFailure(kUnfinishedChangeExitCode);
            failed.emplace(failedStep, cc::engine::err::ProgramEnds, swap.error);
            break;
        }
    }
    if (failed) {
        // The box waits outside the handler: a coroutine cannot wait inside one.
        if (!failureText.isEmpty())
            co_await cc::ui::messageBox(failureText, cc::ui::Icon::Critical);
        throw *failed;
    }

    setLoginPassword(newLogin);
    cc::engine::Engine::instance().defaultWorkspace()->close();
    co_return fileNamesOfPaths(mainFamilyOf(paths));
}

} // namespace cc::db
