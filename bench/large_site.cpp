// Large-site benchmark (not a test): the real server over a current database
// of many customers under many sub-routes, hence thousands of tables (an
// open-outlet counter table per node of the hierarchy, a visit order per
// sub-route). For each size it builds the program folder once (cached under
// --cache, see largesite/LargeSite.h for what the file holds), then starts the
// server unattended on fresh copies of it, logged in to a fake info-center,
// and prints side by side, one column per size:
//  - the time from the server's start until its three service ports take a
//    connection, and how often the start opened each file of the folder
//    (inotify, journals left out);
//  - a customer save new and moved to another sub-route ("@@ADDCUSTOMERS@@"),
//    a sub-route's geography save ("@@ADDGeography@@"), a division row
//    ("@@AddMultiCycle@@") and a call record ("@@SaveCallCycle@@"), median
//    and longest of --samples each;
//  - the first outlet type ("@@ADDOutletType@@"), which makes the outlet-type
//    table and recounts every counter, and the wait of a "@@FindUserID@@" sent
//    just after it on the user-ID port;
//  - the start of a copy whose recount guard row says the earlier counting
//    rule (Status 1), which recounts every counter: the time to listening and
//    its excess over the plain start (the server logs no time of the recount,
//    only its end), and the counter rows the recount changed (0: the built
//    counters are the server's recount);
//  - "@@CloseAndRefreshAllDatabasesNow@@" on the file as built, on the file
//    with a quarter of its pages free (a second build writes a table Spare
//    before the site, dropped before the run), and on the latter rewritten as
//    a file made before incremental mode (which the compaction copies): the
//    time until the service ports take connections again, the wait of a
//    request held at the gate meanwhile, and the file's size, pages and free
//    pages before and after;
//  - the close-all's rebuild of MainlocalZOTA, and the conversion of the
//    current database from the older storage format with the index repair
//    that follows it (both in this process, on fresh copies);
// then the goals, PASS or MISS, for the largest number of sub-routes against
// the smallest.
//
//   build/ccbench-large-site [--customers 200000] [--subroutes 50,5000]
//                            [--samples 50] [--cache /tmp/ccbench-large-site]
//                            [--server PATH] [--check] [--rebuild] [--build-only]
//                            [--conversion-only]
//
// --build-only builds (or finds) the folders and measures nothing; --rebuild
// builds them again; --conversion-only measures the conversion and its index
// repair alone (the other rows show "-" and their goals MISS). --check also holds every built file against the engine's
// integrity check and its tables against their layouts, and its counters
// against an independent recount of its rows (tests/support/OutletRecount),
// the latter again after the measured run's saves.
#include "largesite/Arguments.h"
#include "largesite/CachedFolder.h"
#include "largesite/LargeSite.h"
#include "largesite/SiteFile.h"
#include "largesite/SiteServer.h"
#include "master/outlets/OutletServer.h"
#include "support/AwaitTask.h"
#include "support/FakeInfoCenter.h"
#include "support/OutletRecount.h"
#include "support/TestClient.h"

#include "calendar/modulemap/ModuleMap.h"
#include "db/FormatConversion.h"
#include "db/IndexRepair.h"
#include "db/OnceGuardTable.h"
#include "db/PasswordFamilies.h"
#include "db/Rebuild.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/Statement.h"
#include "platform/engine/Workspace.h"
#include "platform/engine/WriteStep.h"
#include "platform/settings/Settings.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"
#include "schema/TableNames.h"
#include "startup/RunningServer.h"
#include "startup/StartedProgram.h"
#include "startup/TestPorts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <poll.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <unistd.h>

using cc::bench::LargeSite;
using cc::master::outlets::test::RowAt;
using cc::test::TestClient;

