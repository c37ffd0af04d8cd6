// What the transfer tests share: a program folder whose current database holds
// a users table and a price list, a fake sibling module on loopback (the
// general-ledger or the inventory module) that records each request as it
// came over the wire and answers as the test says, and helpers to read a
// standard price file back.
#pragma once

#include "support/AwaitTask.h"
#include "support/DbFilesTestSupport.h"
#include "support/WhileItWorks.h"

#include "calendar/year/CalendarState.h"
#include "db/DatabaseFiles.h"
#include "net/Frame.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Workspace.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Cp1252.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"
#include "schema/TableNames.h"
#include "transfer/OperatorSignIn.h"
#include "transfer/PeerQuestion.h"
#include "transfer/PriceFileTable.h"
#include "transfer/StandardPriceFile.h"
#include "useridsvc/UsersTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <map>
#include <optional>

namespace cc::transfer::test {

using namespace std::chrono_literals;

// A sibling module: one framed request per connection, answered by `answer`
// with the bytes it returns (nothing: silence; `closeAfter` ends the link).
class FakeModule {
public:
    struct Request {
        QByteArray bytes;       // the whole frame as it came
        QString passwordField;  // its 20 characters
        QString text;           // behind the password field
    };
    using Answer = std::function<QByteArray(const QString &text)>;

    explicit FakeModule(Answer answer = {}) : answer_(std::move(answer))
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { read(socket); });
                // A later connection may get the same address: forget this one's state.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    pending_.erase(socket);
                    answered_.erase(socket);
                    socket->deleteLater();
                });
            }
        });
    }

    void setAnswer(Answer answer) { answer_ = std::move(answer); }

    quint16 port() const { return server_.serverPort(); }
    const QList<Request> &requests() const { return requests_; }
    // Everything that came after the request on its connection.
    const QByteArray &afterRequest() const { return after_; }

    PeerLink link(const QString &password = QStringLiteral("peer-pass")) const
    {
        PeerLink l;
        l.host = QStringLiteral("127.0.0.1");
        l.port = port();
        l.password = password;
        l.codec = net::FrameCodec(net::makeVersionTag(db::dataSuffix()));
        l.connectTimeout = 2s;
        l.answerTimeout = 1500ms;
        return l;
    }

    // A reply frame with this server's version tag.
    static QByteArray reply(const QString &text)
    {
        return net::FrameCodec(net::makeVersionTag(db::dataSuffix())).BuildReplyFrame(text);
    }

    static quint16 closedPort()
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        const quint16 port = server.serverPort();
        server.close();
        return port;
    }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &pending = pending_[socket];
        if (answered_[socket]) {
            after_ += socket->readAll();
            return;
        }
        pending += socket->readAll();
        const std::optional<qint64> length = net::readLengthHeader(pending);
        if (!length || pending.size() < net::kHeaderWidth + *length)
            return;
        const QString message = text::fromCp1252(pending.mid(net::kHeaderWidth, *length));
        Request request{pending.left(net::kHeaderWidth + *length), message.mid(net::kTagWidth, net::kPasswordWidth),
                        message.mid(net::kTagWidth + net::kPasswordWidth)};
        after_ += pending.mid(net::kHeaderWidth + *length);
        pending.clear();
        answered_[socket] = true;
        requests_ << request;
        const QByteArray bytes = answer_ ? answer_(request.text) : QByteArray();
        if (!bytes.isEmpty())
            socket->write(bytes);
    }

    Answer answer_;
    QList<Request> requests_;
    QByteArray after_;
    std::map<QTcpSocket *, QByteArray> pending_;
    std::map<QTcpSocket *, bool> answered_;
    // Last, so that it goes first: its sockets may still signal while they end.
    QTcpServer server_;
};

// A price-list row as the tests seed and read them.
struct SeedRow {
    QString code;
    QString description;
    double price1 = 0;
    QString unitInReport;
    double content = 0;
    QString smallestUnit;
    QString principalCode;
};

// The rows added to a price-list table of `db`, which is made when missing.
inline void seedPriceRows(engine::Database &db, const QString &table, const QList<SeedRow> &rows)
{
    if (!db.tableExists(table))
        createPriceFileTable(db, table);
    for (const SeedRow &seed : rows) {
        PriceFileRow row;
        row.code = seed.code;
        row.description = seed.description;
        row.prices[0] = seed.price1;
        row.unitInReport = seed.unitInReport;
        row.containedSmallUnit = seed.content;
        row.smallestUnit = seed.smallestUnit;
        row.principalCode = seed.principalCode;
        row.stamp = QStringLiteral("seeded");
        importPriceRow(db, table, row, QStringLiteral("SEED"), QDate(2020, 1, 2), QTime(1, 2, 3), Validity::Renew);
    }
}

// Code of the n-th row seedNumberedPriceRows writes.
inline QString numberedPriceCode(int n)
{
    return QStringLiteral("IT%1").arg(n, 6, 10, QLatin1Char('0'));
}

