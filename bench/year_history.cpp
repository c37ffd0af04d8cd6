// Year-history benchmark (not a test): the real server over a year's history
// file of a small and of a large site, side by side. For each size (salesmen S
// and customers C) it builds the program folder once and keeps it under
// --cache: a first run of the server makes the demo folder, the current
// database gets the site's master data (largesite/LargeSite.h, S * 10
// sub-routes) and the history file of this year a year of calls
// (yearhistory/HistoryYear.h), both through the server's own table makers;
// a start of the server on the built folder then does whatever its first
// start does to such a file (index repair, upgrades), so that no measured
// start does it again. Each measured run starts the server unattended on a
// fresh copy of the folder, logged in to a fake info-center, and prints one
// column per size:
//  - the copy of the folder (written out to the disk before the server
//    starts) and the start (until the three service ports take connections), and the server's resident memory after the start, at the
//    end and at its peak;
//  - for every history listing (with the filters a client sends on the call
//    log, the order listing and the one-minute overview,
//    yearhistory/FilteredListings.h), the three period figures of one salesman
//    and of level 0, and both monitors: the time from the request to its end
//    (the median of --repeat runs), the rows sent (every row acknowledged at
//    once) and the time per row, and the longest wait of the user-ID requests
//    ("@@FindUserID@@") another client sends meanwhile, one after another with
//    20 ms between them;
//  - a call record's save ("@@SaveCallCycle@@"), median and longest of
//    --samples, on customers spread over the file;
//  - the requests during which the server's peak resident memory rose by a
//    megabyte or more, and by how much;
//  - a level-0 figure asked by 1, 2, 4 and 8 clients at once, and the level-0
//    read without the index on period, call type and salesman
//    (yearhistory/LevelZeroAtOnce.h);
// then the goals, PASS or MISS, for the largest size against the smallest.
//
//   build/ccbench-year-history [--salesmen 20,500] [--customers 2000,200000]
//                              [--repeat 3] [--samples 50]
//                              [--cache /tmp/ccbench-year-history]
//                              [--server PATH] [--rebuild] [--build-only]
//                              [--only TEXT,TEXT] [--intake] [--intake-seconds 225]
//                              [--intake-calls 40] [--intake-sample-seconds 30]
//                              [--intake-alone]
// --only measures just the requests whose names hold one of the texts (and
// the saves), for a quicker look at a few of them. --intake then runs the
// evening's intake beside other clients (yearhistory/EveningIntake.h): that
// many calls from each salesman over that many seconds, the server's memory
// read every --intake-sample-seconds; "--intake --only intake" runs it
// without the measured requests, --intake-alone without the other clients
// but the user-ID requests.
#include "largesite/Arguments.h"
#include "largesite/CachedFolder.h"
#include "largesite/LargeSite.h"
#include "largesite/SiteServer.h"
#include "largesite/UserIdProbe.h"
#include "wire/ServerProcess.h"
#include "yearhistory/FilteredListings.h"
#include "yearhistory/EveningIntake.h"
#include "yearhistory/HistoryYear.h"
#include "yearhistory/LevelZeroAtOnce.h"

#include "startup/RunningServer.h"
#include "support/TestClient.h"

#include "db/PasswordFamilies.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/Statement.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sqlite3.h>
#include <unistd.h>

using cc::bench::HistoryYear;
using cc::bench::LargeSite;
using cc::bench::ServerRun;
using cc::bench::UserIdProbe;
using cc::test::TestClient;

namespace {

// Bumped whenever the built files change, so that an older cached folder is built again.
const QByteArray kBuildVersion = "year-history 1";

struct Size {
    int salesmen;
    int customers;
};

struct Options {
    std::vector<int> salesmen{20, 500};
    std::vector<int> customers{2000, 200000};
    int repeat = 3;
    int samples = 50;
    QString cache = QDir::temp().filePath(QStringLiteral("ccbench-year-history"));
    QString server = QStringLiteral(CCSERVER_EXECUTABLE);
    bool rebuild = false;
    bool buildOnly = false;
    QStringList only;
    bool intake = false;
    bool intakeAlone = false; // the calls with no other client but the user-ID requests
    cc::bench::IntakeOptions intakeOptions;