namespace {

using cc::bench::kLink;
using cc::bench::kTrnPassword;
using cc::bench::openCurrent;
using cc::bench::ServerRun;
using cc::bench::Spread;
using cc::bench::copyFolder;
using cc::bench::LogLine;
using cc::bench::currentDatabasePath;
using cc::bench::timedRequests;
// Bumped whenever the built file changes, so that an older cached folder is built again.
const QByteArray kBuildVersion = "large-site 3";

struct Options {
    int customers = 200000;
    std::vector<int> subRoutes{50, 5000};
    int samples = 50;
    QString cache = QDir::temp().filePath(QStringLiteral("ccbench-large-site"));
    QString server = QStringLiteral(CCSERVER_EXECUTABLE);
    bool check = false;
    bool rebuild = false;
    bool buildOnly = false;
    bool conversionOnly = false;
};

std::optional<Options> readOptions(const QStringList &arguments)
{
    Options o;
    const bool read = cc::bench::readArguments(
        arguments, {{u"--check"_qs, &o.check}, {u"--rebuild"_qs, &o.rebuild}, {u"--build-only"_qs, &o.buildOnly},
         {u"--conversion-only"_qs, &o.conversionOnly}},
        {{u"--customers"_qs, [&](const QString &v) { o.customers = v.toInt(); }},
         {u"--samples"_qs, [&](const QString &v) { o.samples = v.toInt(); }},
         {u"--cache"_qs, [&](const QString &v) { o.cache = v; }},
         {u"--server"_qs, [&](const QString &v) { o.server = v; }},
         {u"--subroutes"_qs, [&](const QString &v) {
              o.subRoutes.clear();
              for (const QString &count : v.split(u','))
                  o.subRoutes.push_back(count.toInt());
          }}});
    if (!read)
        return std::nullopt;
    const bool sizesFit = std::all_of(o.subRoutes.begin(), o.subRoutes.end(), [&](int s) {
        // A visit order numbers its outlets with a 16-bit NoUrut.
        return s > 0 && (o.customers + s - 1) / s <= 32767;
    });
    if (o.customers < 1 || o.samples < 1 || o.subRoutes.empty() || !sizesFit) {
        std::fprintf(stderr,
                     "customers, samples and sub-routes must be positive, at most 32,767 customers a sub-route\n");
        return std::nullopt;
    }
    return o;
}

// ---- the program folder -----------------------------------------------------

// Empty when the file passes the engine's integrity check and every table of
// a known name reads back with its layout's columns and indexes; else what
// differs first.
QString storedAsDeclared(cc::engine::Database &db)
{
    const auto connection = cc::engine::FileConnection::find(db.name());
    const QString integrity
        = cc::engine::scalarSql(connection->db(), QStringLiteral("PRAGMA integrity_check")).toString();
    if (integrity != u"ok")
        return QStringLiteral("integrity check: ") + integrity;
    for (const QString &table : db.tableNames()) {
        const cc::schema::TableLayout *layout = cc::schema::knownTable(table, QStringLiteral("ZCC"));
        if (!layout)
            continue;
        const cc::engine::TableDef stored = db.tableDef(table);
        const cc::engine::TableDef declared = cc::schema::tableDefOf(*layout, table);
        const auto sameField = [](const cc::engine::FieldDef &a, const cc::engine::FieldDef &b) {
            return a.name == b.name && a.type == b.type && a.size == b.size;
        };
        const auto sameIndex = [](const cc::engine::IndexDef &a, const cc::engine::IndexDef &b) {
            return a.name == b.name && a.field == b.field && a.primary == b.primary && a.unique == b.unique;
        };
        if (!std::equal(stored.fields().begin(), stored.fields().end(), declared.fields().begin(),
                        declared.fields().end(), sameField)
            || !std::equal(stored.indexes().begin(), stored.indexes().end(), declared.indexes().begin(),
                           declared.indexes().end(), sameIndex))
            return table + QStringLiteral(" is not stored as its layout declares it");
    }
    return {};
}

// Builds the size's folder under the cache unless it is there: a first run of
// the server makes the demo folder, the site is written while none runs.
std::optional<QString> builtFolder(const Options &o, const LargeSite &site, QString &summary, qint64 sparePages = 0)
{
    const QString folder = QDir(o.cache).filePath(QStringLiteral("c%1-s%2%3")
                                                      .arg(site.customers())
                                                      .arg(site.subRoutes())
                                                      .arg(sparePages > 0 ? QStringLiteral("-spare") : QString()));
    const cc::bench::CachedFolder cached(folder, kBuildVersion);
    if (const std::optional<QString> kept = cached.kept(); kept && !o.rebuild) {
        summary = *kept;
        return folder;
    }
    std::printf("building %d customers under %d sub-routes in %s ...\n", site.customers(), site.subRoutes(),
                qPrintable(folder));
    std::fflush(stdout);
    if (!cached.makeDemoFolder(o.server))
        return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    if (sparePages > 0) {
        // Before the site, so that its pages lie among the site's once it is dropped.
        const auto db = openCurrent(folder);
        cc::bench::writeSpareTable(*db, sparePages);
        db->close();
        cc::engine::Engine::instance().closeAll();
    }
    cc::bench::SeedFigures figures;
    try {
        figures = cc::bench::seedLargeSite([&folder] { return openCurrent(folder); }, site, QDate::currentDate());
    } catch (const std::exception &error) {
        cc::engine::Engine::instance().closeAll(); // the handle the failure left open, before the exit
        std::fprintf(stderr, "the site could not be written: %s\n", error.what());
        return std::nullopt;
    }
    cc::engine::Engine::instance().closeAll();
    const qint64 ms = clock.elapsed();
    int tables = 0;
    {
        const auto db = openCurrent(folder);
        tables = int(db->tableNames().size());
        if (o.check) {
            const QString stored = storedAsDeclared(*db);
            std::printf("check of the built tables: %s\n",
                        stored.isEmpty() ? "stored as declared" : qPrintable(stored));
            const testing::AssertionResult same = cc::test::countersMatchTheirRows(*db);
            std::printf("check of the built counters against a recount of their rows: %s\n",
                        same ? "they match" : same.message());
            if (!same || !stored.isEmpty())
                return std::nullopt;
        }
        db->close();
    }
    cc::engine::Engine::instance().closeAll();
    summary = QStringLiteral("%1 tables (%2 counter tables with %3 rows, %4 visit orders); %5 division rows; "
                             "built in %6 s%7")
                  .arg(tables)
                  .arg(figures.counterTables)
                  .arg(figures.counterRows)
                  .arg(site.subRoutes())
                  .arg(figures.divisionRows)
                  .arg(double(ms) / 1000.0, 0, 'f', 1)
                  .arg(sparePages > 0 ? QStringLiteral(", the table Spare written first") : QString());
    cached.markBuilt(summary);
    return folder;
}

// ---- the measured requests ---------------------------------------------------
// ---- the measured requests ---------------------------------------------------

RowAt placeOf(const LargeSite &site, int customer, int subRoute = -1)
{
    const int s = subRoute >= 0 ? subRoute : site.subRouteOf(customer);
    return {LargeSite::subRouteCode(s), LargeSite::salesmanCode(LargeSite::salesmanOf(s)), site.outletTypeOf(customer)};
}

cc::master::outlets::test::Chain chainOf(int subRoute)
{
    return {LargeSite::areaCode(LargeSite::areaOf(subRoute)), LargeSite::depotCode(LargeSite::depotOf(subRoute)),
            LargeSite::stockPointCode(LargeSite::stockPointOf(subRoute)),
            LargeSite::routeCode(LargeSite::routeOf(subRoute))};
}

// What one "@@CloseAndRefreshAllDatabasesNow@@" measured.
struct RefreshFigures {
    std::optional<cc::bench::FileFigures> before;
    std::optional<cc::bench::FileFigures> after;
    std::optional<qint64> listeningAgainMs; // from the command until the three service ports take connections
    std::optional<qint64> heldWaitMs;       // a request sent once the services closed, until its reply
    bool heldRefused = false;               // ... which was the refusal after the hold limit
    QString compacted;                      // the server's line on the current database
    QString failure;
};

// The conversion of a current database from the older storage format.
struct ConversionFigures {
    std::optional<qint64> conversionMs;
    std::optional<qint64> indexRepairMs;
};

// What one size measured.
struct SizeFigures {
    QString built;
    std::optional<qint64> startMs;
    std::map<QString, int> opens;
    std::map<QString, Spread> requests; // by the names of kRequests
    std::optional<qint64> outletTypeMs;
    std::optional<qint64> userIdWaitMs;
    QString outletTypeReply;
    std::optional<qint64> recountStartMs;
    std::optional<qint64> recountLineMs;
    QString recountCounted;
    QString recountChanged = QStringLiteral("0");
    QString consistency;
    RefreshFigures refreshAsBuilt;
    RefreshFigures refreshQuarterFree;
    RefreshFigures refreshOlderFile;
    QString spareBuilt;
    std::optional<qint64> rebuildMs;
    ConversionFigures conversion;
    QString failure;
};

const char *const kRequests[]
    = {"customer save, new", "customer save, moved", "geography save (sub-route)", "division row", "call record"};

// The saves, each `samples` times, on customers spread over the file.
void measureRequests(ServerRun &run, const LargeSite &site, int samples, SizeFigures &f)
{
    const int step = std::max(1, site.customers() / samples);
    std::vector<QString> fresh, moved, geography, divisions, calls;
    for (int k = 0; k < samples; ++k) {
        // One step further each time, so that the customers stand in many sub-routes.
        const int customer = (k * (step + 1) + 3) % site.customers();
        const int s = site.subRouteOf(customer);
        const int elsewhere = (s + site.subRoutes() / 2 + 1) % site.subRoutes();
        const RowAt at = placeOf(site, customer);
        fresh.push_back(cc::master::outlets::test::saveCustomer(QStringLiteral("N%1").arg(k, 6, 10, QLatin1Char('0')),
                                                                placeOf(site, 0, (k * 37) % site.subRoutes())));
        RowAt there = placeOf(site, customer, elsewhere == s ? (s + 1) % site.subRoutes() : elsewhere);
        moved.push_back(cc::master::outlets::test::saveCustomer(LargeSite::customerCode(customer), there, at));
        const int subRoute = (k * 97) % site.subRoutes();
        geography.push_back(
            cc::master::outlets::test::saveSubRoute(LargeSite::subRouteCode(subRoute), chainOf(subRoute),
                                                    LargeSite::salesmanCode(LargeSite::salesmanOf(subRoute))));
        const int neighbour = (customer + 1) % site.customers();
        divisions.push_back(cc::master::outlets::test::addDivisionRow(LargeSite::customerCode(neighbour), u"DV02"_qs,
                                                                      placeOf(site, neighbour)));
        calls.push_back(cc::bench::callRecordSave(site, customer, k));
    }
    f.requests[kRequests[0]] = timedRequests(run, run.clientModule(), fresh, u"@@ADDCUSTOMERSDONE@@"_qs);
    f.requests[kRequests[1]] = timedRequests(run, run.clientModule(), moved, u"@@ADDCUSTOMERSDONE@@"_qs);
    f.requests[kRequests[2]] = timedRequests(run, run.clientModule(), geography, u"@@ADDGeographyDONE@@"_qs);
    f.requests[kRequests[3]] = timedRequests(run, run.clientModule(), divisions, u"@@AddMultiCycle-Accepted@@"_qs);
    const QString accepted = QStringLiteral("@@SendingDataToCCServer-Accepted@@");
    f.requests[kRequests[4]] = timedRequests(run, run.transaction(), calls, accepted, accepted);
}

// The first outlet type, and a user-ID request sent just after it on
// another connection.
void measureFirstOutletType(ServerRun &run, SizeFigures &f)
{
    TestClient add = run.clientModule();
    add.sendWithoutDelay();
    QElapsedTimer clock;
    clock.start();
    add.send(cc::master::outlets::test::addOutletType(u"T1"_qs));
    std::atomic<qint64> userIdWait{-1};
    std::thread userId([&run, &userIdWait] {
        QThread::msleep(20);
        TestClient c = run.userId();
        QElapsedTimer waited;
        waited.start();
        c.send(QStringLiteral("@@FindUserID@@") + QStringLiteral("NOBODY").leftJustified(20));
        if (!c.readText(600000).isEmpty())
            userIdWait = waited.elapsed();
    });
    const QString reply = add.readText(600000);
    const qint64 ms = clock.elapsed();
    userId.join();
    f.outletTypeReply = reply.left(60);
    if (reply.startsWith(u"@@ADDOutletTypeDONE@@"))
        f.outletTypeMs = ms;
    if (userIdWait >= 0)
        f.userIdWaitMs = userIdWait.load();
    run.pump();
}

// Sets the recount's guard row of the copy to the earlier counting rule.
bool guardAtEarlierRule(const QString &folder)
{
    try {
        const auto db = openCurrent(folder);
        const cc::engine::CommitTicket stored = cc::engine::writeStep(QStringLiteral("earlier rule"), [&] {
            cc::db::setOnceGuard(*db, cc::schema::verifiedOpenOutletCountersLayout(), QDate::currentDate(),
                                 QTime(12, 0), 1);
        });
        db->close(); // the last handle: the step is committed here
        if (!stored.stored())
            throw std::runtime_error(stored.failure().toStdString());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "the guard row could not be set: %s\n", error.what());
        return false;
    }
    cc::engine::Engine::instance().closeAll();
    return true;
}

