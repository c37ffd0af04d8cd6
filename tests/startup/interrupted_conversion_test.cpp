// The real server starting on a current database in the older storage format:
// SIGTERM while the start converts it ends the program within seconds with
// exit code 0, the file still whole in the older format; the next start
// converts it with the tables' indexes, so the file then holds what the file
// before the conversion held: the same tables, rows and indexes, a primary
// key still unique. A file a conversion moved in before the program could
// record its format (a kill at that moment) is recorded at the next start.
#include "RunningServer.h"

#include "FilesWhileStopped.h"

#include "db/PasswordFamilies.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/Statement.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"
#include "support/TextPrinters.h"

#include <QCryptographicHash>
#include <QElapsedTimer>

#include <csignal>
#include <map>

#include <sqlite3.h>

namespace interrupted_conversion_test {

using namespace cc::startup::test;

namespace {

// With the log-in bypass the start knows the log-in password, which the
// current database's passwords are made of, before it converts the file.
const QByteArray kDemo = "[Unattended]\nMakeCalendar=1\nLoginBypass=1\n";
// The data guard reports the current database in the older format.
const QByteArray kOlderFormat = "[DataGuard]\nFormatCodeOf\\SVRSUMCC.ZCC=35\n";
// Each table's copy waits this long first, so that the signal finds the
// conversion under way.
const QByteArray kSlowConversion = "[Test]\nConversionTableDelayMs=300\n";
const QString kConverting = QStringLiteral("converting SvrCC/SvrSumCC.ZCC");

// What a file holds, table by table: a digest of its rows in their stored
// order, and its indexes with their columns.
struct TableState {
    QByteArray rows;
    QStringList indexes;
    bool operator==(const TableState &) const = default;
};
using FileState = std::map<QString, TableState>;

QStringList column(sqlite3 *db, const QString &sql)
{
    QStringList values;
    cc::engine::Statement query(db, sql);
    while (query.step())
        values << query.value(0).toString();
    return values;
}

FileState stateOf(sqlite3 *db)
{
    FileState state;
    for (const QString &table :
         column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"))) {
        const QString quoted = cc::engine::quoteName(table);
        QCryptographicHash digest(QCryptographicHash::Sha1);
        cc::engine::Statement rows(db, QStringLiteral("SELECT * FROM ") + quoted + QStringLiteral(" ORDER BY rowid"));
        while (rows.step()) {
            for (int i = 0; i < rows.columnCount(); ++i)
                digest.addData(rows.value(i).toString().toUtf8() + '\x1f');
            digest.addData("\x1e");
        }
        TableState &entry = state[table.toUpper()];
        entry.rows = digest.result().toHex();
        QStringList unique;
        {
            cc::engine::Statement list(db, QStringLiteral("PRAGMA index_list(%1)").arg(quoted));
            while (list.step())
                if (list.value(2).toInt() != 0)
                    unique << list.value(1).toString();
        }
        for (const QString &index : column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                                              "AND sql IS NOT NULL AND tbl_name = '%1'")
                                                   .arg(QString(table).replace(QStringLiteral("'"), QStringLiteral("''"))))) {
            QStringList columns;
            cc::engine::Statement info(db, QStringLiteral("PRAGMA index_info(%1)").arg(cc::engine::quoteName(index)));
            while (info.step())
                columns << info.value(2).toString();
            entry.indexes << index.toUpper() + (unique.contains(index) ? QStringLiteral(" UNIQUE(") : QStringLiteral("("))
                                 + columns.join(u',') + QLatin1Char(')');
        }
        entry.indexes.sort();
    }
    return state;
}

// The tables with a primary key on Code (the customers, the man-power, an
// open-outlet counter of a sub-route), one row each, and every index their
// layouts declare: made where the demo folder lacks them.
void addKeyedTables(cc::engine::Database &db)
{
    const QString suffix = QStringLiteral("ZCC");
    if (!db.tableExists(QStringLiteral("ServerMasterCustomerZCC")))
        cc::schema::CreateCustomerTable(db, suffix);
    if (!db.tableExists(QStringLiteral("ServerMasterManPowerZCC")))
        cc::schema::createTable(db, cc::schema::manPowerLayout(), QStringLiteral("ServerMasterManPowerZCC"));
    const QString counter = cc::schema::CreateOutletPositionTable(db, cc::schema::OutletLevel::SubRoute, suffix,
                                                                  cc::schema::NodeCode{QStringLiteral("SR01")});
    db.execute(QStringLiteral("INSERT INTO ServerMasterCustomerZCC (Code, Name) VALUES ('C1', 'First')"));
    db.execute(QStringLiteral("INSERT INTO ServerMasterManPowerZCC (Code, Name) VALUES ('M1', 'First')"));
    db.execute(QStringLiteral("INSERT INTO [%1] (KeyCode, TotalOpenOutlets) VALUES ('K1', 1)").arg(counter));
}