    std::vector<Size> sizes() const
    {
        std::vector<Size> all;
        for (std::size_t i = 0; i < salesmen.size(); ++i)
            all.push_back({salesmen[i], customers[i]});
        return all;
    }
};

std::vector<int> numbers(const QString &list)
{
    std::vector<int> all;
    for (const QString &n : list.split(u','))
        all.push_back(n.toInt());
    return all;
}

std::optional<Options> readOptions(const QStringList &arguments)
{
    Options o;
    const bool read = cc::bench::readArguments(
        arguments,
        {{u"--rebuild"_qs, &o.rebuild},
         {u"--build-only"_qs, &o.buildOnly},
         {u"--intake"_qs, &o.intake},
         {u"--intake-alone"_qs, &o.intakeAlone}},
        {{u"--salesmen"_qs, [&](const QString &v) { o.salesmen = numbers(v); }},
         {u"--customers"_qs, [&](const QString &v) { o.customers = numbers(v); }},
         {u"--repeat"_qs, [&](const QString &v) { o.repeat = v.toInt(); }},
         {u"--samples"_qs, [&](const QString &v) { o.samples = v.toInt(); }},
         {u"--cache"_qs, [&](const QString &v) { o.cache = v; }},
         {u"--server"_qs, [&](const QString &v) { o.server = v; }},
         {u"--only"_qs, [&](const QString &v) { o.only = v.split(u',', Qt::SkipEmptyParts); }},
         {u"--intake-seconds"_qs, [&](const QString &v) { o.intakeOptions.seconds = std::max(1, v.toInt()); }},
         {u"--intake-calls"_qs, [&](const QString &v) { o.intakeOptions.callsEach = std::max(1, v.toInt()); }},
         {u"--intake-sample-seconds"_qs,
          [&](const QString &v) { o.intakeOptions.sampleSeconds = std::max(1, v.toInt()); }}});
    if (!read)
        return std::nullopt;
    const bool sizesFit = o.salesmen.size() == o.customers.size() && !o.salesmen.empty()
                          && std::all_of(o.salesmen.begin(), o.salesmen.end(), [](int s) { return s > 0; })
                          && std::all_of(o.customers.begin(), o.customers.end(), [&](int c) { return c > 0; });
    if (!sizesFit || o.repeat < 1 || o.samples < 1) {
        std::fprintf(stderr, "--salesmen and --customers need as many positive numbers each; repeat and samples "
                             "must be positive\n");
        return std::nullopt;
    }
    for (const Size &size : o.sizes())
        if (size.customers < size.salesmen * 10) {
            std::fprintf(stderr, "at least one customer a sub-route: %d customers for %d salesmen\n",
                         size.salesmen * 10, size.salesmen);
            return std::nullopt;
        }
    return o;
}

LargeSite siteOf(const Size &size)
{
    return LargeSite(size.customers, size.salesmen * 10);
}

int thisYear()
{
    return QDate::currentDate().year();
}

// ---- the program folder -----------------------------------------------------

QString historyPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("SvrCC/SvTrnCC%1.ZCC").arg(thisYear()));
}

// The history file of this year, opened (or made) through the engine while
// no server runs, with a large page cache.
std::shared_ptr<cc::engine::Database> openHistory(const QString &folder)
{
    cc::settings::Settings::open(folder);
    const QString password = cc::dataguard::buildPasswordPieces().LocalFilePassword;
    const auto workspace = cc::engine::Engine::instance().defaultWorkspace();
    const QString path = historyPath(folder);
    auto db = QFileInfo::exists(path) ? workspace->openDatabase(path, false, false, cc::db::openConnectText(password))
                                      : workspace->createDatabase(path, cc::db::creationConnectText(password));
    if (const auto connection = cc::engine::FileConnection::find(path))
        cc::engine::execSql(connection->db(), QStringLiteral("PRAGMA cache_size = -1048576"));
    return db;
}

// The names of the history file's indexes.
QStringList historyIndexes(const QString &folder)
{
    QStringList names;
    const auto db = openHistory(folder);
    const auto connection = cc::engine::FileConnection::find(db->name());
    sqlite3_stmt *stmt = nullptr;
    if (connection)
        sqlite3_prepare_v2(connection->db(), "SELECT name FROM main.sqlite_master WHERE type = 'index' ORDER BY name",
                           -1, &stmt, nullptr);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    db->close();
    cc::engine::Engine::instance().closeAll();
    return names;
}

// What the server's program file is: a newer build is another server.
QString serverIdentity(const QString &server)
{
    const QFileInfo info(server);
    return QString::number(info.size()) + u' ' + QString::number(info.lastModified().toMSecsSinceEpoch());
}

QString settledMarker(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("settled-by.txt"));
}

// True when the folder's last settling start was by this very server program.
bool settledBy(const QString &server, const QString &folder)
{
    QFile marker(settledMarker(folder));
    return marker.open(QIODevice::ReadOnly) && QString::fromUtf8(marker.readAll()).trimmed() == serverIdentity(server);
}

struct Settled {
    qint64 ms = 0;
    QStringList added;   // the history file's indexes the start made
    QStringList dropped; // and those it dropped
};

// A start of the server on the folder, which does to it whatever a first
// start of that server does (index repair, upgrades), so that no measured
// start does it again; the folder is then marked settled by that server.
std::optional<Settled> settle(const QString &server, const QString &folder)
{
    const QStringList indexesBefore = historyIndexes(folder);
    Settled settled;
    {
        ServerRun run(server, folder);
        const std::optional<qint64> started = run.listening(3600000);
        if (!started || !run.stop()) {
            std::fprintf(stderr, "the start on the built folder did not listen or end:\n%s\n",
                         qPrintable(run.logText()));
            return std::nullopt;
        }
        settled.ms = *started;
    }
    const QStringList indexesAfter = historyIndexes(folder);
    for (const QString &name : indexesAfter)
        if (!indexesBefore.contains(name))
            settled.added << name;
    for (const QString &name : indexesBefore)
        if (!indexesAfter.contains(name))
            settled.dropped << name;
    QFile marker(settledMarker(folder));
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        marker.write(serverIdentity(server).toUtf8());
    return settled;
}