// ---- the close-and-refresh, the rebuild and the conversion ---------------------

// The current database's size and pages, while no server runs.
std::optional<cc::bench::FileFigures> currentFileFigures(const QString &folder)
{
    try {
        const auto db = openCurrent(folder);
        const cc::bench::FileFigures figures = cc::bench::fileFiguresOf(*db);
        db->close();
        cc::engine::Engine::instance().closeAll();
        return figures;
    } catch (const std::exception &error) {
        cc::engine::Engine::instance().closeAll();
        std::fprintf(stderr, "the current database could not be read: %s\n", error.what());
        return std::nullopt;
    }
}


const QString kHeldTooLong = QStringLiteral("closing its databases");
// [Server] HoldSeconds as the benchmark's server runs it: the default.
constexpr qint64 kHoldLimitMs = 60000;

// The services' ports as they answer a connection now.
bool allTakeConnections(const std::array<quint16, 3> &ports)
{
    return std::all_of(ports.begin(), ports.end(), cc::startup::test::portTakesConnections);
}

// On a fresh copy of `built` (made ready as `which` says): the
// server started, a user-ID connection opened, the client command sent; as
// soon as the user-ID port refuses connections (the services are closed, the
// gate holds requests) a "@@FindUserID@@" goes out on that connection.
enum class RefreshCase {
    AsBuilt,        // the file as built
    QuarterFree,    // its table Spare dropped
    OlderFileQuarterFree, // rewritten in plain mode (a file made before incremental mode), then Spare dropped
};

