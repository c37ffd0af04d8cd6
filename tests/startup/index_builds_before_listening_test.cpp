// A year's history file without this server's own indexes (an earlier
// version's year copied into the data folder) put in place while the real
// server runs: "@@CloseAndRefreshAllDatabasesNow@@" and the log-in after it
// build no index longer than the hold while the services listen, so a user-ID
// request is answered within the hold; the file is left to the next start,
// which builds the indexes before the services listen and says so on
// standard error, one line for each index with its file, table and time.
#include "RunningServer.h"

#include "calendar/modulemap/ModuleMap.h"
#include "db/PasswordFamilies.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/Statement.h"
#include "platform/engine/TableDef.h"
#include "platform/engine/Workspace.h"
#include "schema/Layouts.h"
#include "support/FakeInfoCenter.h"
#include "support/TextPrinters.h"

#include <QTemporaryDir>

namespace index_builds_before_listening_test {

using namespace cc::startup::test;

namespace {

const QString kLink = QStringLiteral("demolink");
// The hold of the test's server: a request waits at most this long.
constexpr int kHoldMs = cc::test::serverWait(500);
// The rows of the year's sales record card: building the server's own
// indexes over them takes seconds, several times the hold, so that the
// close-all's half of the hold builds the first one only in part.
constexpr int kRows = 400000;

QString padded(const QString &text)
{
    return text.leftJustified(20, QLatin1Char(' '));
}

class IndexBuildsBeforeListening : public RunningServer {
protected:
    void SetUp() override
    {
        fake = std::make_unique<cc::test::FakeInfoCenter>(serverVersionTag());
        std::vector<cc::calendar::ConnectionMapRow> map = cc::calendar::newConnectionMapRows();
        map[4] = {QStringLiteral("10.0.0.4"), kLink, 4};
        fake->setScripts({fake->standardCalendarExchange(QDate::currentDate(), map, {})});
    }

    void startServer()
    {
        start("[InfoCenter]\nPort=" + QByteArray::number(fake->port()) + "\nLoginMilliseconds=1000\n[Server]\n"
                  + "HoldSeconds=" + QByteArray::number(double(kHoldMs) / 1000) + "\n",
              kLink);
        ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
    }

    QString historyPath(const QString &year) const
    {
        return QDir(folder()).filePath(QStringLiteral("SvrCC/SvTrnCC%1.ZCC").arg(year));
    }

    static const cc::schema::TableLayout &card() { return cc::schema::salesRecordCardLayout(); }
    static QString tableName(const QString &year)
    {
        return QLatin1String(card().baseName) + year + QStringLiteral("ZCC");
    }
    static QStringList ownIndexes()
    {
        QStringList names;
        for (const cc::schema::IndexLayout &index : card().ownIndexes)
            names << QLatin1String(index.name);
        return names;
    }

    // The year's file as an earlier version wrote it: the sales record card
    // with its rows and without any index, made beside the folder (no file
    // the server holds) and then moved in.
    void putYearInPlace(const QString &year)
    {
        QTemporaryDir beside;
        const QString staged = QDir(beside.path()).filePath(QStringLiteral("staged.ZCC"));
        const QString password = cc::dataguard::buildPasswordPieces().LocalFilePassword;
        auto db = cc::engine::Engine::instance().defaultWorkspace()->createDatabase(
            staged, cc::db::creationConnectText(password));
        cc::engine::TableDef def(tableName(year));
        for (const cc::schema::ColumnLayout &column : card().columns)
            def.addField(QLatin1String(column.name), column.type, column.size);
        db->appendTableDef(def);
        cc::engine::execSql(cc::engine::FileConnection::find(staged)->db(),
                            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                           "INSERT INTO %2 (Code, CallsType, CallsBy, DescCode, Periode) SELECT "
                                           "printf('C%06d', i % 20000), i % 3, printf('S%04d', i % 500), "
                                           "printf('P%05d', i % 3000), i % 13 + 1 FROM n")
                                .arg(kRows)
                                .arg(tableName(year)));
        db->close();
        cc::engine::Engine::instance().closeAll();
        ASSERT_TRUE(QFile::rename(staged, historyPath(year)));
    }

    // The own indexes the year's record card has, read while no server runs.
    QStringList ownIndexesOf(const QString &year)
    {
        EXPECT_FALSE(server && server->running()) << "the history file is opened while the server runs";
        const QString password = cc::dataguard::buildPasswordPieces().LocalFilePassword;
        auto db = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            historyPath(year), false, true, cc::db::openConnectText(password));
        const QStringList present = db->indexNames(tableName(year));
        db->close();
        cc::engine::Engine::instance().closeAll();
        QStringList own;
        for (const QString &name : ownIndexes())
            if (present.contains(name, Qt::CaseInsensitive))
                own << name;
        return own;
    }

    std::unique_ptr<cc::test::FakeInfoCenter> fake;
};

} // namespace

TEST_F(IndexBuildsBeforeListening, AYearPutInPlaceWhileServingIsIndexedByTheNextStartBeforeItListens)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    const QString year = QString::number(QDate::currentDate().year() - 1);
    ASSERT_FALSE(QFileInfo::exists(historyPath(year)));
    ASSERT_NO_FATAL_FAILURE(putYearInPlace(year));

    // The close-all and the log-in after it; the server closes the link to
    // the info-center once it has the calendar, and the arrival goes on.
    cc::test::TestClient depot(ports.clientModule, serverVersionTag(), kLink, server->working());
    depot.send(QStringLiteral("@@CloseAndRefreshAllDatabasesNow@@"));
    ASSERT_TRUE(whileTheServerWorks([&] { return fake->endedConnections() >= 2; })) << qPrintable(server->errors);
    cc::test::TestClient user(ports.userId, serverVersionTag(), kLink, server->working());
    user.send(QStringLiteral("@@FindUserID@@") + padded(QStringLiteral("NOBODY")));
    EXPECT_FALSE(user.readText(kHoldMs).isEmpty()) << "no answer within the hold";
    ASSERT_TRUE(stop()) << qPrintable(server->errors);
    EXPECT_TRUE(server->errors.contains(QStringLiteral("SvrCC/SvTrnCC%1.ZCC: the index repair stopped (its time "
                                                       "was up)")
                                            .arg(year)))
        << qPrintable(server->errors);
    QStringList left = ownIndexes();
    for (const QString &built : ownIndexesOf(year))
        left.removeAll(built);
    EXPECT_FALSE(left.isEmpty());

    // The next start builds what is left, and says so, before the services listen.
    ASSERT_NO_FATAL_FAILURE(startServer());
    ASSERT_TRUE(stop()) << qPrintable(server->errors);
    const qsizetype listening = server->errors.indexOf(QStringLiteral("the services listen on ports"));
    for (const QString &index : left) {
        const QString built = QStringLiteral("ccserver: SvrCC/SvTrnCC%1.ZCC: index %2 of %3 built in ")
                                  .arg(year, index, tableName(year));
        const qsizetype line = server->errors.indexOf(built);
        EXPECT_NE(line, -1) << qPrintable(index) << "\n" << qPrintable(server->errors);
        EXPECT_LT(line, listening) << qPrintable(index) << "\n" << qPrintable(server->errors);
    }
    EXPECT_EQ(ownIndexesOf(year), ownIndexes());
}

} // namespace index_builds_before_listening_test