// Builds the size's folder under the cache unless it is there.
std::optional<QString> builtFolder(const Options &o, const Size &size, QString &summary)
{
    const QString folder = QDir(o.cache).filePath(QStringLiteral("s%1-c%2").arg(size.salesmen).arg(size.customers));
    const cc::bench::CachedFolder cached(folder, kBuildVersion + ' ' + QByteArray::number(thisYear()));
    if (const std::optional<QString> kept = cached.kept(); kept && !o.rebuild) {
        summary = *kept;
        if (!settledBy(o.server, folder)) {
            std::printf("settling %s again: a newer server ...\n", qPrintable(folder));
            std::fflush(stdout);
            const std::optional<Settled> settled = settle(o.server, folder);
            if (!settled)
                return std::nullopt;
            summary += QStringLiteral("; settled again by a newer server in %1 s (indexes added: %2; dropped: %3)")
                           .arg(double(settled->ms) / 1000.0, 0, 'f', 1)
                           .arg(settled->added.isEmpty() ? QStringLiteral("none") : settled->added.join(u' '))
                           .arg(settled->dropped.isEmpty() ? QStringLiteral("none") : settled->dropped.join(u' '));
        }
        return folder;
    }
    std::printf("building %d salesmen / %d customers in %s ...\n", size.salesmen, size.customers, qPrintable(folder));
    std::fflush(stdout);
    if (!cached.makeDemoFolder(o.server))
        return std::nullopt;
    const LargeSite site = siteOf(size);
    const HistoryYear year(site, thisYear());
    QElapsedTimer clock;
    clock.start();
    cc::bench::HistoryFigures figures;
    try {
        cc::bench::seedLargeSite([&folder] { return cc::bench::openCurrent(folder); }, site, QDate::currentDate());
        cc::engine::Engine::instance().closeAll();
        const qint64 siteMs = clock.elapsed();
        figures = cc::bench::seedHistoryYear([&folder] { return openHistory(folder); }, year);
        std::printf("  site in %.1f s, history in %.1f s\n", double(siteMs) / 1000.0,
                    double(clock.elapsed() - siteMs) / 1000.0);
    } catch (const std::exception &error) {
        cc::engine::Engine::instance().closeAll();
        std::fprintf(stderr, "the folder could not be written: %s\n", error.what());
        return std::nullopt;
    }
    cc::engine::Engine::instance().closeAll();
    const qint64 writtenMs = clock.elapsed();
    const std::optional<Settled> settled = settle(o.server, folder);
    if (!settled)
        return std::nullopt;
    summary = QStringLiteral("%1 record-card rows, %2 call-log lines in %3 weeks, %4 one-minute reports; %5 MB; "
                             "written in %6 s; first start %7 s (indexes it added: %8)")
                  .arg(figures.cardRows)
                  .arg(figures.logRows)
                  .arg(figures.logTables)
                  .arg(figures.reportRows)
                  .arg(QFileInfo(historyPath(folder)).size() / (1024 * 1024))
                  .arg(double(writtenMs) / 1000.0, 0, 'f', 1)
                  .arg(double(settled->ms) / 1000.0, 0, 'f', 1)
                  .arg(settled->added.isEmpty() ? QStringLiteral("none") : settled->added.join(u' '));
    cached.markBuilt(summary);
    return folder;
}

// ---- the measured requests ---------------------------------------------------

QString f20(const QString &text)
{
    return text.leftJustified(20, QLatin1Char(' '), true);
}

enum class Port { Transaction, ClientModule, UserId };
enum class Answer { Listing, Figure, Monitor };
// What a request's goal holds it to, at the largest size against the smallest.
enum class Goal {
    None,
    Narrow,         // one customer, one salesman or one week of one salesman: within 3x or 0.2 s
    SalesmanFigure, // within 0.5 s
    Level0Figure,   // per order row of the period within 2x
    Pattern,        // within 10 s
    WholeWeek,      // per row within 2x
};

struct Request {
    QString name;
    Port port;
    Answer answer;
    QString text;
    QString rowMarker; // a listing's rows begin so
    QString acknowledgement;
    bool numbered = false; // the acknowledgement carries the row's number
    Goal goal = Goal::None;
};

const QString kRecordAccepted = QStringLiteral("@@RecordCard-Accepted@@");
const QString kLogAccepted = QStringLiteral("@@SendingCCLogFromServerAccepted@@");
const QString kCardRow = QStringLiteral("@@SendingSalesCallsRecordCard@@");

// The customer every request of one customer names: the first its salesman
// (the middle one) visits on the fourth working day of a period, so it has a
// one-minute report each period (see HistoryYear::visitDay).
int chosenCustomer(const LargeSite &site)
{
    return 10 * (site.salesmen() / 2) + 3;
}

