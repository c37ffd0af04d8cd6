// The real server as its own info-center on a fresh demo folder: its four
// ports listen within seconds, each service answers through its own table,
// the frame refusals come from the real process, and the client command
// "@@CloseAndRefreshAllDatabasesNow@@" compacts the files and brings the
// services back.
#include "RunningServer.h"

#include "useridsvc/UserIdServiceFixture.h"

#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/FreePages.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

namespace own_info_center_test {

using namespace cc::startup::test;

namespace {

const QByteArray kDemo = "MakeCalendar=1\nRefreshSeconds=1\n[Net]\nGiveUpSeconds="
    + QByteArray::number(cc::test::giveUpSeconds(3)) + "\n[Server]\nHoldSeconds=3\n";

class OwnInfoCenter : public RunningServer {
protected:
    QString currentDatabase() const { return QDir(folder()).filePath(QStringLiteral("SvrCC/SvrSumCC.ZCC")); }

    // Only while no server runs: the server holds the file.
    std::shared_ptr<cc::engine::Database> openCurrent()
    {
        EXPECT_FALSE(server && server->running()) << "the current database is opened while the server runs";
        cc::settings::Settings::open(folder());
        const cc::dataguard::PasswordPieces &pieces = cc::dataguard::buildPasswordPieces();
        return cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            currentDatabase(), false, false, QStringLiteral(";pwd=demo") + pieces.CurrentMidPart + QStringLiteral("demo"));
    }

    int rowsOf(const QString &table)
    {
        auto db = openCurrent();
        auto rows = db->openRecordset(table);
        const int count = rows->recordCount();
        rows->close();
        db->close();
        return count;
    }

    QByteArray saltOf(const QString &path) const
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.read(16);
    }
};

} // namespace

// With one request of a connection at a time, the main window's log-in with
// its own info-center ends (the module map it is sent row by row is
// acknowledged row by row) and every service listens. Before, the map's first
// row waited for an acknowledgement the limit kept unread, the link was given
// up and the services never listened.
TEST_F(OwnInfoCenter, WithOneRequestAtATimeTheLogInWithItselfEndsAndEveryServiceListens)
{
    start("[Unattended]\n" + kDemo + "[Net]\nMaxPendingReplies=1\n", QStringLiteral("demolink"));
    ASSERT_TRUE(listens({ports.masterCalendar, ports.userId, ports.transaction, ports.clientModule}))
        << qPrintable(server->errors);
    EXPECT_FALSE(server->errors.contains(QStringLiteral("given up"))) << qPrintable(server->errors);
    EXPECT_EQ(answer(ports.userId, QStringLiteral("demolink"), QStringLiteral("@@TESTTCPIP@@demolink")),
              QStringLiteral("@@OK@@"));
}

TEST_F(OwnInfoCenter, AFreshDemoFolderListensOnAllFourPortsAndEachServiceAnswers)
{
    start("[Unattended]\n" + kDemo, QStringLiteral("demolink"));
    ASSERT_TRUE(listens({ports.masterCalendar, ports.userId, ports.transaction, ports.clientModule}));
    EXPECT_TRUE(server->waitForError(QStringLiteral("the services listen on ports"))) << qPrintable(server->errors);

    // One exchange with each service, through its own table.
    EXPECT_EQ(answer(ports.userId, QStringLiteral("demolink"), QStringLiteral("@@TESTTCPIP@@demolink")),
              QStringLiteral("@@OK@@"));
    EXPECT_EQ(answer(ports.clientModule, QStringLiteral("demolink"), QStringLiteral("@@FindMovingControl@@D1")),
              QStringLiteral("@@MovingNotFound@@"));
    EXPECT_EQ(answer(ports.userId, QStringLiteral("demolink"), QStringLiteral("@@TEST@@")).left(16),
              QStringLiteral("@@FileDateTime@@"));

    // The refusals of the frame layer.
    const auto wrongVersion = ask(ports.userId, QStringLiteral("demolink"), QStringLiteral("@@TESTTCPIP@@demolink"),
                                  cc::net::makeVersionTag(u"ABC"));
    ASSERT_TRUE(wrongVersion.has_value());
    EXPECT_TRUE(wrongVersion->refusal);
    EXPECT_EQ(wrongVersion->text, QStringLiteral("Wrong Version !"));
    const auto wrongPassword = ask(ports.clientModule, QStringLiteral("nope"), QStringLiteral("@@FindMovingControl@@"));
    ASSERT_TRUE(wrongPassword.has_value());
    EXPECT_TRUE(wrongPassword->refusal);
    EXPECT_EQ(wrongPassword->text, QStringLiteral("Invalid Password !"));
    // The transaction service takes module 1's link password, which this
    // installation's module map has not got: nobody gets in.
    const auto noLink1 = ask(ports.transaction, QString(), QStringLiteral("@@TestDateFile@@"));
    ASSERT_TRUE(noLink1.has_value());
    EXPECT_EQ(noLink1->text, QStringLiteral("Invalid Password !"));
    EXPECT_TRUE(server->running());
}

