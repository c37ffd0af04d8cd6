// The real server on a demo folder for the geography requests, with the texts
// a client module sends and a way to seed and read the current database while
// no server runs.
#pragma once

#include "startup/RunningServer.h"

#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"
#include "platform/text/Padding.h"

#include <QDir>

namespace cc::master::geography::test {

inline const QByteArray kDemo = "[Unattended]\nMakeCalendar=1\nRefreshSeconds=1\n[Net]\nGiveUpSeconds="
    + QByteArray::number(cc::test::giveUpSeconds(30)) + "\n[Server]\nHoldSeconds=3\n";
inline const QString kSuffix = QStringLiteral("ZCC");

inline QString pad(const QString &text, int width)
{
    return cc::text::padRight(text, width);
}

// One node as "@@ADDGeography@@" carries it behind the 30-character table name.
struct Node {
    QString code;
    QString name = QStringLiteral("Name");
    QString underArea;
    QString underDepo;
    QString underStockPoint;
    QString underRoute;
    QString salesman;
    QString distance = QStringLiteral("0");
    QString potential = QStringLiteral("0");
};

inline QString geographyRecord(const Node &n)
{
    return pad(n.code, 20) + pad(n.name, 50) + pad(QStringLiteral("Scope one"), 50) + pad(QStringLiteral("Scope two"), 50)
           + pad(n.underArea, 20) + pad(n.underDepo, 20) + pad(n.underStockPoint, 20) + pad(n.underRoute, 20)
           + pad(n.salesman, 20) + pad(n.distance, 20) + pad(n.potential, 20);
}

inline QString addGeography(const QString &table, const Node &node)
{
    return QStringLiteral("@@ADDGeography@@") + pad(table, 30) + geographyRecord(node);
}

// Writes a node into the level's table (base name) as a save stores it: the
// texts trimmed, the Under and salesman fields as they came in, filled with
// blanks to 20, whatever the codes. A row an earlier version stored, for a file
// that no server holds.
inline void storeNode(cc::engine::Database &db, const QString &table, const Node &n)
{
    const auto stored = [](const QString &text) { return text.isEmpty() ? QStringLiteral(" ") : text; };
    db.execute(QStringLiteral("Insert into %1%2 (Code, Name, Scope1, Scope2, UnderArea, UnderDepo, UnderStockPoint, "
                              "UnderRoute, HandleBySalesman, Distance, PotentialCustomer) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)")
                   .arg(table, kSuffix),
               {n.code, stored(n.name), QStringLiteral("Scope one"), QStringLiteral("Scope two"), pad(n.underArea, 20),
                pad(n.underDepo, 20), pad(n.underStockPoint, 20), pad(n.underRoute, 20), pad(n.salesman, 20)});
}

inline QString findGeography(const QString &key)
{
    return QStringLiteral("@@FINDGeography:@@") + cc::text::lengthKey(key);
}

inline QString appendFind(const QString &table, const QString &key)
{
    return QStringLiteral("@@APPENDGeography@@") + pad(table, 30) + findGeography(key);
}

class GeographyServer : public cc::startup::test::RunningServer {
protected:
    QString currentDatabase() const { return QDir(folder()).filePath(QStringLiteral("SvrCC/SvrSumCC.ZCC")); }

    void startDemo()
    {
        start(kDemo);
        ASSERT_TRUE(listens(servicePorts()));
    }

    // A first run makes the demo folder's files, which the test may then seed.
    void makeDemoFolder()
    {
        ASSERT_NO_FATAL_FAILURE(startDemo());
        ASSERT_TRUE(stop());
    }

    std::unique_ptr<cc::test::TestClient> client()
    {
        return std::make_unique<cc::test::TestClient>(ports.clientModule, cc::startup::test::serverVersionTag(),
                                                      QStringLiteral("demolink"), server->working());
    }

    // Only while no server runs: the server holds the file.
    std::shared_ptr<cc::engine::Database> openCurrent()
    {
        EXPECT_FALSE(server && server->running()) << "the current database is opened while the server runs";
        cc::settings::Settings::open(folder());
        const cc::dataguard::PasswordPieces &pieces = cc::dataguard::buildPasswordPieces();
        return cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            currentDatabase(), false, false,
            QStringLiteral(";pwd=demo") + pieces.CurrentMidPart + QStringLiteral("demo"));
    }

    void closeCurrent(const std::shared_ptr<cc::engine::Database> &db)
    {
        db->close();
        cc::engine::Engine::instance().closeAll();
    }

    // The first value of a column in the rows the query returns.
    static QVariant valueOf(cc::engine::Database &db, const QString &sql, const QString &column)
    {
        const auto rows = db.openRecordset(sql, cc::engine::RecordsetType::Snapshot);
        const QVariant value = rows->eof() ? QVariant() : rows->value(column);
        rows->close();
        return value;
    }

    static int countOf(cc::engine::Database &db, const QString &table)
    {
        if (!db.tableExists(table))
            return -1;
        const auto rows = db.openRecordset(table, cc::engine::RecordsetType::Snapshot);
        const int count = rows->recordCount();
        rows->close();
        return count;
    }
};

} // namespace cc::master::geography::test