constexpr int kPeriod = 3;       // the period of the period reads
constexpr int kFigurePeriod = 9; // the figures' period: deliveries and service movements

std::vector<Request> requestsOf(const HistoryYear &year)
{
    const LargeSite &site = year.site();
    const int c = chosenCustomer(site);
    const QString customer = f20(LargeSite::customerCode(c));
    const QString salesman = year.salesmanOf(c);
    const QString y = f20(year.year());
    const QString report = QStringLiteral("R%1-%2-3").arg(salesman).arg(kPeriod);
    const QString week = f20(year.weekCode(kPeriod, 2)) + f20(u"0"_qs) + f20(QString()) + f20(u"0"_qs) + f20(QString());
    const QString weekNumber = QString::number((kPeriod - 1) * HistoryYear::kWeeksAPeriod + 2);
    std::vector<Request> all{
        {u"sales-call card, one customer"_qs, Port::Transaction, Answer::Listing,
         u"@@GetSalesCallsRecordCard@@"_qs + y + customer, kCardRow, kRecordAccepted, false, Goal::Narrow},
        {u"  the same, filter SPNumber"_qs, Port::Transaction, Answer::Listing,
         u"@@GetSalesCallsRecordCard@@"_qs + y + customer + f20(u"SPNumber"_qs)
             + f20(HistoryYear::orderNumber(c, kPeriod)),
         kCardRow, kRecordAccepted, false, Goal::Narrow},
        {u"  the same, salesman and period"_qs, Port::Transaction, Answer::Listing,
         u"@@GetSalesCallsRecordCard@@"_qs + y + customer + f20(u"CallsBy"_qs) + f20(salesman) + f20(u"Periode"_qs)
             + f20(QString::number(kPeriod)),
         kCardRow, kRecordAccepted, false, Goal::Narrow},
        {u"service level, one customer"_qs, Port::Transaction, Answer::Listing,
         u"@@GetSalesCallsRecordCardServiceLevel@@"_qs + y + customer + f20(QString()) + f20(QString()), kCardRow,
         kRecordAccepted, false, Goal::Narrow},
        {u"  the same, one Periode"_qs, Port::Transaction, Answer::Listing,
         u"@@GetSalesCallsRecordCardServiceLevel@@"_qs + y + customer + f20(u"Periode"_qs)
             + f20(QString::number(kPeriod)),
         kCardRow, kRecordAccepted, false, Goal::Narrow},
        {u"service level, pattern C*00 (1%)"_qs, Port::Transaction, Answer::Listing,
         u"@@GetSalesCallsRecordCardServiceLevel@@"_qs + y + f20(u"C*00"_qs) + f20(QString()) + f20(QString()),
         kCardRow, kRecordAccepted, false, Goal::Pattern},
        {u"market-audit card, one customer"_qs, Port::Transaction, Answer::Listing,
         u"@@GetMKTAuditRecordCard@@"_qs + y + customer, u"@@Sending"_qs, kRecordAccepted, false, Goal::Narrow},
        {u"supervisor-call card, one customer"_qs, Port::Transaction, Answer::Listing,
         u"@@GetSPVCallsRecordCard@@"_qs + y + customer, u"@@Sending"_qs, kRecordAccepted, false, Goal::Narrow},
        {u"one-minute reports, one customer"_qs, Port::Transaction, Answer::Listing,
         u"@@GetOneMinuteReport@@"_qs + customer + y + f20(report), u"@@Sending"_qs, kRecordAccepted, false,
         Goal::Narrow},
        {u"progress lines, one customer"_qs, Port::Transaction, Answer::Listing,
         u"@@GetProgressOneMinuteReport@@"_qs + customer + y + f20(report), u"@@Sending"_qs, kRecordAccepted, false,
         Goal::Narrow},
        {u"progress lines, current period"_qs, Port::Transaction, Answer::Listing,
         u"@@GetOMRProgressReport@@"_qs + customer + f20(report) + f20(u"0"_qs) + y, u"@@Sending"_qs,
         kRecordAccepted, false, Goal::Narrow},
        {u"one-minute overview, salesman theme 1"_qs, Port::Transaction, Answer::Listing,
         u"@@GetOneMinuteReportAll@@"_qs + f20(u"4"_qs) + y + f20(u"7"_qs) + f20(salesman) + f20(QString())
             + f20(u"1"_qs),
         u"@@SendingOMR@@"_qs, kRecordAccepted, false, Goal::Narrow},
        {u"  the same, one week"_qs, Port::Transaction, Answer::Listing,
         u"@@GetOneMinuteReportAll@@"_qs + f20(u"2"_qs) + f20(weekNumber) + f20(u"7"_qs) + f20(salesman)
             + f20(QString()) + f20(u"1"_qs),
         u"@@SendingOMR@@"_qs, kRecordAccepted, false, Goal::Narrow},
        {u"a week's call log"_qs, Port::Transaction, Answer::Listing, u"@@GetCCLogFromServerLogPeriod@@"_qs + week,
         u"@@SendingCCLogFromServer@@"_qs, kLogAccepted, true, Goal::WholeWeek},
        {u"a week's order listing"_qs, Port::Transaction, Answer::Listing,
         u"@@GetOrderListingFromServerLogPeriod@@"_qs + week, u"@@SendingOrderListingFromServer@@"_qs, kLogAccepted,
         true, Goal::WholeWeek},
    };
    for (const cc::bench::FilteredListing &l : cc::bench::filteredListings(year, c, kPeriod))
        all.push_back({l.name, Port::Transaction, Answer::Listing, l.text, l.rowMarker, l.acknowledgement, l.numbered,
                       l.narrow ? Goal::Narrow : Goal::WholeWeek});
    const std::pair<const char *, const char *> figures[] = {
        {"on-time delivery", "@@GetOnTimeDeliveryToCustomer@@"},
        {"order versus invoice", "@@GetOrderVsInvoiceAccomplishment@@"},
        {"service out-in", "@@GetServiceOUT-INFromCC@@"},
    };
    for (const auto &[name, command] : figures)
        for (const auto &[scope, goal] : {std::pair{"salesman", Goal::SalesmanFigure}, {"level0", Goal::Level0Figure}}) {
            const QString body = f20(QLatin1String(scope)) + f20(salesman) + y + f20(QString::number(kFigurePeriod))
                                 + QString(40, u' ') + f20(year.vanOf(c)) + QString(20, u' ')
                                 + f20(LargeSite::customerCode(c)) + f20(HistoryYear::itemCode(c, kFigurePeriod, 0));
            all.push_back({QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(scope)), Port::ClientModule,
                           Answer::Figure, QLatin1String(command) + body, {}, {}, false, goal});
        }
    const QString item = HistoryYear::itemCode(c, kPeriod, 0);
    all.push_back({u"calls-cycle monitor"_qs, Port::UserId, Answer::Monitor, u"@@CCMonitoring:@@All"_qs, {}, {}});
    all.push_back({u"profit monitor"_qs, Port::UserId, Answer::Monitor,
                   u"@@CCProfitMonitoring:@@"_qs + f20(item) + f20(LargeSite::subRouteCode(site.subRouteOf(c)))
                       + f20(u"All"_qs) + f20(u"0"_qs) + f20(item),
                   {},
                   {}});
    return all;
}