// A price-list table of `db` (made when missing) holding `rows` rows coded
// numberedPriceCode(1) on, and no other: many rows written at once.
inline void seedNumberedPriceRows(engine::Database &db, const QString &table, int rows)
{
    if (db.tableExists(table))
        db.execute(QStringLiteral("DELETE FROM ") + table);
    else
        createPriceFileTable(db, table);
    engine::WriteStep step(QStringLiteral("SeedPriceList"));
    const QString insert = QStringLiteral("INSERT INTO %1 (Code, Description, Price1, Price2, TaxPersen, SmallestUnit, "
                                          "UnitInReport, ContainedSmallUnit, Stamp, PrincipalCode) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                               .arg(table);
    for (int r = 1; r <= rows; ++r)
        db.execute(insert, {numberedPriceCode(r), QStringLiteral("Item number %1").arg(r), 10.0 + r, 9.5 + r, 10.0,
                            QStringLiteral("Bottle"), QStringLiteral("Crate"), 12.0, QStringLiteral("seeded"),
                            QStringLiteral("PR1")});
    step.end();
}

inline void seedUserAccount(engine::Database &db, const QString &userId, const QString &password,
                            const QString &description, const QString &hint = QString(),
                            const QString &answer = QString())
{
    useridsvc::UserAccount account;
    account.userId = userId;
    account.password = password;
    account.description = description;
    account.hint = hint;
    account.hintAnswer = answer;
    useridsvc::saveUserAccount(db, account);
}

// Opens the database part of a standard file with `password` into `work`;
// false when it does not open.
inline bool readStandardFile(const QString &path, const QString &password,
                             const std::function<void(engine::Database &)> &work)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("part.db"));
    if (!extractDatabase(path, copy))
        return false;
    std::shared_ptr<engine::Database> db;
    try {
        db = engine::Engine::instance().defaultWorkspace()->openDatabase(copy, false, false,
                                                                        db::openConnectText(password));
    } catch (const engine::DbError &) {
        return false;
    }
    work(*db);
    db->close();
    return true;
}

class TransferFixture : public db::test::DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        QDir(folder.path()).mkpath(QLatin1String(db::kDataFolder));
        calendar::calendarState().workingDate = QDate(2031, 3, 4);
        auto current = engine::Engine::instance().defaultWorkspace()->createDatabase(
            db::databasePath(db::DbFile::Current), db::creationConnectText(db::test::mainPassword()));
        current->close();
        engine::Engine::instance().closeAll();
    }

    void TearDown() override
    {
        calendar::resetCalendarState();
        DbFilesTest::TearDown();
    }

    // Runs `work` on a handle of the current database (no server runs).
    void withCurrent(const std::function<void(engine::Database &)> &work)
    {
        auto current = engine::Engine::instance().defaultWorkspace()->openDatabase(
            db::databasePath(db::DbFile::Current), false, false, db::openConnectText(db::test::mainPassword()));
        work(*current);
        current->close();
        engine::Engine::instance().closeAll();
    }

    static QString priceTable(bool internal = false) { return priceListBaseName(internal) + db::dataSuffix(); }

    void seedPrices(const QList<SeedRow> &rows, bool internal = false)
    {
        withCurrent([&](engine::Database &db) { seedPriceRows(db, priceTable(internal), rows); });
    }

    void seedUser(const QString &userId, const QString &password, const QString &description,
                  const QString &hint = QString(), const QString &answer = QString())
    {
        withCurrent([&](engine::Database &db) { seedUserAccount(db, userId, password, description, hint, answer); });
    }

    // Every column of every row of a table of the current database, in Code order.
    std::vector<std::map<QString, QVariant>> currentRows(const QString &table)
    {
        std::vector<std::map<QString, QVariant>> rows;
        withCurrent([&](engine::Database &db) { rows = allRows(db, table); });
        return rows;
    }

    static std::vector<std::map<QString, QVariant>> allRows(engine::Database &db, const QString &table)
    {
        std::vector<std::map<QString, QVariant>> rows;
        const auto set =
            db.openRecordset(QStringLiteral("Select * from %1 Order by Code").arg(table), engine::RecordsetType::Snapshot);
        for (; !set->eof(); set->moveNext()) {
            std::map<QString, QVariant> row;
            for (int i = 0; i < set->fieldCount(); ++i)
                row[set->fieldName(i)] = set->value(i);
            rows.push_back(row);
        }
        set->close();
        return rows;
    }

    QString filePath(const QString &name) const { return QDir(folder.path()).filePath(name); }

    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Turns of the event loop until `done`: a loop that writes a run of rows
    // in a turn is looked at after each run or so. The work is this process's
    // own, so it is awaited as a server's is (support/WhileItWorks.h): as long
    // as this process works towards it, each turn sleeping until an event
    // comes. False once the process idles without it.
    static bool turnsUntil(const std::function<bool()> &done)
    {
        QTimer wake; // an event at least every look, so that a turn never sleeps longer
        wake.start(cc::test::kLookEveryMs);
        return cc::test::whileItWorksWaiting(cc::test::WorkingProcess::self(), [&](int) {
            if (done())
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            return done();
        });
    }

    // What the program's exit runs once its windows have gone (main.cpp),
    // where no turn of the event loop comes any more: the calls still posted,
    // then the last commit.
    static void endAsTheProgramDoes()
    {
        QCoreApplication::sendPostedEvents();
        engine::GroupCommit::commitIfIdle();
    }

    QStringList messageTexts() const
    {
        QStringList out;
        for (const auto &shown : boxes->messages())
            out << shown.request.text;
        return out;
    }
};

} // namespace cc::transfer::test

namespace cc::transfer::test {

inline QCoro::Task<std::optional<SignInUser>> freeUser(QString)
{
    co_return SignInUser{QStringLiteral("Test Operator"), QString(), QString(), QString()};
}

// A sign-in that has passed for `userId` (a local user without password).
inline std::shared_ptr<OperatorSignIn> signedInAs(const QString &userId)
{
    OperatorSignIn::Services services;
    services.findLocalUser = freeUser;
    auto signIn = OperatorSignIn::create(std::move(services));
    cc::test::awaitTask(signIn->signIn(userId));
    return signIn;
}

} // namespace cc::transfer::test
