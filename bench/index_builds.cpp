// Index-build benchmark (not a test): the real server over a year's history
// file written by an earlier version, without this server's own indexes, at a
// small and at a large site side by side. It takes the program folders the
// year-history benchmark built (ccbench-year-history --build-only) from
// --cache, never changes them, and for each size:
//  - the first start on the year: the folder copied with its history file
//    stripped of the own indexes; the time until the three service ports take
//    connections and the server's lines for the indexes it built;
//  - the year put in place while the server serves: the folder copied as it
//    is, the server started, the stripped file moved in as the year before,
//    then "@@CloseAndRefreshAllDatabasesNow@@": the time until the log-in
//    after it has the calendar, the longest wait of the user-ID requests
//    ("@@FindUserID@@") another client sends meanwhile, one after another
//    with 20 ms between them, until five seconds after that log-in, and what
//    the server wrote meanwhile.
//
//   build/ccbench-index-builds --cache DIR [--salesmen 20,500]
//                              [--customers 2000,200000] [--server PATH]
#include "largesite/Arguments.h"
#include "largesite/SiteServer.h"
#include "largesite/UserIdProbe.h"

#include "db/IndexRepair.h"
#include "db/PasswordFamilies.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"
#include "schema/TableLayout.h"
#include "support/TestClient.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include <unistd.h>

using cc::bench::ServerRun;

