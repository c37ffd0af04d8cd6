// The real server on a fresh demo folder for the master-data tests: a client of
// its client-module port, the man-power save request, and the current database
// opened through the engine while the server is stopped (to seed or read rows)
// or read-only between its replies (to hold its counters against their rows).
#pragma once

#include "../startup/RunningServer.h"

#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"
#include "platform/text/Padding.h"
#include "schema/Creators.h"
#include "support/OutletRecount.h"

#include <QDir>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace cc::master::test {

inline const QString kLink = QStringLiteral("demolink");
inline const QString kSuffix = QStringLiteral("ZCC");

class MasterServer : public cc::startup::test::RunningServer {
protected:
    void startServing()
    {
        start("[Unattended]\nMakeCalendar=1\nRefreshSeconds=1\n[Net]\nGiveUpSeconds="
                  + QByteArray::number(cc::test::giveUpSeconds(5)) + "\n",
              kLink);
        ASSERT_TRUE(listens({ports.clientModule}));
    }

    cc::test::TestClient client() const
    {
        return cc::test::TestClient(ports.clientModule, cc::startup::test::serverVersionTag(), kLink,
                                    server->working());
    }

    QString ask(const QString &text) const
    {
        cc::test::TestClient c = client();
        c.send(text);
        return c.readText();
    }

    QString currentDatabasePath() const { return QDir(folder()).filePath(QStringLiteral("SvrCC/SvrSumCC.ZCC")); }

    // The text the current database opens with (its password).
    QString currentConnect() const
    {
        cc::settings::Settings::open(folder());
        const cc::dataguard::PasswordPieces &pieces = cc::dataguard::buildPasswordPieces();
        return QStringLiteral(";pwd=demo") + pieces.CurrentMidPart + QStringLiteral("demo");
    }

    // Only while no server runs: the server holds the file.
    std::shared_ptr<cc::engine::Database> openCurrent()
    {
        EXPECT_FALSE(server && server->running()) << "the current database is opened while the server runs";
        return cc::engine::Engine::instance().defaultWorkspace()->openDatabase(currentDatabasePath(), false, false,
                                                                               currentConnect());
    }

    // Reads the current database while the server serves: opened read-only in
    // this process, read at once and closed, so that a commit of the server
    // waits for it no longer than the reads take (the server waits up to 500 ms
    // for a reader). Only between requests: a reply that confirms a write is
    // sent after its commit. Nothing is ever written here.
    void readWhileServing(const std::function<void(cc::engine::Database &)> &look)
    {
        if (servingConnect_.isEmpty())
            servingConnect_ = currentConnect();
        const auto db = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(currentDatabasePath(), false,
                                                                                        true, servingConnect_);
        look(*db);
        db->close();
        cc::engine::Engine::instance().closeAll();
    }

    // Holds the open-outlet counters against the rows they count without
    // stopping the server (see readWhileServing).
    testing::AssertionResult countersWhileServing()
    {
        testing::AssertionResult result = testing::AssertionSuccess();
        readWhileServing([&](cc::engine::Database &db) { result = cc::test::countersMatchTheirRows(db); });
        return result;
    }

    // Rows written (and checks made) while no server runs; then it serves again.
    void seed(const QStringList &statements, const std::function<void(cc::engine::Database &)> &before = {})
    {
        ASSERT_TRUE(stop());
        {
            const auto db = openCurrent();
            if (before)
                before(*db);
            for (const QString &sql : statements)
                db->execute(sql);
            db->close();
        }
        cc::engine::Engine::instance().closeAll();
        ASSERT_NO_FATAL_FAILURE(startServing());
    }

    // Holds the open-outlet counters against the rows they count (read while
    // the server is stopped); then it serves again.
    void expectCountersCountTheirRows(const std::string &after)
    {
        ASSERT_TRUE(stop());
        {
            const auto db = openCurrent();
            EXPECT_TRUE(cc::test::countersMatchTheirRows(*db)) << "after " << after;
            db->close();
        }
        cc::engine::Engine::instance().closeAll();
        ASSERT_NO_FATAL_FAILURE(startServing());
    }

    // One step of a table: a request, its reply and what it does.
    struct CountedStep {
        const char *what;
        QString request;
        QString reply;
    };