RefreshFigures measureCloseAndRefresh(const Options &o, const QString &built, RefreshCase which)
{
    RefreshFigures f;
    QTemporaryDir copy;
    if (!copyFolder(built, copy.path())) {
        f.failure = QStringLiteral("not copied");
        return f;
    }
    if (which != RefreshCase::AsBuilt) {
        try {
            if (which == RefreshCase::OlderFileQuarterFree) {
                cc::settings::Settings::open(copy.path());
                cc::bench::rewriteInPlainMode(currentDatabasePath(copy.path()),
                                              QStringLiteral("demo") + cc::dataguard::buildPasswordPieces().CurrentMidPart
                                                  + QStringLiteral("demo"));
            }
            const auto db = openCurrent(copy.path());
            cc::bench::dropSpareTable(*db);
            db->close();
        } catch (const std::exception &error) {
            f.failure = QStringLiteral("the spare table was not dropped: ") + QString::fromUtf8(error.what());
        }
        cc::engine::Engine::instance().closeAll();
        if (!f.failure.isEmpty())
            return f;
    }
    f.before = currentFileFigures(copy.path());
    ServerRun run(o.server, copy.path());
    if (!run.listening(3600000)) {
        f.failure = QStringLiteral("the server did not listen");
        return f;
    }
    const std::array<quint16, 3> services{run.ports.userId, run.ports.clientModule, run.ports.transaction};
    std::atomic<bool> closed{false};
    std::atomic<bool> connected{false};
    std::atomic<qint64> heldWait{-1};
    std::atomic<bool> refused{false};
    std::thread held([&run, &closed, &connected, &heldWait, &refused] {
        TestClient client = run.userId();
        connected = true;
        while (!closed)
            QThread::msleep(1);
        QElapsedTimer waited;
        waited.start();
        client.send(QStringLiteral("@@FindUserID@@") + QStringLiteral("NOBODY").leftJustified(20));
        const QString reply = client.readText(3600000);
        if (!reply.isEmpty()) {
            heldWait = waited.elapsed();
            refused = reply.contains(kHeldTooLong);
        }
    });
    while (!connected)
        QThread::msleep(1);
    TestClient depot = run.clientModule();
    QElapsedTimer clock;
    clock.start();
    depot.send(QStringLiteral("@@CloseAndRefreshAllDatabasesNow@@"));
    // Closed once the user-ID port refuses; listening again once all three take connections.
    const QDeadlineTimer deadline(3600000);
    while (!deadline.hasExpired() && cc::startup::test::portTakesConnections(run.ports.userId))
        QThread::msleep(2);
    closed = true;
    while (!deadline.hasExpired() && !allTakeConnections(services)) {
        run.pump();
        QThread::msleep(5);
    }
    if (!deadline.hasExpired())
        f.listeningAgainMs = clock.elapsed();
    held.join();
    if (heldWait >= 0) {
        f.heldWaitMs = heldWait.load();
        f.heldRefused = refused;
    }
    run.pump(100);
    for (const LogLine &line : run.log()) {
        if (line.text.startsWith(u"ccserver: SvrSumCC.ZCC: "))
            f.compacted = line.text.mid(10);
    }
    if (!run.stop())
        f.failure = QStringLiteral("the server did not end in time");
    if (!f.listeningAgainMs && f.failure.isEmpty())
        f.failure = QStringLiteral("the services did not listen again");
    f.after = currentFileFigures(copy.path());
    return f;
}