namespace {

struct Options {
    std::vector<int> salesmen{20, 500};
    std::vector<int> customers{2000, 200000};
    QString cache;
    QString server = QStringLiteral(CCSERVER_EXECUTABLE);
};

std::vector<int> numbers(const QString &list)
{
    std::vector<int> all;
    for (const QString &n : list.split(u','))
        all.push_back(n.toInt());
    return all;
}

QString year(int offset = 0)
{
    return QString::number(QDate::currentDate().year() + offset);
}

QString historyFile(const QString &folder, const QString &y)
{
    return QDir(folder).filePath(QStringLiteral("SvrCC/SvTrnCC%1.ZCC").arg(y));
}

// The history file copied to `to` and stripped there of the server's own
// indexes, as an earlier version wrote it; the names of those dropped.
QStringList strippedCopy(const QString &from, const QString &to)
{
    if (!QFile::copy(from, to))
        return {};
    const QString password = cc::dataguard::buildPasswordPieces().LocalFilePassword;
    auto db = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(to, false, false,
                                                                            cc::db::openConnectText(password));
    QStringList dropped;
    for (const QString &table : db->tableNames()) {
        const cc::schema::TableLayout *layout = cc::db::layoutWithOwnIndexes(table, QStringLiteral("ZCC"));
        if (!layout)
            continue;
        const QStringList present = db->indexNames(table);
        for (const cc::schema::IndexLayout &index : layout->ownIndexes) {
            const QString name = QLatin1String(index.name);
            if (!present.contains(name, Qt::CaseInsensitive))
                continue;
            db->execute(QStringLiteral("Drop Index [%1] On [%2]").arg(name, table));
            dropped << table + u'$' + name;
        }
    }
    db->close();
    cc::engine::Engine::instance().closeAll();
    return dropped;
}

// The lines of the run's log that hold one of the texts, with their time.
QStringList linesWith(const ServerRun &run, const QStringList &texts)
{
    QStringList lines;
    for (const cc::bench::LogLine &line : run.log())
        if (std::any_of(texts.begin(), texts.end(), [&](const QString &t) { return line.text.contains(t); }))
            lines << QStringLiteral("    %1 s  %2").arg(double(line.ms) / 1000.0, 7, 'f', 1).arg(line.text);
    return lines;
}

constexpr int kFollowMs = 5000;
// The log-in (after the refresh, it opens the large files again before the
// calendar comes) is given the time that takes.
constexpr int kLoginMs = 120000;

const QStringList kIndexLines{QStringLiteral(" built in "), QStringLiteral("index repair stopped"),
                              QStringLiteral("an index build was stopped")};

bool firstStart(const Options &o, const QString &built, const QString &stripped)
{
    QTemporaryDir run(QDir(o.cache).filePath(QStringLiteral("run-XXXXXX")));
    if (!run.isValid() || !cc::bench::copyFolder(built, run.path()))
        return false;
    QFile::remove(historyFile(run.path(), year()));
    if (!QFile::copy(stripped, historyFile(run.path(), year())))
        return false;
    ::sync();
    ServerRun server(o.server, run.path(), kLoginMs);
    const std::optional<qint64> listening = server.listening(3600000);
    server.stop();
    std::printf("  first start on the year: %s\n",
                listening ? qPrintable(QStringLiteral("%1 s to listening").arg(double(*listening) / 1000.0, 0, 'f', 1))
                          : "did not listen");
    for (const QString &line : linesWith(server, kIndexLines))
        std::printf("%s\n", qPrintable(line));
    return listening.has_value();
}

bool refreshWithYearInPlace(const Options &o, const QString &built, const QString &stripped)
{
    QTemporaryDir run(QDir(o.cache).filePath(QStringLiteral("run-XXXXXX")));
    if (!run.isValid() || !cc::bench::copyFolder(built, run.path()))
        return false;
    ::sync();
    ServerRun server(o.server, run.path(), kLoginMs);
    if (!server.listening(3600000))
        return false;
    // Moved in under its name at once, as a copy into the folder ends.
    const QString before = historyFile(run.path(), year(-1));
    const QString part = before + QStringLiteral(".part");
    if (!QFile::copy(stripped, part) || !QFile::rename(part, before))
        return false;
    ::sync();
    server.pump();
    const std::size_t fromLine = server.log().size();
    QElapsedTimer clock;
    clock.start();
    cc::bench::UserIdProbe waits([&server] { return server.userId(); });
    cc::test::TestClient depot = server.clientModule();
    depot.send(QStringLiteral("@@CloseAndRefreshAllDatabasesNow@@"));
    const QDeadlineTimer deadline(3600000);
    bool loggedIn = false;
    while (!(loggedIn = server.infoCenter().endedConnections() >= 2) && !deadline.hasExpired())
        server.pump(20);
    const qint64 refreshMs = clock.elapsed();
    // The arrival goes on after the log-in (it asks the inventory module,
    // which does not answer here, before it repairs): the requests are
    // followed for a while longer, and the one in flight then to its answer.
    QElapsedTimer after;
    after.start();
    while (!after.hasExpired(kFollowMs))
        server.pump(20);
    waits.stop();
    server.pump();
    std::printf("  the year before put in place, then the refresh: log-in after it %s; user-ID requests "
                "meanwhile: longest %.1f s, %d of %d unanswered\n",
                loggedIn ? qPrintable(QStringLiteral("in %1 s").arg(double(refreshMs) / 1000.0, 0, 'f', 1))
                         : "never",
                double(waits.longestUs()) / 1e6, waits.unanswered(), waits.asked());
    server.stop();
    std::printf("  what the server wrote from the refresh on:\n");
    for (std::size_t i = fromLine; i < server.log().size(); ++i)
        std::printf("    %7.1f s  %s\n", double(server.log()[i].ms) / 1000.0, qPrintable(server.log()[i].text));
    return loggedIn;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    const bool read = cc::bench::readArguments(
        app.arguments(), {},
        {{QStringLiteral("--salesmen"), [&](const QString &v) { o.salesmen = numbers(v); }},
         {QStringLiteral("--customers"), [&](const QString &v) { o.customers = numbers(v); }},
         {QStringLiteral("--cache"), [&](const QString &v) { o.cache = v; }},
         {QStringLiteral("--server"), [&](const QString &v) { o.server = v; }}});
    if (!read || o.cache.isEmpty() || o.salesmen.size() != o.customers.size()) {
        std::fprintf(stderr, "usage: ccbench-index-builds --cache DIR [--salesmen 20,500] [--customers 2000,200000] "
                             "[--server PATH]\n");
        return 2;
    }
    bool all = true;
    for (std::size_t i = 0; i < o.salesmen.size(); ++i) {
        const QString built = QDir(o.cache).filePath(QStringLiteral("s%1-c%2").arg(o.salesmen[i]).arg(o.customers[i]));
        std::printf("%d salesmen / %d customers (%s)\n", o.salesmen[i], o.customers[i], qPrintable(built));
        std::fflush(stdout);
        QTemporaryDir work(QDir(o.cache).filePath(QStringLiteral("work-XXXXXX")));
        const QString stripped = QDir(work.path()).filePath(QStringLiteral("stripped.ZCC"));
        cc::settings::Settings::open(work.path());
        const QStringList dropped = strippedCopy(historyFile(built, year()), stripped);
        std::printf("  the year's own indexes dropped in a copy: %s (%lld MB)\n", qPrintable(dropped.join(u' ')),
                    QFileInfo(stripped).size() / (1024 * 1024));
        std::fflush(stdout);
        if (dropped.isEmpty())
            return 1;
        all = firstStart(o, built, stripped) && all;
        std::fflush(stdout);
        all = refreshWithYearInPlace(o, built, stripped) && all;
        std::fflush(stdout);
    }
    return all ? 0 : 1;
}