// The requests --only names (every request without it).
std::vector<Request> chosenRequests(const Options &o, const HistoryYear &year)
{
    std::vector<Request> chosen;
    for (const Request &request : requestsOf(year))
        if (o.only.isEmpty()
            || std::any_of(o.only.begin(), o.only.end(), [&](const QString &t) { return request.name.contains(t); }))
            chosen.push_back(request);
    return chosen;
}

struct Measured {
    cc::bench::Spread times;
    int rows = 0;
    QString reply; // the end marker or the figure (its start)
    qint64 userIdUs = 0;
    int unanswered = 0;
    long peakRiseKb = 0; // how much the server's peak resident memory rose meanwhile
    QString failure;

    double ms() const { return times.medianMs(); }
};

TestClient clientOf(ServerRun &run, Port port)
{
    switch (port) {
    case Port::Transaction: return run.transaction();
    case Port::ClientModule: return run.clientModule();
    case Port::UserId: return run.userId();
    }
    return run.userId();
}

Measured measure(ServerRun &run, const Request &request, int repeat)
{
    Measured m;
    for (int r = 0; r < repeat; ++r) {
        TestClient c = clientOf(run, request.port);
        c.sendWithoutDelay();
        UserIdProbe probe([&run] { return run.userId(); });
        QElapsedTimer clock;
        clock.start();
        c.send(request.text);
        int rows = 0;
        QString end;
        for (;;) {
            const QString message = c.readText(1800000);
            if (message.isEmpty()) {
                end = QStringLiteral("(no answer)");
                break;
            }
            if (request.answer == Answer::Listing && message.startsWith(request.rowMarker)) {
                ++rows;
                c.send(request.numbered ? request.acknowledgement + QString::number(rows) : request.acknowledgement);
                continue;
            }
            if (request.answer == Answer::Figure && message.startsWith(u"@@PMProgressIs@@"))
                continue;
            end = message;
            break;
        }
        const qint64 us = clock.nsecsElapsed() / 1000;
        probe.stop();
        run.pump();
        m.userIdUs = std::max(m.userIdUs, probe.longestUs());
        m.unanswered += probe.unanswered();
        m.rows = request.answer == Answer::Listing ? rows : 1;
        m.reply = end.left(request.answer == Answer::Monitor ? 21 : 60).trimmed();
        if (end == u"(no answer)" || end.startsWith(u"@@ERROR")) {
            m.failure = end.left(120);
            break;
        }
        m.times.add(us);
    }
    return m;
}

struct SizeFigures {
    QString built;
    std::optional<qint64> copyMs;
    std::optional<qint64> startMs;
    long residentAfterStartKb = -1;
    long residentAtEndKb = -1;
    long peakResidentKb = -1;
    std::vector<Measured> requests;
    cc::bench::Spread saves;
    qint64 orderRowsOfAPeriod = 0;
    std::vector<cc::bench::AtOnceGroup> atOnce;
    cc::bench::WithoutIndexTimes withoutIndex;
    std::optional<cc::bench::IntakeFigures> intake;
    QString failure;
};