// The rebuild of the close-all: MainlocalZOTA of a fresh copy rebuilt by
// copy, as the close-all rebuilds it. Milliseconds.
std::optional<qint64> measureRebuild(const QString &built)
{
    QTemporaryDir copy;
    if (!copyFolder(built, copy.path()))
        return std::nullopt;
    cc::settings::Settings::open(copy.path());
    QElapsedTimer clock;
    clock.start();
    try {
        cc::db::RebuildDatabase(cc::db::databasePathWithoutExtension(cc::db::DbFile::MainLocal),
                                cc::db::kLocalFamilyFlag);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "the rebuild failed: %s\n", error.what());
        cc::engine::Engine::instance().closeAll();
        return std::nullopt;
    }
    const qint64 ms = clock.elapsed();
    cc::engine::Engine::instance().closeAll();
    return ms;
}

// The conversion of a current database in the older storage format, as the
// start does it (ConvertData35To36 with the passwords of the log-in "demo"),
// and the index repair that gives the converted tables their indexes again
// at the next load, on a fresh copy. Milliseconds of each.
ConversionFigures measureConversion(const QString &built)
{
    ConversionFigures f;
    QTemporaryDir copy;
    if (!copyFolder(built, copy.path()))
        return f;
    try {
        cc::settings::Settings::open(copy.path());
        cc::db::setLoginPassword(QStringLiteral("demo"));
        const QString current = currentDatabasePath(copy.path());
        const QString password = cc::db::currentFormatPassword(cc::db::PasswordFamily::Main);
        {
            const auto db = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
                current, true, false, QStringLiteral(";pwd=") + password);
            cc::bench::keyInOlderFormat(*db, password, QStringLiteral("demo"));
            db->close();
        }
        cc::engine::Engine::instance().closeAll();
        QElapsedTimer clock;
        clock.start();
        const bool converted = cc::test::awaitTask(
            cc::db::ConvertData35To36(current, cc::db::olderFormatPassword(cc::db::PasswordFamily::Main), password, 0),
            std::chrono::hours(1));
        if (!converted)
            throw std::runtime_error("the file was not converted");
        f.conversionMs = clock.elapsed();
        cc::engine::Engine::instance().closeAll();
        clock.restart();
        cc::db::RepairIndexesCurrent(cc::db::databasePathWithoutExtension(cc::db::DbFile::Current), 0);
        f.indexRepairMs = clock.elapsed();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "the conversion could not be measured: %s\n", error.what());
    }
    cc::engine::Engine::instance().closeAll();
    return f;
}

QString checkCounters(const QString &folder)
{
    const auto db = openCurrent(folder);
    const testing::AssertionResult same = cc::test::countersMatchTheirRows(*db);
    db->close();
    cc::engine::Engine::instance().closeAll();
    return same ? QStringLiteral("match") : QStringLiteral("DIFFER: ") + QString::fromUtf8(same.message()).left(300);
}