// 1 January 2027 lies in week 53 of 2026: the calendar a fresh folder makes
// on that day holds that week, and its first start serves at once. Before,
// the calendar made was that of 2027 and 2028, no week held the day and the
// log-in with itself was answered "Please inform Your INFO-CENTER ..." at
// every refresh.
TEST_F(OwnInfoCenter, AFreshFolderFirstStartedOnNewYearsDayServesAtOnce)
{
    start("[Unattended]\n" + kDemo + "[Test]\nToday=2027-01-01\n");
    ASSERT_TRUE(server->waitForError(QStringLiteral("the services listen on ports"))) << qPrintable(server->errors);
    ASSERT_TRUE(listens({ports.masterCalendar, ports.userId, ports.transaction, ports.clientModule}));
    EXPECT_FALSE(server->errors.contains(QStringLiteral("Please inform Your INFO-CENTER"))) << qPrintable(server->errors);

    // The services work on that day: an account added now carries it as its
    // last update (the clock runs on from there, into 2 January just before
    // midnight).
    cc::test::TestClient client = clientOn(ports.userId, QStringLiteral("demolink"));
    EXPECT_EQ(cc::useridsvc::test::ask(client, cc::useridsvc::test::addUserText({.userId = u"ann"_qs})),
              QStringLiteral("@@AddUserIDIsDone@@"));
    const std::vector<QString> listed = cc::useridsvc::test::listUsers(client);
    ASSERT_EQ(listed.size(), 2u);
    // "@@SendingUserIDInfo@@" and the fields before LastUpdate take 201 characters.
    const QString lastUpdate = listed.front().mid(201, 20).trimmed();
    EXPECT_TRUE(lastUpdate == u"01 Jan 2027"_qs || lastUpdate == u"02 Jan 2027"_qs) << qPrintable(lastUpdate);
}

TEST_F(OwnInfoCenter, APortHeldAtTheStartIsTriedAgainAndTheServicesThenSayTheyListen)
{
    const QString listeningLine = QStringLiteral("the services listen on ports %1 (user-ID)").arg(ports.userId);
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::Any, ports.transaction));
    start("[Unattended]\n" + kDemo);
    ASSERT_TRUE(server->waitForError(QStringLiteral("a port of the services cannot be taken")))
        << qPrintable(server->errors);
    ASSERT_TRUE(listens({ports.userId}));
    EXPECT_TRUE(noneListens({ports.clientModule}));  // skipped after the transaction port
    server->readErrorsFor(1500);                     // a timed retry or more, still in vain
    EXPECT_FALSE(server->errors.contains(listeningLine)) << qPrintable(server->errors);

    holder.close();
    ASSERT_TRUE(server->waitForError(listeningLine)) << qPrintable(server->errors);
    EXPECT_TRUE(listens(servicePorts()));
    EXPECT_EQ(answer(ports.clientModule, QStringLiteral("demolink"), QStringLiteral("@@FindMovingControl@@D1")),
              QStringLiteral("@@MovingNotFound@@"));
}

