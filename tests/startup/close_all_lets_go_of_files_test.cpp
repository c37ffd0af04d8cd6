// The real server after "@@CloseAndRefreshAllDatabasesNow@@": the close-all
// rebuilds MainlocalZOTA by copy and compacts the current database, each
// putting a new file in the place of the one it closed. The server keeps a
// closed file open a while for its next open; the file it replaced and then
// removed must not be among those it holds (a removed file held open keeps its
// space on the disk), after one close-all or several.
#include "RunningServer.h"

#include "support/HeldFiles.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace close_all_lets_go_of_files_test {

using namespace cc::startup::test;

namespace {

const QByteArray kDemo = "[Unattended]\nMakeCalendar=1\n";
const QString kCloseAndRefresh = QStringLiteral("@@CloseAndRefreshAllDatabasesNow@@");
// What the server writes once the close-all has ended and the services are open again.
const QString kReopened = QStringLiteral("the databases are closed, compacted and open to the services again");

class CloseAllLetsGoOfFiles : public RunningServer {
protected:
    // Reads the server's standard error until it holds `line` `times` times.
    bool waitForLineTimes(const QString &line, int times)
    {
        return server->readErrorsUntil([&] { return server->errors.count(line) >= times; });
    }

    QString mainLocal() const { return QDir(folder()).filePath(QStringLiteral("MainlocalZOTA.ZCC")); }

    // Which file is at `path` (0 for none); looked at, not opened.
    static quint64 inodeOf(const QString &path)
    {
        struct stat info { };
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
    }

    QStringList removedFilesHeld() const { return cc::test::removedFilesHeldIn(server->process.processId(), folder()); }
};

} // namespace

TEST_F(CloseAllLetsGoOfFiles, NoFileTheServerHoldsIsARemovedOne)
{
    start(kDemo);
    ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
    cc::test::TestClient depot(ports.clientModule, serverVersionTag(), QStringLiteral("demolink"), server->working());
    ASSERT_TRUE(depot.isConnected());
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const quint64 before = inodeOf(mainLocal());
        depot.send(kCloseAndRefresh);
        ASSERT_TRUE(waitForLineTimes(kReopened, round)) << qPrintable(server->errors);
        // The close-all put a new MainlocalZOTA in place of the old one.
        EXPECT_NE(inodeOf(mainLocal()), before);
        EXPECT_EQ(removedFilesHeld(), QStringList());
    }
    EXPECT_EQ(answer(ports.userId, QStringLiteral("demolink"), QStringLiteral("@@TESTTCPIP@@demolink")),
              QStringLiteral("@@OK@@"));
    ASSERT_TRUE(stop());
}

} // namespace close_all_lets_go_of_files_test