SizeFigures measureSize(const Options &o, const LargeSite &site)
{
    SizeFigures f;
    const std::optional<QString> folder = builtFolder(o, site, f.built);
    if (!folder) {
        f.failure = QStringLiteral("not built");
        return f;
    }
    if (o.conversionOnly) {
        f.conversion = measureConversion(*folder);
        return f;
    }
    {
        QTemporaryDir copy;
        if (!copyFolder(*folder, copy.path())) {
            f.failure = QStringLiteral("not copied");
            return f;
        }
        ServerRun run(o.server, copy.path());
        f.startMs = run.listening(3600000);
        f.opens = run.opensAtStart();
        if (!f.startMs) {
            f.failure = QStringLiteral("the server did not listen");
            std::fprintf(stderr, "%s\n", qPrintable(run.logText()));
            return f;
        }
        measureRequests(run, site, o.samples, f);
        measureFirstOutletType(run, f);
        if (!run.stop())
            f.failure = QStringLiteral("the server did not end in time");
        if (o.check)
            f.consistency = checkCounters(copy.path());
    }
    {
        QTemporaryDir copy;
        if (!copyFolder(*folder, copy.path()) || !guardAtEarlierRule(copy.path())) {
            f.failure = QStringLiteral("no copy at the earlier rule");
            return f;
        }
        ServerRun run(o.server, copy.path());
        f.recountStartMs = run.listening(3600000);
        run.stop();
        // "RecountOutletPositions: n rows counted", then, when it changed
        // counter rows, "RecountOutletPositions : n rows".
        for (const LogLine &line : run.log()) {
            if (line.text.startsWith(u"RecountOutletPositions: ")) {
                f.recountLineMs = line.ms;
                f.recountCounted = line.text.section(u' ', 1, 1);
            } else if (line.text.startsWith(u"RecountOutletPositions : ")) {
                f.recountChanged = line.text.section(u' ', 2, 2);
            }
        }
        if (!f.recountStartMs) {
            f.failure = QStringLiteral("the server did not listen with the guard at the earlier rule");
            std::fprintf(stderr, "%s\n", qPrintable(run.logText()));
        } else if (f.recountCounted.isEmpty()) {
            f.failure = QStringLiteral("the start with the guard at the earlier rule did not recount");
        }
    }
    f.refreshAsBuilt = measureCloseAndRefresh(o, *folder, RefreshCase::AsBuilt);
    // A third of the file's pages more, written first and dropped before the
    // run: a quarter of the pages free.
    const std::optional<cc::bench::FileFigures> built = currentFileFigures(*folder);
    const qint64 pages = built ? built->space.pages : 0;
    const std::optional<QString> spareFolder = builtFolder(o, site, f.spareBuilt, pages / 3);
    if (spareFolder) {
        f.refreshQuarterFree = measureCloseAndRefresh(o, *spareFolder, RefreshCase::QuarterFree);
        f.refreshOlderFile = measureCloseAndRefresh(o, *spareFolder, RefreshCase::OlderFileQuarterFree);
    } else {
        f.refreshQuarterFree.failure = QStringLiteral("not built");
        f.refreshOlderFile.failure = QStringLiteral("not built");
    }
    f.rebuildMs = measureRebuild(*folder);
    f.conversion = measureConversion(*folder);
    return f;
}

// ---- the table ---------------------------------------------------------------

QString seconds(const std::optional<qint64> &ms)
{
    return ms ? QString::number(double(*ms) / 1000.0, 'f', 2) : QStringLiteral("-");
}

QString milliseconds(double ms)
{
    return ms < 0 ? QStringLiteral("-") : QString::number(ms, 'f', ms < 100 ? 1 : 0);
}

void printRow(const QString &name, const QStringList &cells)
{
    QString line = name.leftJustified(46);
    for (const QString &cell : cells)
        line += cell.rightJustified(22);
    std::printf("%s\n", qPrintable(line));
}

void printGoal(bool met, const QString &text)
{
    std::printf("  %s  %s\n", met ? "PASS" : "MISS", qPrintable(text));
}

