// The real server's whole-file jobs when the system refuses a step: the
// rebuild of MainlocalZOTA and the compaction of the current database at
// "@@CloseAndRefreshAllDatabasesNow@@", and the conversion of a current
// database of the older storage format at the start ([Test] FailFileSteps
// makes a step fail as the system would; once, an immutable program folder).
//
// The fresh file cannot take its place: it is put back, the close-all's end
// names what failed (never "closed, compacted and open ... again"), the
// server serves on and what it writes stays; a second close-all and a restart
// find every row of every file.
//
// The put-back fails too: the program ends at once with exit code 1 and a
// line that says how the file stands; the next start completes the job and
// serves, every row there, nothing of the job left beside the files.
#include "RunningServer.h"

#include "FilesWhileStopped.h"

#include "support/AccountRequests.h"

#include "db/PasswordFamilies.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/FreePages.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Statement.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"
#include "support/UnwritableFolder.h"

#include <QDir>
#include <QMap>

namespace whole_file_job_failures_test {

using namespace cc::startup::test;

namespace {

const QByteArray kDemo = "[Unattended]\nMakeCalendar=1\nLoginBypass=1\n";
// The data guard reports the current database in the older format.
const QByteArray kOlderFormat = "[DataGuard]\nFormatCodeOf\\SVRSUMCC.ZCC=35\n";
const QString kLink = QStringLiteral("demolink");
const QString kCloseAndRefresh = QStringLiteral("@@CloseAndRefreshAllDatabasesNow@@");
const QString kReopened = QStringLiteral("the databases are closed, compacted and open to the services again");
const QString kNotAllDone
    = QStringLiteral("the databases are closed and open to the services again, and not all was done: ");
const QString kServes = QStringLiteral("ccserver: the services listen");

QByteArray failing(const char *steps)
{
    return QByteArray("[Test]\nFailFileSteps=") + steps + '\n';
}

// Every table of every database file and its rows, file by file.
using FileRows = QMap<QString, QMap<QString, qint64>>;

class WholeFileJobFailures : public RunningServer {
protected:
    QString currentDatabase() const { return QDir(folder()).filePath(QStringLiteral("SvrCC/SvrSumCC.ZCC")); }
    static QString mainFilePassword() { return demoMainPassword(); }
    static QString olderMainPassword()
    {
        return cc::db::mainPasswordWith(QStringLiteral("demo"), cc::dataguard::buildPasswordPieces().oldFormatMainPiece);
    }

    // The demo folder made by a first run and loaded by a second one, as every
    // later start finds it, with a table of rows added to the local file, so
    // that its rebuild copies something of its own.
    void makeTheFolder()
    {
        for (int run = 0; run < 2; ++run) {
            start(kDemo);
            ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
            ASSERT_TRUE(stop());
        }
        cc::settings::Settings::open(folder());
        onFile(QDir(folder()).filePath(QStringLiteral("MainlocalZOTA.ZCC")),
               cc::dataguard::buildPasswordPieces().LocalFilePassword, [](cc::engine::Database &db, sqlite3 *) {
                   db.execute(QStringLiteral("CREATE TABLE Kept (Code Text(20), Qty Long)"));
                   for (int i = 0; i < 50; ++i)
                       db.execute(QStringLiteral("INSERT INTO Kept (Code, Qty) VALUES (?, ?)"),
                                  {QStringLiteral("K%1").arg(i), i});
               });
    }

    // Runs `work` on a file opened with `password`, while no server runs.
    void onFile(const QString &path, const QString &password,
                const std::function<void(cc::engine::Database &, sqlite3 *)> &work)
    {
        ASSERT_FALSE(server && server->running()) << "a database file is opened while the server runs";
        onFileOfFolder(folder(), path, password, work);
    }

    // The rows of every database file of the folder (the main or the local
    // password, or the older one of `olderCurrent`), read while no server
    // runs; a file that opens with none is named with no tables.
    FileRows rowsOfEveryFile(bool olderCurrent = false)
    {
        EXPECT_FALSE(server && server->running()) << "the files are read while the server runs";
        cc::settings::Settings::open(folder());
        QStringList passwords{mainFilePassword(), cc::dataguard::buildPasswordPieces().LocalFilePassword};
        if (olderCurrent)
            passwords.prepend(olderMainPassword());
        FileRows rows;
        for (const QString &sub : {QString(), QStringLiteral("SvrCC")}) {
            const QDir dir(QDir(folder()).filePath(sub));
            for (const QString &name : dir.entryList({QStringLiteral("*.ZCC")}, QDir::Files)) {
                const QString path = dir.filePath(name);
                QMap<QString, qint64> &tables = rows[QDir(folder()).relativeFilePath(path)];
                for (const QString &password : passwords) {
                    try {
                        auto db = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
                            path, false, true, QStringLiteral(";pwd=") + password);
                        for (const QString &table : db->tableNames())
                            tables[table] = db->openRecordset(table)->recordCount();
                        db->close();
                        break;
                    } catch (const cc::engine::DbError &) {
                    }
                }
            }
        }
        cc::engine::Engine::instance().closeAll();
        return rows;
    }

