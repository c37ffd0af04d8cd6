/*
 * Measures the level-0 on-time figure in two ways and prints both with their goals.
 * levelZeroAtOnce has groups of clients ask a running server for the same figure at the same
 * moment and takes the server's memory before, at its peak and after. levelZeroWithoutIndex opens
 * the history file in this process and times two ways of reading a period's orders, first with the
 * record card's own indexes and then without them. It drops those indexes and does not make them
 * again, so a measurement that needs them has to run earlier.
 */
#include "yearhistory/LevelZeroAtOnce.h"
#include "yearhistory/WireField.h"

#include "largesite/SiteServer.h"
#include "wire/ServerProcess.h"

#include "db/PasswordFamilies.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Workspace.h"
#include "platform/os/TurnTaking.h"
#include "platform/settings/Settings.h"
#include "reports/performance/PeriodDeliveries.h"
#include "reports/performance/RecordCardFigureTable.h"
#include "schema/Layouts.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <functional>
#include <thread>

namespace cc::bench {

namespace {

// Only year and period vary, so the clients of a group send the same text and their replies can be
// compared word for word.
QString levelZeroOnTime(const QString &year, int period)
{
    return QStringLiteral("@@GetOnTimeDeliveryToCustomer@@") + wireField20(QStringLiteral("level0")) + wireField20(QString())
        + wireField20(year) + wireField20(QString::number(period)) + QString(160, u' ');
}

// Sets the process's peak resident memory back to what it holds now.
bool resetPeak(qint64 pid)
{
    // On Linux, writing 5 here sets VmHWM back to the present resident size. Without it a group of
    // 1 run after a group of 8 would still show the peak of the 8.
    QFile refs(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// One client's request on a connection of its own, on a thread of its own,
// sent once every client of the group is connected: the figure (or what came
// instead of it).
void askAtOnce(ServerRun &run, const QString &request, std::atomic<int> &connected, int clients, QString &reply)
{
    test::TestClient client = run.clientModule();
    client.sendWithoutDelay();
    // Counted only once connected, then held until the whole group is there: the requests overlap
    // on the server and the time to connect stays out of the figure.
    ++connected;
    while (connected.load() < clients)
        QThread::usleep(50);
    client.send(request);
    for (;;) {
        // Progress messages are passed over, and the wait begins anew after each one; an empty
        // text is taken as no answer.
        const QString message = client.readText(1800000);
        if (message.startsWith(u"@@PMProgressIs@@"))
            continue;
        reply = message.isEmpty() ? QStringLiteral("(no answer)") : message;
        return;
    }
}

// Takes a copy, as sorting would disturb the caller's list. An even count gives the upper of the
// two middle values, the third smallest of four; an empty list gives -1, which msOf prints as a
// dash.
double medianOf(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The milliseconds of `work`, the median of `repeat` runs.
double timed(int repeat, const std::function<void()> &work)
{
    // Each run has its own clock, so one slow run does not move the median. With `repeat` 0
    // nothing runs and the result is -1.
    std::vector<double> ms;
    for (int r = 0; r < repeat; ++r) {
        QElapsedTimer clock;
        clock.start();
        work();
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return medianOf(ms);
}

// A negative size stands for no reading and prints as a dash; 1536 kB prints as 1.5.
QString mbOf(long kb)
{
    return kb < 0 ? QStringLiteral("-") : QString::number(double(kb) / 1024.0, 'f', 1);
}

// Short times get a second decimal, so that 0.04 ms does not print as 0.0; 12.34 prints as 12.3.
QString msOf(double ms)
{
    return ms < 0 ? QStringLiteral("-") : QString::number(ms, 'f', ms < 10 ? 2 : 1);
}

void printRow(const char *name, const std::vector<QString> &cells)
{
    std::printf("%-40s", name);
    for (const QString &cell : cells)
        std::printf(" %-44s", qPrintable(cell));
    std::printf("\n");
}

} // namespace

// Runs the groups one after another against the same server, so memory the server keeps from one
// group is part of the next one's starting figure.
std::vector<AtOnceGroup> levelZeroAtOnce(ServerRun &run, const QString &year, int period,
                                         const std::vector<int> &clients)
{
    const QString request = levelZeroOnTime(year, period);
    std::vector<AtOnceGroup> groups;
    for (const int count : clients) {
        std::printf("  level-0 figure, %d at once ...\n", count);
        std::fflush(stdout);
        AtOnceGroup group;
        group.clients = count;
        // A failed reset is noted, but the group still runs; its peak may then come from earlier
        // work.
        if (!resetPeak(run.pid()))
            group.failure = QStringLiteral("the peak could not be set back");
        group.beforeKb = statusKb(run.pid(), "VmRSS");
        // Sized before a thread starts and read only after the joins: each thread writes its own
        // element, so no lock is needed and no reference moves.
        std::vector<QString> replies(static_cast<std::size_t>(count));
        std::atomic<int> connected{0};
        QElapsedTimer clock;
        std::vector<std::thread> threads;
        for (int c = 0; c < count; ++c)
            threads.emplace_back([&, c] { askAtOnce(run, request, connected, count, replies[std::size_t(c)]); });
        // The clock starts when the last client has connected, which is also what releases the
        // clients to send.
        while (connected.load() < count)
            QThread::usleep(50);
        clock.start();
        for (std::thread &thread : threads)
            thread.join();
        // The joins wait for each thread, so this is the time until the slowest client has its
        // reply.
        group.ms = clock.elapsed();
        // The server gives the freed memory back in steps over the loop's
        // next turns (platform/os/FreedMemory.h): measured well after that.
        QThread::msleep(1500);
        run.pump();
        group.afterKb = statusKb(run.pid(), "VmRSS");
        group.peakKb = statusKb(run.pid(), "VmHWM");
        // Keeps each different reply once, so equal answers from the whole group leave exactly one
        // entry.
        for (const QString &reply : replies)
            if (!group.replies.contains(reply))
                group.replies << reply;
        // More than one entry means that clients got different figures for the same question.
        // Either that or a reply of another kind fails the group, and the text replaces an earlier
        // note about the peak.
        if (group.replies.size() != 1 || !group.replies.front().startsWith(u"@@SUMMARYONTIMEDELIVERYis@@"))
            group.failure = group.replies.join(u' ').left(60);
        groups.push_back(group);
    }
    return groups;
}

// Times both reads with the indexes, then drops them and times both again on the same connection.
// An exception ends the measuring and becomes the failure text; times taken before it stay in the
// result.
WithoutIndexTimes levelZeroWithoutIndex(const QString &folder, const QString &historyFile, const QString &year,
                                        int period, int repeat)
{
    using namespace cc::reports::performance;
    WithoutIndexTimes times;
    cc::settings::Settings::open(folder);
    const QString password = cc::dataguard::buildPasswordPieces().LocalFilePassword;
    const auto workspace = cc::engine::Engine::instance().defaultWorkspace();
    try {
        const auto db = workspace->openDatabase(historyFile, false, false, cc::db::openConnectText(password));
        const QString table = recordCardTableName(year);
        // The orders as the earlier figures read them: one statement.
        const auto oneStatement = [&] {
            const auto rows
                = db->openRecordset(QLatin1String("Select Code, SPNumber, DescKey, DescCode, DateTRN, "
                                                  "SalesVolume, SatuanPembagi from [")
                                        + table
                                        + QLatin1String("] Where Periode = ? And CallsType = 0 Order by DateTRN"),
                                    cc::engine::RecordsetType::Snapshot, {period});
            // Walks to the last row and fetches a value of each, so the time covers reading the
            // rows and not just opening the recordset.
            for (; !rows->eof(); rows->moveNext())
                rows->value(0);
            rows->close();
        };
        // Reads the same period through the reports' own orderLines, which also fills the
        // deliveries. Letting go of them is inside the timed work too, and waitFor runs each
        // coroutine to its end before the next step.
        const auto pass = [&] {
            cc::os::TurnTaking turns;
            PeriodDeliveries deliveries;
            const std::vector<OrderLine> lines = QCoro::waitFor(
                orderLines(*db, year, double(period), OrderRows::All, std::nullopt, turns, &deliveries));
            // Set anew by each pass, so the count printed is that of the last one, read without
            // the indexes.
            times.orders = qint64(lines.size());
            QCoro::waitFor(deliveries.release(turns));
        };
        oneStatement(); // the file's pages read once before any is timed
        times.oneStatementMs = timed(repeat, oneStatement);
        times.passMs = timed(repeat, pass);
        // Only indexes the layout names and the table really has are dropped, so a missing one
        // raises no error. From here on the file lacks them.
        for (const cc::schema::IndexLayout &index : cc::schema::salesRecordCardLayout().ownIndexes)
            if (db->indexNames(table).contains(QLatin1String(index.name), Qt::CaseInsensitive))
                db->execute(QStringLiteral("Drop Index [%1] On [%2]").arg(QLatin1String(index.name), table));
        times.oneStatementBareMs = timed(repeat, oneStatement);
        times.passBareMs = timed(repeat, pass);
        db->close();
    } catch (const std::exception &error) {
        times.failure = QString::fromUtf8(error.what()).left(60);
    }
    // Reached after success and failure alike, so the file is not left open when an exception
    // skipped db->close().
    cc::engine::Engine::instance().closeAll();
    return times;
}

// Prints a column a size, then judges the goals at size `largest` only. The outer vectors are
// indexed by size and must be in the order of `sizes`.
bool printLevelZeroAtOnce(const std::vector<QString> &sizes, const std::vector<std::vector<AtOnceGroup>> &groups,
                          const std::vector<WithoutIndexTimes> &bare, std::size_t largest)
{
    std::printf("\nlevel-0 on-time figure asked at once (MB resident before / peak / after; ms to the last reply):\n");
    printRow("", sizes);
    // Sizes may have run different numbers of groups; the longest list sets the rows and the
    // others show a dash.
    std::size_t rows = 0;
    for (const std::vector<AtOnceGroup> &size : groups)
        rows = std::max(rows, size.size());
    for (std::size_t g = 0; g < rows; ++g) {
        std::vector<QString> cells;
        QString name;
        for (const std::vector<AtOnceGroup> &size : groups) {
            if (g >= size.size()) {
                cells.push_back(QStringLiteral("-"));
                continue;
            }
            const AtOnceGroup &group = size[g];
            // The row is named after the last size that has this group, so the sizes must have run
            // the same client counts in the same order for the name to fit each column.
            name = QStringLiteral("%1 at once").arg(group.clients);
            cells.push_back(group.failure.isEmpty()
                                ? QStringLiteral("%1 / %2 / %3, %4 ms")
                                      .arg(mbOf(group.beforeKb), mbOf(group.peakKb), mbOf(group.afterKb))
                                      .arg(group.ms)
                                : QStringLiteral("FAILED %1").arg(group.failure.left(36)));
        }
        printRow(qPrintable(name), cells);
    }
    std::printf("\nlevel-0 read of a period on the file itself (ms, median):\n");
    printRow("", sizes);
    const auto row = [&](const char *name, const std::function<QString(const WithoutIndexTimes &)> &cell) {
        std::vector<QString> cells;
        // A size whose measuring failed shows the reason in each row in place of its times.
        for (const WithoutIndexTimes &times : bare)
            cells.push_back(times.failure.isEmpty() ? cell(times) : QStringLiteral("(%1)").arg(times.failure.left(40)));
        printRow(name, cells);
    };
    row("order lines of the period", [](const WithoutIndexTimes &t) { return QString::number(t.orders); });
    row("with the index: one statement / read",
        [](const WithoutIndexTimes &t) { return msOf(t.oneStatementMs) + QStringLiteral(" / ") + msOf(t.passMs); });
    row("without it: one statement / read", [](const WithoutIndexTimes &t) {
        return msOf(t.oneStatementBareMs) + QStringLiteral(" / ") + msOf(t.passBareMs);
    });

    // Without results for that size there is nothing to judge, and that counts as passed.
    if (largest >= groups.size() || largest >= bare.size())
        return true;
    bool allPass = true;
    const auto verdict = [&](bool pass, const QString &what) {
        // Misses add up without ending the checks, so each goal is printed even after one has
        // failed.
        allPass = allPass && pass;
        std::printf("  %s  %s\n", pass ? "PASS" : "MISS", qPrintable(what));
    };
    std::printf("\ngoals at %s:\n", qPrintable(sizes[largest]));
    const std::vector<AtOnceGroup> &big = groups[largest];
    // The peak goal needs both the group of 1 and the group of 8; when either was not run it is
    // left out, not counted as missed.
    const auto one = std::find_if(big.begin(), big.end(), [](const AtOnceGroup &g) { return g.clients == 1; });
    const auto eight = std::find_if(big.begin(), big.end(), [](const AtOnceGroup &g) { return g.clients == 8; });
    // With a peak of 400 MB for one client, eight may reach 600 MB: the cost of a figure must not
    // grow with the number who ask at once.
    if (one != big.end() && eight != big.end())
        verdict(one->failure.isEmpty() && eight->failure.isEmpty() && eight->peakKb <= 1.5 * double(one->peakKb),
                QStringLiteral("peak of 8 at once: %1 MB, within 1.5x %2 MB (1 at once)")
                    .arg(mbOf(eight->peakKb), mbOf(one->peakKb)));
    // Holds for each group by itself, against its own start: from 300 MB before, up to 360 MB may
    // remain after.
    for (const AtOnceGroup &group : big)
        verdict(group.failure.isEmpty() && group.afterKb <= 1.2 * double(group.beforeKb),
                QStringLiteral("after %1 at once: %2 MB, within 1.2x %3 MB before")
                    .arg(group.clients)
                    .arg(mbOf(group.afterKb), mbOf(group.beforeKb)));
    const WithoutIndexTimes &times = bare[largest];
    // Compares two times from the same file and run, so the goal does not depend on the machine's
    // speed. The test for 0 or more keeps the -1 of a read that never ran from passing.
    verdict(times.failure.isEmpty() && times.passBareMs >= 0 && times.passBareMs <= times.oneStatementBareMs,
            QStringLiteral("read without the index: %1 ms, within the one statement's %2 ms")
                .arg(msOf(times.passBareMs), msOf(times.oneStatementBareMs)));
    return allPass;
}

} // namespace cc::bench