void printTable(const Options &o, const std::vector<LargeSite> &sites, const std::vector<SizeFigures> &figures)
{
    QStringList head;
    for (const LargeSite &site : sites)
        head << QStringLiteral("%1 c / %2 sr").arg(site.customers()).arg(site.subRoutes());
    std::printf("\n");
    printRow(QString(), head);
    const auto row = [&](const QString &name, auto cell) {
        QStringList cells;
        for (const SizeFigures &f : figures)
            cells << cell(f);
        printRow(name, cells);
    };
    row(u"start to listening (s)"_qs, [](const SizeFigures &f) { return seconds(f.startMs); });
    std::set<QString> files;
    for (const SizeFigures &f : figures)
        for (const auto &[file, count] : f.opens)
            files.insert(file);
    for (const QString &file : files)
        row(QStringLiteral("  opens of %1").arg(file), [&file](const SizeFigures &f) {
            const auto found = f.opens.find(file);
            return found == f.opens.end() ? QStringLiteral("0") : QString::number(found->second);
        });
    for (const char *request : kRequests)
        row(QStringLiteral("%1, median / max (ms)").arg(QLatin1String(request)), [request](const SizeFigures &f) {
            const auto found = f.requests.find(request);
            if (found == f.requests.end())
                return QStringLiteral("-");
            const Spread &s = found->second;
            QString cell = milliseconds(s.medianMs()) + QStringLiteral(" / ") + milliseconds(s.maxMs());
            return s.failures ? cell + QStringLiteral(" (%1 failed)").arg(s.failures) : cell;
        });
    row(u"first outlet type (s)"_qs, [](const SizeFigures &f) { return seconds(f.outletTypeMs); });
    row(u"  \"@@FindUserID@@\" sent just after: wait (s)"_qs,
        [](const SizeFigures &f) { return seconds(f.userIdWaitMs); });
    row(u"start with the recount (guard at rule 1) (s)"_qs,
        [](const SizeFigures &f) { return seconds(f.recountStartMs); });
    row(u"  over the start without it (s)"_qs, [](const SizeFigures &f) {
        return f.recountStartMs && f.startMs ? seconds(*f.recountStartMs - *f.startMs) : QStringLiteral("-");
    });
    row(u"  its log line came after (s)"_qs, [](const SizeFigures &f) { return seconds(f.recountLineMs); });
    row(u"  rows it counted"_qs, [](const SizeFigures &f) { return f.recountCounted; });
    row(u"  counter rows it changed"_qs, [](const SizeFigures &f) { return f.recountChanged; });
    if (o.check)
        row(u"counters after the saves vs. a recount"_qs, [](const SizeFigures &f) { return f.consistency.left(20); });
    const auto refreshRows = [&](const QString &title, RefreshFigures SizeFigures::*which) {
        printRow(title, {});
        const auto of = [which](const SizeFigures &f) -> const RefreshFigures & { return f.*which; };
        row(u"  services listening again after (s)"_qs,
            [&](const SizeFigures &f) { return seconds(of(f).listeningAgainMs); });
        row(u"  request held meanwhile: its wait (s)"_qs, [&](const SizeFigures &f) {
            return seconds(of(f).heldWaitMs) + (of(f).heldRefused ? QStringLiteral(" refused") : QString());
        });
        const auto beforeAfter = [&](const QString &name, auto figure) {
            row(name, [&](const SizeFigures &f) {
                const RefreshFigures &r = of(f);
                return (r.before ? figure(*r.before) : QStringLiteral("-")) + QStringLiteral(" / ")
                    + (r.after ? figure(*r.after) : QStringLiteral("-"));
            });
        };
        beforeAfter(u"  file size before / after (MB)"_qs, [](const cc::bench::FileFigures &x) {
            return QString::number(double(x.bytes) / 1e6, 'f', 1);
        });
        beforeAfter(u"  pages before / after"_qs,
                    [](const cc::bench::FileFigures &x) { return QString::number(x.space.pages); });
        beforeAfter(u"  free pages before / after"_qs,
                    [](const cc::bench::FileFigures &x) { return QString::number(x.space.freePages); });
    };
    refreshRows(u"close-and-refresh, the file as built"_qs, &SizeFigures::refreshAsBuilt);
    refreshRows(u"close-and-refresh, a quarter of its pages free"_qs, &SizeFigures::refreshQuarterFree);
    refreshRows(u"  the same, a file made before incremental mode"_qs, &SizeFigures::refreshOlderFile);
    row(u"close-all's rebuild of MainlocalZOTA (ms)"_qs, [](const SizeFigures &f) {
        return f.rebuildMs ? QString::number(*f.rebuildMs) : QStringLiteral("-");
    });
    row(u"conversion from the older format (s)"_qs,
        [](const SizeFigures &f) { return seconds(f.conversion.conversionMs); });
    row(u"  index repair of the next load after it (s)"_qs,
        [](const SizeFigures &f) { return seconds(f.conversion.indexRepairMs); });

    for (std::size_t i = 0; i < figures.size(); ++i) {
        std::printf("\n%d customers / %d sub-routes: %s\n", sites[i].customers(), sites[i].subRoutes(),
                    qPrintable(figures[i].built));
        if (!figures[i].failure.isEmpty())
            std::printf("  FAILED: %s\n", qPrintable(figures[i].failure));
        if (!figures[i].outletTypeMs)
            std::printf("  the outlet type's reply: %s\n", qPrintable(figures[i].outletTypeReply));
        for (const auto &[name, spread] : figures[i].requests)
            if (spread.failures)
                std::printf("  %s: first failed reply: %s\n", qPrintable(name), qPrintable(spread.firstFailure));
        std::printf("  with the table Spare written first: %s\n", qPrintable(figures[i].spareBuilt));
        for (const RefreshFigures *r :
             {&figures[i].refreshAsBuilt, &figures[i].refreshQuarterFree, &figures[i].refreshOlderFile}) {
            const char *which = r == &figures[i].refreshAsBuilt       ? "as built"
                                : r == &figures[i].refreshQuarterFree ? "a quarter free"
                                                                      : "an older file, a quarter free";
            std::printf("  close-and-refresh, %s: %s\n", which,
                        qPrintable(r->failure.isEmpty() ? r->compacted : QStringLiteral("FAILED: ") + r->failure));
        }
        if (o.check && !figures[i].consistency.startsWith(u"match"))
            std::printf("  counters after the saves: %s\n", qPrintable(figures[i].consistency));
    }

    // The goals: the most sub-routes against the fewest.
    const auto most = std::max_element(sites.begin(), sites.end(), [](const LargeSite &a, const LargeSite &b) {
        return a.subRoutes() < b.subRoutes();
    });
    const auto fewest = std::min_element(sites.begin(), sites.end(), [](const LargeSite &a, const LargeSite &b) {
        return a.subRoutes() < b.subRoutes();
    });
    const SizeFigures &big = figures[std::size_t(most - sites.begin())];
    const SizeFigures &small = figures[std::size_t(fewest - sites.begin())];
    std::printf("\ngoals at %d sub-routes:\n", most->subRoutes());
    printGoal(big.startMs && *big.startMs <= 10000,
              QStringLiteral("start within 10 s (%1 s)").arg(seconds(big.startMs)));
    if (most != fewest) {
        for (const char *request : kRequests) {
            const auto b = big.requests.find(request);
            const auto s = small.requests.find(request);
            const double bm = b == big.requests.end() ? -1 : b->second.medianMs();
            const double sm = s == small.requests.end() ? -1 : s->second.medianMs();
            printGoal(bm >= 0 && sm >= 0 && bm <= 1.5 * sm,
                      QStringLiteral("%1: median within 1.5x that at %2 sub-routes (%3 ms against %4 ms)")
                          .arg(QLatin1String(request))
                          .arg(fewest->subRoutes())
                          .arg(milliseconds(bm), milliseconds(sm)));
        }
    }
    printGoal(big.outletTypeMs && *big.outletTypeMs <= 10000,
              QStringLiteral("first outlet type within 10 s (%1 s)").arg(seconds(big.outletTypeMs)));
    printGoal(big.userIdWaitMs && *big.userIdWaitMs <= 10000,
              QStringLiteral("the user-ID request's wait within 10 s (%1 s)").arg(seconds(big.userIdWaitMs)));
    const auto refreshGoals = [](const RefreshFigures &r, const QString &which, qint64 withinMs) {
        printGoal(r.listeningAgainMs && *r.listeningAgainMs <= withinMs,
                  QStringLiteral("close-and-refresh, %1: listening again within %2 s (%3 s)")
                      .arg(which)
                      .arg(withinMs / 1000)
                      .arg(seconds(r.listeningAgainMs)));
        // Answered within the hold limit, or refused once it has passed.
        const bool heldAsPromised = r.heldWaitMs
            && (r.heldRefused ? *r.heldWaitMs >= kHoldLimitMs : *r.heldWaitMs <= kHoldLimitMs);
        printGoal(heldAsPromised, QStringLiteral("close-and-refresh, %1: the held request %2 (after %3 s)")
                                      .arg(which,
                                           r.heldRefused ? QStringLiteral("refused once the hold limit passed")
                                                         : QStringLiteral("answered within the hold limit"),
                                           seconds(r.heldWaitMs)));
        printGoal(r.before && r.after && r.after->space.freePages == 0,
                  QStringLiteral("close-and-refresh, %1: the free pages given back (%2 -> %3)")
                      .arg(which,
                           r.before ? QString::number(r.before->space.freePages) : QStringLiteral("-"),
                           r.after ? QString::number(r.after->space.freePages) : QStringLiteral("-")));
    };
    refreshGoals(big.refreshAsBuilt, QStringLiteral("the file as built"), 5000);
    refreshGoals(big.refreshQuarterFree, QStringLiteral("a quarter of its pages free"), 30000);
    refreshGoals(big.refreshOlderFile, QStringLiteral("an older file with a quarter free"), 30000);
    printGoal(big.conversion.conversionMs && *big.conversion.conversionMs <= 30000,
              QStringLiteral("conversion from the older format within 30 s (%1 s)")
                  .arg(seconds(big.conversion.conversionMs)));
    printGoal(big.conversion.indexRepairMs && *big.conversion.indexRepairMs <= 10000,
              QStringLiteral("index repair after the conversion within 10 s (%1 s)")
                  .arg(seconds(big.conversion.indexRepairMs)));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = readOptions(app.arguments());
    if (!options)
        return 2;
    std::vector<LargeSite> sites;
    std::vector<SizeFigures> figures;
    if (options->buildOnly) {
        bool built = true;
        for (int subRoutes : options->subRoutes) {
            QString summary;
            const LargeSite site(options->customers, subRoutes);
            built = builtFolder(*options, site, summary) && built;
            std::printf("%d customers / %d sub-routes: %s\n", options->customers, subRoutes, qPrintable(summary));
        }
        return built ? 0 : 1;
    }
    for (int subRoutes : options->subRoutes) {
        sites.emplace_back(options->customers, subRoutes);
        figures.push_back(measureSize(*options, sites.back()));
    }
    printTable(*options, sites, figures);
    const bool failed = std::any_of(figures.begin(), figures.end(), [](const SizeFigures &f) {
        return !f.failure.isEmpty() || f.recountChanged != u"0" || !f.refreshAsBuilt.failure.isEmpty()
            || !f.refreshQuarterFree.failure.isEmpty() || !f.refreshOlderFile.failure.isEmpty();
    });
    return failed ? 1 : 0;
}