    // What a job may leave beside the files: working, staged and aside copies,
    // and the journal of a set.
    QStringList leftBeside() const
    {
        QStringList found;
        for (const QString &sub : {QString(), QStringLiteral("SvrCC")}) {
            for (const QString &name : QDir(QDir(folder()).filePath(sub)).entryList(QDir::Files | QDir::Hidden)) {
                if (name.contains(QLatin1Char('$')))
                    found << name;
            }
        }
        return found;
    }

    // The current database in the engine's plain mode with many free pages:
    // its compaction copies it into a new file that takes its place.
    void makeTheCurrentDatabaseCopiedByItsCompaction()
    {
        onFile(currentDatabase(), mainFilePassword(), [](cc::engine::Database &, sqlite3 *db) {
            cc::engine::execSql(db, QStringLiteral("PRAGMA auto_vacuum = NONE"));
            cc::engine::execSql(db, QStringLiteral("VACUUM"));
            cc::engine::execSql(db, QStringLiteral("CREATE TABLE Spare (Body TEXT)"));
            cc::engine::execSql(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                   "WHERE i < 2000) INSERT INTO Spare SELECT hex(randomblob(400)) "
                                                   "FROM n"));
            cc::engine::execSql(db, QStringLiteral("DELETE FROM Spare WHERE rowid % 2 = 0"));
            const cc::engine::FileSpace space = cc::engine::fileSpaceOf(db);
            ASSERT_EQ(space.mode, cc::engine::FreePageMode::Plain);
            ASSERT_GT(space.freePages, 200);
        });
    }

    // The current database keyed as a file of the older storage format.
    void makeTheCurrentDatabaseOlder()
    {
        onFile(currentDatabase(), mainFilePassword(),
               [](cc::engine::Database &db, sqlite3 *) { db.changePassword(mainFilePassword(), olderMainPassword()); });
    }

    // Reads the server's standard error until it holds `line` `times` times.
    bool saysTimes(const QString &line, int times)
    {
        return server->readErrorsUntil([&] { return server->errors.count(line) >= times; });
    }

    // "@@CloseAndRefreshAllDatabasesNow@@" from a client of its own.
    void closeAndRefresh()
    {
        cc::test::TestClient depot = clientOn(ports.clientModule, kLink);
        ASSERT_TRUE(depot.isConnected());
        depot.send(kCloseAndRefresh);
    }

    // Starts the server with `settings` and asks for a close-all whose
    // `failedStep` fails and is put back, twice: each time the end names it,
    // and the server serves on; an account added after them is stored.
    void closeAllTwiceWithAStepPutBack(const QByteArray &settings, const QString &notDone)
    {
        start(kDemo + settings);
        ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_NO_FATAL_FAILURE(closeAndRefresh());
            ASSERT_TRUE(saysTimes(kNotAllDone, round)) << qPrintable(server->errors);
            ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
        }
        EXPECT_EQ(server->errors.count(notDone), 4) << qPrintable(server->errors); // its line and the end's, twice
        EXPECT_FALSE(server->errors.contains(kReopened)) << qPrintable(server->errors);
        EXPECT_EQ(answer(ports.userId, kLink, cc::test::addUserRequest(QStringLiteral("AFTER"))), QStringLiteral("@@AddUserIDIsDone@@"));
        ASSERT_TRUE(stop());
        EXPECT_EQ(server->process.exitCode(), 0);
        EXPECT_EQ(leftBeside(), QStringList());
    }

    // Starts the server with `settings`, whose job's move-in and put-back both
    // fail: the program ends with exit code 1 and `unfinished`, its line on
    // how the file stands. The next start completes the job, says
    // `completed`, and serves.
    void jobPutBackFails(const QByteArray &settings, bool byCloseAll, const QString &unfinished,
                         const QString &completed, const QByteArray &nextSettings = {})
    {
        start(kDemo + settings);
        if (byCloseAll) {
            ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
            ASSERT_NO_FATAL_FAILURE(closeAndRefresh());
        }
        ASSERT_TRUE(server->finishes()) << qPrintable(server->errors);
        EXPECT_EQ(server->process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(server->process.exitCode(), 1) << qPrintable(server->errors);
        EXPECT_TRUE(server->errors.contains(unfinished)) << qPrintable(server->errors);
        EXPECT_FALSE(server->errors.contains(kReopened)) << qPrintable(server->errors);
        EXPECT_FALSE(server->errors.contains(QStringLiteral("delete"), Qt::CaseInsensitive))
            << qPrintable(server->errors);
        EXPECT_TRUE(leftBeside().contains(QStringLiteral("$replace$.lst"))) << qPrintable(leftBeside().join(u' '));

        start(kDemo + nextSettings);
        ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
        EXPECT_TRUE(server->errors.contains(completed)) << qPrintable(server->errors);
        EXPECT_FALSE(server->errors.contains(QStringLiteral("Make SERVER"))) << qPrintable(server->errors);
        ASSERT_TRUE(stop());
        EXPECT_EQ(leftBeside(), QStringList());
    }
};