// The other clients of the intake: requests measured above, repeated.
std::vector<cc::bench::CompanionRequest> companionsOf(ServerRun &run, const HistoryYear &year)
{
    std::vector<cc::bench::CompanionRequest> companions;
    for (const Request &r : requestsOf(year)) {
        const bool figure = r.name == u"on-time delivery, level0";
        if (figure || r.name == u"a week's call log" || r.name == u"a week's order listing"
            || r.name.startsWith(u"service level, pattern") || r.name == u"sales-call card, one customer")
            companions.push_back({r.name, [&run, port = r.port] { return clientOf(run, port); }, r.text,
                                  figure ? QString() : r.rowMarker, r.acknowledgement, r.numbered, figure ? 10000 : 0});
    }
    return companions;
}

SizeFigures measureSize(const Options &o, const Size &size)
{
    SizeFigures f;
    const LargeSite site = siteOf(size);
    const HistoryYear year(site, thisYear());
    f.orderRowsOfAPeriod = year.orderRowsOfAPeriod();
    const std::optional<QString> built = builtFolder(o, size, f.built);
    if (!built) {
        f.failure = QStringLiteral("not built");
        return f;
    }
    // A copy beside the cache (the same file system, where it can share the built file's blocks).
    QTemporaryDir copy(QDir(o.cache).filePath(QStringLiteral("run-XXXXXX")));
    QElapsedTimer clock;
    clock.start();
    if (!copy.isValid() || !cc::bench::copyFolder(*built, copy.path())) {
        f.failure = QStringLiteral("the folder could not be copied");
        return f;
    }
    // Written out before the server starts, so that its commits do not wait behind the copy's pages.
    ::sync();
    f.copyMs = clock.elapsed();
    ServerRun run(o.server, copy.path());
    f.startMs = run.listening(3600000);
    if (!f.startMs) {
        f.failure = QStringLiteral("the server did not listen:\n") + run.logText();
        return f;
    }
    f.residentAfterStartKb = cc::bench::statusKb(run.pid(), "VmRSS");
    for (const Request &request : chosenRequests(o, year)) {
        std::printf("  %d salesmen: %s ...\n", size.salesmen, qPrintable(request.name));
        std::fflush(stdout);
        const long peakBefore = cc::bench::statusKb(run.pid(), "VmHWM");
        f.requests.push_back(measure(run, request, o.repeat));
        f.requests.back().peakRiseKb = cc::bench::statusKb(run.pid(), "VmHWM") - peakBefore;
    }
    std::vector<QString> saves;
    const int step = std::max(1, size.customers / o.samples);
    for (int k = 0; k < o.samples; ++k)
        saves.push_back(cc::bench::callRecordSave(site, (k * (step + 1) + 3) % size.customers, k));
    const QString accepted = QStringLiteral("@@SendingDataToCCServer-Accepted@@");
    f.saves = cc::bench::timedRequests(run, run.transaction(), saves, accepted, accepted);
    if (o.intake) {
        std::printf("  %d salesmen: the evening's intake ...\n", size.salesmen);
        std::fflush(stdout);
        f.intake = cc::bench::runIntake(run, site, o.intakeOptions,
                                        o.intakeAlone ? std::vector<cc::bench::CompanionRequest>{}
                                                      : companionsOf(run, year));
    }
    f.residentAtEndKb = cc::bench::statusKb(run.pid(), "VmRSS");
    f.peakResidentKb = cc::bench::statusKb(run.pid(), "VmHWM");
    const bool atOnce = o.only.isEmpty() || o.only.contains(u"at once"_qs);
    if (atOnce)
        f.atOnce = cc::bench::levelZeroAtOnce(run, year.year(), kFigurePeriod);
    if (!run.stop())
        f.failure = QStringLiteral("the server did not end");
    else {
        if (f.intake)
            cc::bench::countIntakeRows(copy.path(), thisYear(), *f.intake);
        if (atOnce)
            f.withoutIndex = cc::bench::levelZeroWithoutIndex(copy.path(), historyPath(copy.path()), year.year(),
                                                              kFigurePeriod, o.repeat);
    }
    return f;
}

// ---- the table ---------------------------------------------------------------

QString msText(double ms)
{
    return ms < 0 ? QStringLiteral("-") : QString::number(ms, 'f', ms < 10 ? 2 : 1);
}

QString optionalSeconds(const std::optional<qint64> &ms)
{
    return ms ? QString::number(double(*ms) / 1000.0, 'f', 2) + QStringLiteral(" s") : QStringLiteral("-");
}

QString mb(long kb)
{
    return kb < 0 ? QStringLiteral("-") : QString::number(double(kb) / 1024.0, 'f', 1) + QStringLiteral(" MB");
}

