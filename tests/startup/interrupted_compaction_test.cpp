// The real server interrupted while "@@CloseAndRefreshAllDatabasesNow@@"
// compacts its current database: SIGTERM ends it within seconds with exit
// code 0 and the compaction stopped; SIGKILL ends it at once. Either way the
// file opens whole afterwards, with every row.
#include "RunningServer.h"

#include "FilesWhileStopped.h"

#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/FreePages.h"
#include "platform/engine/Statement.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"

#include <QElapsedTimer>

#include <csignal>

namespace interrupted_compaction_test {

using namespace cc::startup::test;

namespace {

const QByteArray kDemo = "[Unattended]\nMakeCalendar=1\n";
const QString kCompacting = QStringLiteral("compacting SvrCC/SvrSumCC.ZCC");

// What the current database holds, read while no server runs.
struct FileState {
    QString integrity;
    qint64 spareRows = 0;
    cc::engine::FileSpace space;
};

class InterruptedCompaction : public RunningServer {
protected:
    QString currentDatabase() const { return QDir(folder()).filePath(QStringLiteral("SvrCC/SvrSumCC.ZCC")); }

    // Runs `work` on the current database's own handle, while no server runs.
    void onCurrent(const std::function<void(sqlite3 *)> &work)
    {
        ASSERT_FALSE(server && server->running()) << "the current database is opened while the server runs";
        onFileOfFolder(folder(), currentDatabase(), demoMainPassword(),
                       [&](cc::engine::Database &, sqlite3 *db) { work(db); });
    }

    FileState stateOfCurrent()
    {
        FileState state;
        onCurrent([&](sqlite3 *db) {
            state.integrity = cc::engine::scalarSql(db, QStringLiteral("PRAGMA integrity_check")).toString();
            state.spareRows = cc::engine::scalarSql(db, QStringLiteral("SELECT count(*) FROM Spare")).toLongLong();
            state.space = cc::engine::fileSpaceOf(db);
        });
        return state;
    }

    // The client command on a connection of its own, and the line the
    // compaction of the current database writes as it begins.
    void startCompaction()
    {
        start(kDemo);
        ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
        cc::test::TestClient depot(ports.clientModule, serverVersionTag(), QStringLiteral("demolink"),
                                   server->working());
        depot.send(QStringLiteral("@@CloseAndRefreshAllDatabasesNow@@"));
        ASSERT_TRUE(server->waitForError(kCompacting)) << qPrintable(server->errors);
    }
};

} // namespace

TEST_F(InterruptedCompaction, LeavesTheFileWholeAfterSigtermOrSigkill)
{
    // A first run makes the demo folder; then about 10,000 free pages spread
    // over the file, each of which the compaction moves (half a second).
    start(kDemo);
    ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
    ASSERT_TRUE(stop());
    onCurrent([](sqlite3 *db) {
        cc::engine::execSql(db, QStringLiteral("CREATE TABLE Spare (Body TEXT)"));
        cc::engine::execSql(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                               "WHERE i < 20000) INSERT INTO Spare SELECT hex(randomblob(400)) FROM n"));
        cc::engine::execSql(db, QStringLiteral("DELETE FROM Spare WHERE rowid % 2 = 0"));
    });
    const FileState before = stateOfCurrent();
    ASSERT_EQ(before.space.mode, cc::engine::FreePageMode::Incremental);
    ASSERT_GT(before.space.freePages, 9000);

    // SIGTERM: the compaction stops and the program ends at once.
    ASSERT_NO_FATAL_FAILURE(startCompaction());
    QElapsedTimer clock;
    clock.start();
    server->signal(SIGTERM);
    ASSERT_TRUE(server->finishes()) << qPrintable(server->errors);
    EXPECT_LT(clock.elapsed(), cc::test::serverWait(5000));
    EXPECT_EQ(server->process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server->process.exitCode(), 0);
    EXPECT_TRUE(server->errors.contains(QStringLiteral("SvrSumCC.ZCC: stopped after"))) << qPrintable(server->errors);
    EXPECT_TRUE(server->errors.contains(QStringLiteral("(the program ends)"))) << qPrintable(server->errors);
    const FileState afterTerm = stateOfCurrent();
    EXPECT_EQ(afterTerm.integrity, QStringLiteral("ok"));
    EXPECT_EQ(afterTerm.spareRows, before.spareRows);
    EXPECT_GT(afterTerm.space.freePages, 0);
    EXPECT_FALSE(QFileInfo::exists(currentDatabase() + QStringLiteral("-journal")));

    // SIGKILL in the middle of a step: the file's journal plays it back at the next open.
    ASSERT_NO_FATAL_FAILURE(startCompaction());
    QThread::msleep(100);
    server->process.kill();
    ASSERT_TRUE(server->finishes());
    const FileState afterKill = stateOfCurrent();
    EXPECT_EQ(afterKill.integrity, QStringLiteral("ok"));
    EXPECT_EQ(afterKill.spareRows, before.spareRows);
    EXPECT_LE(afterKill.space.freePages, afterTerm.space.freePages);
}

} // namespace interrupted_compaction_test