QString describe(const FileRows &rows)
{
    QStringList lines;
    for (auto file = rows.cbegin(); file != rows.cend(); ++file) {
        QStringList tables;
        for (auto table = file->cbegin(); table != file->cend(); ++table)
            tables << QStringLiteral("%1=%2").arg(table.key()).arg(table.value());
        lines << file.key() + QStringLiteral(": ") + tables.join(u' ');
    }
    return lines.join(u'\n');
}

// Every row of `after` that `before` had, and the account added since in the
// user table.
void expectEveryRowKept(const FileRows &before, FileRows after, bool accountAdded)
{
    const QString users = QStringLiteral("CCUsersFileZCC");
    if (accountAdded) {
        QMap<QString, qint64> &current = after[QStringLiteral("SvrCC/SvrSumCC.ZCC")];
        EXPECT_EQ(current.value(users), before.value(QStringLiteral("SvrCC/SvrSumCC.ZCC")).value(users) + 1);
        if (--current[users] == 0)
            current.remove(users);
    }
    EXPECT_EQ(after, before) << qPrintable(describe(after)) << "\nbefore:\n" << qPrintable(describe(before));
}

} // namespace

TEST_F(WholeFileJobFailures, ARebuildThatCannotTakeItsPlaceKeepsEveryRow)
{
    ASSERT_NO_FATAL_FAILURE(makeTheFolder());
    const FileRows before = rowsOfEveryFile();
    ASSERT_EQ(before.value(QStringLiteral("MainlocalZOTA.ZCC")).value(QStringLiteral("Kept")), 50);

    const QString notRebuilt = QStringLiteral("MainlocalZOTA.ZCC is not rebuilt: move in ");
    ASSERT_NO_FATAL_FAILURE(closeAllTwiceWithAStepPutBack(failing("MoveIn MainlocalZOTA$.ZCC"), notRebuilt));
    start(kDemo);
    ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
    ASSERT_TRUE(stop());
    expectEveryRowKept(before, rowsOfEveryFile(), true);

    ASSERT_NO_FATAL_FAILURE(jobPutBackFails(
        failing("MoveIn MainlocalZOTA$.ZCC, PutBack MainlocalZOTA.ZCC.old$"), true,
        QStringLiteral("the rebuild of MainlocalZOTA.ZCC could neither be completed nor undone (move in "),
        QStringLiteral("a rebuild of MainlocalZOTA.ZCC was cut short once its new file was ready, and is now "
                       "complete: MainlocalZOTA.ZCC is its new file.")));
    expectEveryRowKept(before, rowsOfEveryFile(), true);
}