TEST_F(OwnInfoCenter, CloseAndRefreshCompactsTheFilesKeepsTheirRowsAndListensAgain)
{
    // A first run makes the demo folder; the rows are written while no server runs.
    start("[Unattended]\n" + kDemo);
    ASSERT_TRUE(listens(servicePorts()));
    ASSERT_TRUE(stop());

    // Rows that stay and rows deleted, so that the compaction has space to give back.
    {
        auto db = openCurrent();
        db->execute(QStringLiteral("CREATE TABLE Kept (Code Text(200))"));
        for (int i = 0; i < 300; ++i)
            db->execute(QStringLiteral("INSERT INTO Kept (Code) VALUES ('%1')").arg(QString(200, QLatin1Char('a' + i % 3))));
        db->execute(QStringLiteral("DELETE FROM Kept WHERE Code NOT LIKE 'a*'"));
        db->close();
    }
    const QString year = QStringLiteral("Year") + QString::number(QDate::currentDate().year());
    const int yearRows = rowsOf(year);
    cc::engine::Engine::instance().closeAll();
    const qint64 sizeBefore = QFileInfo(currentDatabase()).size();
    const QByteArray saltBefore = saltOf(currentDatabase());

    start("[Unattended]\n" + kDemo);
    ASSERT_TRUE(listens(servicePorts()));
    cc::test::TestClient depot(ports.clientModule, serverVersionTag(), QStringLiteral("demolink"), server->working());
    depot.send(QStringLiteral("@@CloseAndRefreshAllDatabasesNow@@"));
    ASSERT_TRUE(server->waitForError(QStringLiteral("open to the services again")));
    ASSERT_TRUE(listens({ports.masterCalendar, ports.userId, ports.transaction, ports.clientModule}));

    // The server made the file in incremental mode: its free pages went back in place.
    EXPECT_EQ(saltOf(currentDatabase()), saltBefore);
    EXPECT_LT(QFileInfo(currentDatabase()).size(), sizeBefore);
    EXPECT_TRUE(server->errors.contains(QStringLiteral("free pages given back in place"))) << qPrintable(server->errors);
    EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath(QStringLiteral("SvrCC/$$$SvrSumCC.ZCC"))));
    EXPECT_TRUE(depot.isConnected());
    EXPECT_EQ(answer(ports.userId, QStringLiteral("demolink"), QStringLiteral("@@TESTTCPIP@@demolink")),
              QStringLiteral("@@OK@@"));
    EXPECT_TRUE(server->running());

    // The compacted file keeps its rows, opens with the same password and has no free page left.
    ASSERT_TRUE(stop());
    EXPECT_EQ(rowsOf(QStringLiteral("Kept")), 100);
    EXPECT_EQ(rowsOf(year), yearRows);
    auto db = openCurrent();
    EXPECT_EQ(cc::engine::fileSpaceOf(cc::engine::FileConnection::find(currentDatabase())->db()).freePages, 0);
    db->close();
}

TEST_F(OwnInfoCenter, FollowUpsAndBrokenFramesAreAnswered)
{
    start("[Unattended]\n" + kDemo, QStringLiteral("demolink"));
    ASSERT_TRUE(listens({ports.clientModule, ports.userId}));

    // A follow-up repeats the connection's last reply within the reply loop's
    // time: the save's own answer (a member that is not there is not placed).
    cc::test::TestClient client(ports.clientModule, serverVersionTag(), QStringLiteral("demolink"), server->working());
    client.send(QStringLiteral("@@SaveManPowerHierarchy@@$Organize$"));
    const QString first = client.readText();
    EXPECT_EQ(first, QStringLiteral("@@SaveManPowerHierarchyIsNotDone@@"));
    client.send(QStringLiteral("@@SaveManPowerHierarchy-FoUp@@"));
    EXPECT_EQ(client.readText(700), first);

    // Ten characters that are no header: an empty message, refused.
    cc::test::TestClient garbage(ports.userId, serverVersionTag(), QStringLiteral("demolink"), server->working());
    garbage.sendRaw("ABCDEFGHIJ");
    const auto refused = garbage.read();
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->refusal);
    EXPECT_EQ(refused->text, QStringLiteral("Wrong Version !"));

    // A frame given up half-way, then sent whole again: answered normally.
    cc::test::TestClient resending(ports.userId, serverVersionTag(), QStringLiteral("demolink"), server->working());
    const QByteArray frame = resending.requestFrame(QStringLiteral("@@TESTTCPIP@@demolink"));
    resending.sendRaw(frame.left(frame.size() / 2));
    ASSERT_TRUE(resending.serverHasRead()) << "the half frame was not read";
    resending.sendRaw(frame);
    EXPECT_EQ(resending.readText(), QStringLiteral("@@OK@@"));
    EXPECT_TRUE(resending.quietFor(300));
    EXPECT_TRUE(server->running());
}

} // namespace own_info_center_test