// The time per row of a measured request, ms; for a level-0 figure per order row of its period.
double perRowMs(const Measured &m, const Request &request, const SizeFigures &f)
{
    if (m.ms() < 0)
        return -1;
    if (request.goal == Goal::Level0Figure)
        return m.ms() / double(f.orderRowsOfAPeriod);
    return m.rows > 0 ? m.ms() / m.rows : -1;
}

void printLine(const char *name, const std::vector<QString> &cells)
{
    std::printf("%-40s", name);
    for (const QString &cell : cells)
        std::printf(" %-44s", qPrintable(cell));
    std::printf("\n");
}

bool printTable(const Options &o, const std::vector<SizeFigures> &figures, const std::vector<Request> &requests)
{
    const std::vector<Size> sizes = o.sizes();
    std::vector<QString> heads;
    for (const Size &size : sizes)
        heads.push_back(QStringLiteral("%1 salesmen / %2 customers").arg(size.salesmen).arg(size.customers));
    std::printf("\n");
    printLine("", heads);
    for (std::size_t i = 0; i < sizes.size(); ++i)
        std::printf("built %s: %s\n", qPrintable(heads[i]), qPrintable(figures[i].built));
    std::vector<QString> cells;
    const auto row = [&](const char *name, const std::function<QString(const SizeFigures &)> &cell) {
        cells.clear();
        for (const SizeFigures &f : figures)
            cells.push_back(f.failure.isEmpty() ? cell(f) : QStringLiteral("(%1)").arg(f.failure.left(40)));
        printLine(name, cells);
    };
    row("copy of the folder (and its sync)", [](const SizeFigures &f) { return optionalSeconds(f.copyMs); });
    row("start (to listening)", [](const SizeFigures &f) { return optionalSeconds(f.startMs); });
    row("resident after start / end / peak", [](const SizeFigures &f) {
        return mb(f.residentAfterStartKb) + QStringLiteral(" / ") + mb(f.residentAtEndKb) + QStringLiteral(" / ")
               + mb(f.peakResidentKb);
    });
    std::printf("\n%-40s", "median of runs: ms, rows, ms/row, user-ID wait (longest, ms)");
    std::printf("\n");
    for (std::size_t r = 0; r < requests.size(); ++r) {
        row(qPrintable(requests[r].name), [&](const SizeFigures &f) {
            if (r >= f.requests.size())
                return QStringLiteral("-");
            const Measured &m = f.requests[r];
            if (!m.failure.isEmpty())
                return QStringLiteral("FAILED %1").arg(m.failure.left(36));
            const double per = perRowMs(m, requests[r], f);
            return QStringLiteral("%1 ms %2 rows %3/row uid %4%5")
                .arg(msText(m.ms()), 8)
                .arg(m.rows, 6)
                .arg(per < 0 ? QStringLiteral("-") : QString::number(per, 'g', 3), 7)
                .arg(msText(double(m.userIdUs) / 1000.0), 6)
                .arg(m.unanswered ? QStringLiteral(" (%1 lost)").arg(m.unanswered) : QString());
        });
    }
    row("call record save (median / longest)", [](const SizeFigures &f) {
        return QStringLiteral("%1 / %2 ms%3")
            .arg(msText(f.saves.medianMs()), msText(f.saves.maxMs()))
            .arg(f.saves.failures ? QStringLiteral(" (%1 failed: %2)").arg(f.saves.failures).arg(f.saves.firstFailure)
                                  : QString());
    });
    std::printf("\nthe server's peak resident memory rose by (MB):\n");
    for (std::size_t r = 0; r < requests.size(); ++r)
        if (std::any_of(figures.begin(), figures.end(),
                        [&](const SizeFigures &f) { return r < f.requests.size() && f.requests[r].peakRiseKb >= 1024; }))
            row(qPrintable(requests[r].name), [&](const SizeFigures &f) {
                return r < f.requests.size() ? QString::number(double(f.requests[r].peakRiseKb) / 1024.0, 'f', 1)
                                             : QStringLiteral("-");
            });
    std::printf("\nreplies (end marker or figure):\n");
    for (std::size_t r = 0; r < requests.size(); ++r)
        row(qPrintable(requests[r].name), [&](const SizeFigures &f) {
            return r < f.requests.size() ? f.requests[r].reply.left(44) : QStringLiteral("-");
        });

    // The goals: the largest number of salesmen against the smallest.
    const auto largest = std::max_element(sizes.begin(), sizes.end(), [](const Size &a, const Size &b) {
                             return a.salesmen < b.salesmen;
                         }) - sizes.begin();
    const auto smallest = std::min_element(sizes.begin(), sizes.end(), [](const Size &a, const Size &b) {
                              return a.salesmen < b.salesmen;
                          }) - sizes.begin();
    std::vector<std::vector<cc::bench::AtOnceGroup>> atOnce;
    std::vector<cc::bench::WithoutIndexTimes> withoutIndex;
    for (const SizeFigures &f : figures) {
        atOnce.push_back(f.atOnce);
        withoutIndex.push_back(f.withoutIndex);
    }
    // Measured unless --only left them out.
    const bool atOnceMeasured
        = std::any_of(figures.begin(), figures.end(), [](const SizeFigures &f) { return !f.atOnce.empty(); });
    const bool atOncePass
        = !atOnceMeasured || cc::bench::printLevelZeroAtOnce(heads, atOnce, withoutIndex, std::size_t(largest));
    const SizeFigures &big = figures[std::size_t(largest)];
    const SizeFigures &small = figures[std::size_t(smallest)];
    bool intakePass = true;
    if (std::any_of(figures.begin(), figures.end(), [](const SizeFigures &f) { return f.intake.has_value(); })) {
        std::vector<const cc::bench::IntakeFigures *> intakes;
        for (const SizeFigures &f : figures)
            intakes.push_back(f.intake ? &*f.intake : nullptr);
        intakePass = cc::bench::printIntake(heads, intakes, std::size_t(largest), std::size_t(smallest));
    }
    if (largest == smallest || !big.failure.isEmpty() || !small.failure.isEmpty()) {
        std::printf("\nno goals: they need two sizes measured\n");
        return intakePass;
    }
    std::printf("\ngoals at %d salesmen against %d:\n", sizes[std::size_t(largest)].salesmen,
                sizes[std::size_t(smallest)].salesmen);
    bool allPass = true;
    const auto verdict = [&](bool pass, const QString &what) {
        allPass = allPass && pass;
        std::printf("  %s  %s\n", pass ? "PASS" : "MISS", qPrintable(what));
    };
    qint64 longestUserIdUs = 0;
    QString longestOf;
    for (std::size_t r = 0; r < requests.size(); ++r) {
        const Request &request = requests[r];
        const Measured &b = big.requests[r];
        const Measured &s = small.requests[r];
        if (b.userIdUs >= longestUserIdUs) {
            longestUserIdUs = b.userIdUs;
            longestOf = request.name.trimmed();
        }
        const bool measured = b.failure.isEmpty() && s.failure.isEmpty() && b.ms() >= 0 && s.ms() >= 0;
        const QString name = request.name.trimmed();
        switch (request.goal) {
        case Goal::None: break;
        case Goal::Narrow: {
            const double limit = std::max(3 * s.ms(), 200.0);
            verdict(measured && b.ms() <= limit,
                    QStringLiteral("%1: %2 ms, within %3 ms (3x %4 ms or 0.2 s)")
                        .arg(name, msText(b.ms()), msText(limit), msText(s.ms())));
            break;
        }
        case Goal::SalesmanFigure:
            verdict(measured && b.ms() <= 500, QStringLiteral("%1: %2 ms, within 500 ms").arg(name, msText(b.ms())));
            break;
        case Goal::Level0Figure:
        case Goal::WholeWeek: {
            const double bigPer = perRowMs(b, request, big);
            const double smallPer = perRowMs(s, request, small);
            verdict(measured && bigPer >= 0 && smallPer >= 0 && bigPer <= 2 * smallPer,
                    QStringLiteral("%1: %2 ms a%3 row, within 2x %4 ms")
                        .arg(name, QString::number(bigPer, 'g', 3),
                             request.goal == Goal::Level0Figure ? QStringLiteral("n order") : QString(),
                             QString::number(smallPer, 'g', 3)));
            break;
        }
        case Goal::Pattern:
            verdict(measured && b.ms() <= 10000,
                    QStringLiteral("%1: %2 ms, within 10 s").arg(name, msText(b.ms())));
            break;
        }
    }
    verdict(longestUserIdUs <= 500000,
            QStringLiteral("user-ID request beside any of them: longest %1 ms (beside %2), within 500 ms")
                .arg(msText(double(longestUserIdUs) / 1000.0), longestOf));
    const double saveLimit = 1.5 * small.saves.medianMs();
    verdict(big.saves.failures == 0 && small.saves.failures == 0 && big.saves.medianMs() <= saveLimit,
            QStringLiteral("call record save: median %1 ms, within %2 ms (1.5x %3 ms)")
                .arg(msText(big.saves.medianMs()), msText(saveLimit), msText(small.saves.medianMs())));
    return allPass && atOncePass && intakePass;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = readOptions(app.arguments());
    if (!options)
        return 2;
    QDir().mkpath(options->cache);
    if (options->buildOnly) {
        bool built = true;
        for (const Size &size : options->sizes()) {
            QString summary;
            built = builtFolder(*options, size, summary) && built;
            std::printf("%d salesmen / %d customers: %s\n", size.salesmen, size.customers, qPrintable(summary));
        }
        return built ? 0 : 1;
    }
    std::vector<SizeFigures> figures;
    for (const Size &size : options->sizes())
        figures.push_back(measureSize(*options, size));
    // The requests' names and goals are the same at every size.
    const Size first = options->sizes().front();
    const LargeSite site = siteOf(first);
    const bool pass = printTable(*options, figures, chosenRequests(*options, HistoryYear(site, thisYear())));
    const bool failed = std::any_of(figures.begin(), figures.end(), [](const SizeFigures &f) {
        return !f.failure.isEmpty();
    });
    return failed ? 1 : (pass ? 0 : 3);
}