TEST_F(WholeFileJobFailures, ACompactedCopyThatCannotTakeItsPlaceKeepsEveryRow)
{
    ASSERT_NO_FATAL_FAILURE(makeTheFolder());
    ASSERT_NO_FATAL_FAILURE(makeTheCurrentDatabaseCopiedByItsCompaction());
    const FileRows before = rowsOfEveryFile();

    const QString notCompacted = QStringLiteral("SvrSumCC.ZCC is not compacted: move in ");
    ASSERT_NO_FATAL_FAILURE(closeAllTwiceWithAStepPutBack(failing("MoveIn $$$SvrSumCC.ZCC"), notCompacted));
    expectEveryRowKept(before, rowsOfEveryFile(), true);

    ASSERT_NO_FATAL_FAILURE(jobPutBackFails(
        failing("MoveIn $$$SvrSumCC.ZCC, PutBack SvrSumCC.ZCC.old$"), true,
        QStringLiteral("the compaction of SvrCC/SvrSumCC.ZCC could neither be completed nor undone (move in "),
        QStringLiteral("a compaction of SvrCC/SvrSumCC.ZCC was cut short once its new file was ready, and is now "
                       "complete: SvrCC/SvrSumCC.ZCC is its new file.")));
    expectEveryRowKept(before, rowsOfEveryFile(), true);
    // The copy that took the file's place gives its free pages back in place from now on.
    onFile(currentDatabase(), mainFilePassword(), [](cc::engine::Database &, sqlite3 *db) {
        EXPECT_EQ(cc::engine::fileSpaceOf(db).mode, cc::engine::FreePageMode::Incremental);
    });
}

TEST_F(WholeFileJobFailures, AConvertedFileThatCannotTakeItsPlaceKeepsEveryRow)
{
    ASSERT_NO_FATAL_FAILURE(makeTheFolder());
    const FileRows before = rowsOfEveryFile();
    ASSERT_NO_FATAL_FAILURE(makeTheCurrentDatabaseOlder());

    // Put back: the file stays in the older format with every row, and the
    // next start converts it.
    start(kDemo + kOlderFormat + failing("MoveIn SvrSumCC.ZC$"));
    ASSERT_TRUE(server->readErrorsUntil([&] {
        return server->errors.contains(QStringLiteral("is not converted: move in "));
    })) << qPrintable(server->errors);
    server->process.terminate();
    ASSERT_TRUE(server->finishes()) << qPrintable(server->errors);
    EXPECT_EQ(leftBeside(), QStringList());
    EXPECT_EQ(rowsOfEveryFile(true), before);

    ASSERT_NO_FATAL_FAILURE(jobPutBackFails(
        kOlderFormat + failing("MoveIn SvrSumCC.ZC$, PutBack SvrSumCC.ZCC.old$"), false,
        QStringLiteral("the conversion to the current storage format of SvrCC/SvrSumCC.ZCC could neither be "
                       "completed nor undone (move in "),
        QStringLiteral("a conversion to the current storage format of SvrCC/SvrSumCC.ZCC was cut short once its new "
                       "file was ready, and is now complete: SvrCC/SvrSumCC.ZCC is its new file."),
        kOlderFormat));
    EXPECT_TRUE(server->errors.contains(QStringLiteral("SvrCC/SvrSumCC.ZCC opens in the current storage format")))
        << qPrintable(server->errors);
    expectEveryRowKept(before, rowsOfEveryFile(), false);
}

// The program folder made immutable while the server serves, as a disk the
// system remounts read-only: the rebuild cannot begin its set, says why, and
// changes nothing; once the folder is writable again the next close-all
// rebuilds, and every row is there after a restart.
TEST_F(WholeFileJobFailures, AnUnwritableFolderStopsTheRebuildBeforeItChangesAnything)
{
    ASSERT_NO_FATAL_FAILURE(makeTheFolder());
    const FileRows before = rowsOfEveryFile();
    start(kDemo);
    ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
    {
        cc::test::UnwritableFolder unwritable(folder());
        if (!unwritable.made()) {
            ASSERT_TRUE(stop());
            GTEST_SKIP() << "chattr cannot make a folder immutable here";
        }
        ASSERT_NO_FATAL_FAILURE(closeAndRefresh());
        ASSERT_TRUE(saysTimes(kNotAllDone, 1)) << qPrintable(server->errors);
        ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
    }
    EXPECT_TRUE(server->errors.contains(QStringLiteral("MainlocalZOTA.ZCC is not rebuilt: cannot write ")))
        << qPrintable(server->errors);
    EXPECT_TRUE(server->errors.contains(QStringLiteral("(EPERM)"))) << qPrintable(server->errors);
    ASSERT_NO_FATAL_FAILURE(closeAndRefresh());
    ASSERT_TRUE(saysTimes(kReopened, 1)) << qPrintable(server->errors);
    ASSERT_TRUE(stop());
    EXPECT_EQ(leftBeside(), QStringList());
    expectEveryRowKept(before, rowsOfEveryFile(), false);
}

} // namespace whole_file_job_failures_test