    // Asks each step in turn, expects its reply, and holds the counters
    // against their rows after it.
    void askEachAndRecount(const std::vector<CountedStep> &steps)
    {
        for (const CountedStep &step : steps) {
            SCOPED_TRACE(step.what);
            ASSERT_EQ(ask(step.request), step.reply);
            ASSERT_NO_FATAL_FAILURE(expectCountersCountTheirRows(step.what));
        }
    }

    // What the open-outlet counters read: the outlet types given, sub-routes SR1
    // (A1, D1, P1, R1) and SR2 (A2, D2, P2, R2), salesmen S01 and S02 outside
    // the hierarchy.
    void seedOutletPlaces(const QStringList &outletTypes)
    {
        QStringList rows;
        for (const QString &type : outletTypes)
            rows << QStringLiteral("Insert into ServerMasterOutletTypeZCC (Code, Description) values ('%1', '%1')")
                        .arg(type);
        for (const char *n : {"1", "2"})
            rows << QStringLiteral("Insert into ServerGeographicSubRouteZCC (Code, UnderArea, UnderDepo, "
                                   "UnderStockPoint, UnderRoute) values ('SR%1', 'A%1', 'D%1', 'P%1', 'R%1')")
                        .arg(QLatin1String(n))
                 << QStringLiteral("Insert into ServerMasterManPowerZCC (Code, Name, Stamp) values ('S0%1', 'S', ' ')")
                        .arg(QLatin1String(n));
        ASSERT_NO_FATAL_FAILURE(seed(rows, [](cc::engine::Database &db) {
            const QString suffix = QStringLiteral("ZCC");
            if (!db.tableExists(QStringLiteral("ServerMasterOutletTypeZCC")))
                cc::schema::CreateCodeTable(db, QStringLiteral("ServerMasterOutletType"), suffix);
            if (!db.tableExists(QStringLiteral("ServerGeographicSubRouteZCC")))
                cc::schema::CreateGeographicTable(db, QStringLiteral("ServerGeographicSubRoute"), suffix);
            if (!db.tableExists(QStringLiteral("ServerMasterManPowerZCC")))
                cc::schema::CreateManPowerTable(db, suffix);
        }));
    }

private:
    QString servingConnect_; // the current database's open text, once known
};

// Every open-outlet counter table and its rows (KeyCode trimmed -> total).
inline std::map<QString, std::map<QString, double>> outletCounters(cc::engine::Database &db)
{
    std::map<QString, std::map<QString, double>> all;
    for (const QString &table : db.tableNames()) {
        if (!table.startsWith(QLatin1String("OutletPosition")))
            continue;
        auto &rows = all[table];
        const auto read = db.openRecordset(QStringLiteral("Select KeyCode, TotalOpenOutlets from ") + table,
                                           cc::engine::RecordsetType::Snapshot);
        for (; !read->eof(); read->moveNext())
            rows[read->value(0).toString().trimmed()] = read->value(1).toDouble();
        read->close();
    }
    return all;
}

struct ManPowerFields {
    QString code;
    QString name = QStringLiteral("Budi Santoso");
    QString title = QStringLiteral("Salesman");
    QString van = QStringLiteral("$na$");
    QString percentage = QStringLiteral("12.5");
    QString password = QStringLiteral("pw");
};

// "@@ADDMANPOWER@@" and the 800-character record.
inline QString addManPower(const ManPowerFields &f)
{
    using cc::text::padRight;
    QString record = padRight(f.code, 20) + padRight(f.name, 50) + padRight(QStringLiteral("Jl. Merdeka 1"), 50)
                     + QString(50, u' ') + padRight(QStringLiteral("Bandung"), 20) + QString(40, u' ')
                     + padRight(QStringLiteral("40111"), 20) + QString(60, u' ') + QString(100, u' ')
                     + padRight(f.title, 50) + QString(150, u' ') + QString(70, u' ') + QString(60, u' ')
                     + padRight(f.password, 20) + padRight(f.van, 20) + padRight(f.percentage, 20);
    return QStringLiteral("@@ADDMANPOWER@@") + record;
}

inline QString findManPower(const QString &code, const QString &prefix = QString())
{
    return prefix + QString(32, u' ') + QStringLiteral("@@FIND-MANPOWER:@@") + cc::text::lengthKey(code);
}

inline QString deleteManPower(const QString &code)
{
    return QStringLiteral("@@DELETERECORDMANPOWER@@") + cc::text::lengthKey(code);
}

} // namespace cc::master::test