class InterruptedConversion : public RunningServer {
protected:
    QString currentDatabase() const { return QDir(folder()).filePath(QStringLiteral("SvrCC/SvrSumCC.ZCC")); }
    static QString currentPassword() { return demoMainPassword(); }
    static QString olderPassword()
    {
        return cc::db::mainPasswordWith(QStringLiteral("demo"), cc::dataguard::buildPasswordPieces().oldFormatMainPiece);
    }

    // Runs `work` on the current database opened with `password`, while no server runs.
    void onCurrent(const QString &password, const std::function<void(cc::engine::Database &, sqlite3 *)> &work)
    {
        ASSERT_FALSE(server && server->running()) << "the current database is opened while the server runs";
        onFileOfFolder(folder(), currentDatabase(), password, work);
    }

    FileState stateWith(const QString &password)
    {
        FileState state;
        onCurrent(password, [&](cc::engine::Database &, sqlite3 *db) {
            EXPECT_EQ(cc::engine::scalarSql(db, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            state = stateOf(db);
        });
        return state;
    }
};

} // namespace

TEST_F(InterruptedConversion, SigtermLeavesTheOlderFileAndTheNextStartConvertsItWhole)
{
    // A first run makes the demo folder, with keyed tables added, and a second
    // one loads it as every later start does (the load's index repair gives
    // the year table made after it in the first run its index, the upgrades
    // fill the new rows' columns): the file as the server keeps it.
    for (int run = 0; run < 2; ++run) {
        start(kDemo);
        ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
        ASSERT_TRUE(stop());
        if (run == 0)
            onCurrent(currentPassword(), [](cc::engine::Database &db, sqlite3 *) { addKeyedTables(db); });
    }
    const FileState made = stateWith(currentPassword());
    ASSERT_GE(made.size(), 5u);
    onCurrent(currentPassword(),
              [](cc::engine::Database &db, sqlite3 *) { db.changePassword(currentPassword(), olderPassword()); });

    // SIGTERM while the start converts it: a prompt end, the file as it was.
    start(kDemo + kOlderFormat + kSlowConversion);
    ASSERT_TRUE(server->waitForError(kConverting)) << qPrintable(server->errors);
    QElapsedTimer clock;
    clock.start();
    server->signal(SIGTERM);
    ASSERT_TRUE(server->finishes()) << qPrintable(server->errors);
    EXPECT_LT(clock.elapsed(), cc::test::serverWait(5000));
    EXPECT_EQ(server->process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server->process.exitCode(), 0);
    EXPECT_TRUE(server->errors.contains(QStringLiteral("is not converted: the program ends")))
        << qPrintable(server->errors);
    EXPECT_TRUE(noneListens(servicePorts()));
    EXPECT_FALSE(QFileInfo::exists(currentDatabase().chopped(1) + QLatin1Char('$')));
    EXPECT_EQ(stateWith(olderPassword()), made);

    // The next start converts it and its load repairs the indexes: the file
    // holds what it held before.
    start(kDemo + kOlderFormat);
    ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
    ASSERT_TRUE(stop());
    EXPECT_TRUE(server->errors.contains(QStringLiteral("SvrSumCC.ZCC converted"))) << qPrintable(server->errors);
    const FileState converted = stateWith(currentPassword());
    EXPECT_EQ(converted.size(), made.size());
    for (const auto &[table, state] : made) {
        const auto found = converted.find(table);
        ASSERT_NE(found, converted.end()) << qPrintable(table);
        EXPECT_EQ(found->second.rows, state.rows) << qPrintable(table);
        EXPECT_EQ(found->second.indexes, state.indexes) << qPrintable(table);
    }
    // The key refuses a second row with a code the table holds.
    onCurrent(currentPassword(), [](cc::engine::Database &db, sqlite3 *) {
        for (const QString &insert : {QStringLiteral("INSERT INTO ServerMasterCustomerZCC (Code) VALUES ('C1')"),
                                      QStringLiteral("INSERT INTO ServerMasterManPowerZCC (Code) VALUES ('m1 ')")}) {
            SCOPED_TRACE(qPrintable(insert));
            EXPECT_THROW(db.execute(insert), cc::engine::DbError);
        }
    });
}

TEST_F(InterruptedConversion, AFileMovedInBeforeItsFormatWasRecordedIsRecordedAtTheNextStart)
{
    start(kDemo);
    ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
    ASSERT_TRUE(stop());

    // A kill between the converted file's move-in and the record of its
    // format leaves the file in the current format and the settings saying
    // the older one.
    start(kDemo + kOlderFormat);
    ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
    ASSERT_TRUE(stop());
    EXPECT_FALSE(server->errors.contains(QStringLiteral("is not converted"))) << qPrintable(server->errors);
    EXPECT_TRUE(server->errors.contains(QStringLiteral("SvrCC/SvrSumCC.ZCC opens in the current storage format")))
        << qPrintable(server->errors);
    QFile settings(QDir(folder()).filePath(QStringLiteral("ccserver.ini")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("FormatCodeOf"));
}

} // namespace interrupted_conversion_test
