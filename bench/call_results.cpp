// Call-result benchmark (not a test): starts the real server unattended in a
// fresh program folder, logged in to a fake info-center that opens its
// transaction port; N clients send sales calls ("@@SaveCallCycle@@", each a
// plain success call with its own reference number) and acknowledge each
// confirmation. Prints the durable call records per second, the latency
// percentiles and the server's CPU time per record, then stops the server,
// opens its history database and checks that every confirmed record is stored
// under its confirmation number. Its baseline, printed first: the same N
// clients making round trips of the cheapest request ("@@TESTTCPIP@@") to the
// same server for a second, with the server's CPU time per round trip.
//
//   build/ccbench-calls [--clients 20] [--seconds 5] [--sync full|normal|off]
//                       [--server PATH]
#include "calls/CallRecordText.h"
#include "postingend/StoredCalls.h"
#include "support/FakeInfoCenter.h"
#include "support/TestClient.h"
#include "wire/DurableLoad.h"
#include "wire/ServerProcess.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using cc::test::TestClient;

namespace {

const QString kTag = QStringLiteral("ZCC1.1.614").leftJustified(20, QLatin1Char(' '));
const QString kTrnPassword = QStringLiteral("trnpw");
const QString kLinkPassword = QStringLiteral("demolink");
const QString kAccepted = QStringLiteral("@@SendingDataToCCServer-Accepted@@");

// Paid in cash (payment 0): the fresh folder has no customer credit tables, and a
// call paid on credit without them is refused.
QString callText(const QString &reference)
{
    return QStringLiteral("0@@SaveCallCycle@@MOD01")
           + cc::calls::test::successCall()
                 .put({{141, reference.leftJustified(20, QLatin1Char(' '))}, {601, QStringLiteral("0 ")}})
                 .text();
}

// Sends the call, acknowledges its confirmation; the confirmation number, or
// empty when the server answered otherwise.
QString sendCall(TestClient &client, const QString &reference)
{
    client.send(callText(reference));
    const QString reply = client.readText(10000);
    if (!reply.startsWith(kAccepted))
        return {};
    client.send(kAccepted);
    return reply.mid(kAccepted.size(), 12);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const cc::bench::DurableLoadOptions options = cc::bench::durableLoadOptions(argc, argv);

    // The info-center gives module 1 (the transaction port) its password.
    cc::test::FakeInfoCenter infoCenter(kTag);
    infoCenter.setScripts({infoCenter.standardCalendarExchange(
        QDate::currentDate(), cc::test::FakeInfoCenter::loopbackModuleMap(kTrnPassword, kLinkPassword), {})});
    cc::bench::ServerProcess process(
        options.server, QStringLiteral("[InfoCenter]\nPort=%1\nLoginMilliseconds=1000\n[Database]\nSync=%2")
                    .arg(infoCenter.port())
                    .arg(options.sync));
    if (!process.started()) {
        std::fprintf(stderr, "the server did not listen:\n%s\n", qPrintable(process.stop()));
        return 1;
    }
    // The transaction port opens once the log-in has given it its password.
    {
        QDeadlineTimer ready(20000);
        bool open = false;
        while (!open && !ready.hasExpired()) {
            TestClient probe(process.transactionPort(), kTag, kTrnPassword);
            open = probe.isConnected() && !sendCall(probe, QStringLiteral("WS0/WARMUP")).isEmpty();
            if (!open)
                QThread::msleep(200);
        }
        if (!open) {
            std::fprintf(stderr, "the transaction port did not confirm a call:\n%s\n", qPrintable(process.stop()));
            return 1;
        }
    }

    {
        std::atomic<bool> stopTests{false};
        std::atomic<long long> trips{0};
        std::vector<std::thread> testers;
        const long long cpuBefore = process.cpuMicros();
        QElapsedTimer clock;
        clock.start();
        for (int c = 0; c < options.clients; ++c) {
            testers.emplace_back([&] {
                TestClient client(process.userIdPort(), kTag, kLinkPassword);
                const QString test = QStringLiteral("@@TESTTCPIP@@") + kLinkPassword;
                while (!stopTests) {
                    client.send(test);
                    if (client.readText(10000) != QLatin1String("@@OK@@"))
                        return;
                    ++trips;
                }
            });
        }
        QThread::sleep(1);
        stopTests = true;
        for (std::thread &thread : testers)
            thread.join();
        const double elapsed = double(clock.nsecsElapsed()) / 1e9;
        const long long cpuUsed = process.cpuMicros() - cpuBefore;
        std::printf("baseline: \"@@TESTTCPIP@@\" round trips, %d clients: %.0f per second, server CPU %.1f us each\n",
                    options.clients, double(trips) / elapsed, trips > 0 ? double(cpuUsed) / double(trips) : 0.0);
    }

    std::mutex lock;
    std::map<QString, QString> confirmed;
    std::vector<std::vector<qint64>> latencies(options.clients);
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    const long long cpuBefore = process.cpuMicros();
    QElapsedTimer clock;
    clock.start();
    for (int c = 0; c < options.clients; ++c) {
        threads.emplace_back([&, c] {
            TestClient client(process.transactionPort(), kTag, kTrnPassword);
            client.sendWithoutDelay(); // the acknowledgement and the next call leave at once
            QElapsedTimer one;
            for (int n = 0; !stop; ++n) {
                const QString reference = QStringLiteral("WS%1/B%2").arg(c).arg(n);
                one.start();
                const QString number = sendCall(client, reference);
                if (number.isEmpty()) {
                    ++failures;
                    return;
                }
                latencies[c].push_back(one.nsecsElapsed() / 1000);
                std::lock_guard<std::mutex> held(lock);
                confirmed[reference] = number;
            }
        });
    }
    QThread::sleep(options.seconds);
    stop = true;
    for (std::thread &thread : threads)
        thread.join();
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    const long long cpuUsed = process.cpuMicros() - cpuBefore;
    const QString output = process.stop();
    // The server's exit line counts its group commits (the seeding call's included).
    const QRegularExpressionMatch commits =
        QRegularExpression(QStringLiteral("ended after (\\d+) group commits")).match(output);

    std::vector<qint64> all;
    for (const auto &list : latencies)
        all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    std::printf("clients %d, %.1f s, sync %s\n", options.clients, elapsed, qPrintable(options.sync));
    std::printf("durable call records: %zu (%.0f per second), failures %d\n", all.size(),
                double(all.size()) / elapsed, failures.load());
    std::printf("server CPU: %.2f ms per record (%.0f records per CPU second)\n",
                all.empty() ? 0.0 : double(cpuUsed) / 1000.0 / double(all.size()),
                cpuUsed == 0 ? 0.0 : double(all.size()) * 1e6 / double(cpuUsed));
    if (commits.hasMatch()) {
        const double count = commits.captured(1).toDouble();
        std::printf("group commits: %.0f (%.1f records per commit)\n", count,
                    count > 0 ? double(all.size()) / count : 0.0);
    }
    std::printf("latency ms: p50 %.2f  p99 %.2f  max %.2f\n", cc::bench::percentileMs(all, 0.5), cc::bench::percentileMs(all, 0.99),
                cc::bench::percentileMs(all, 1.0));

    const std::multimap<QString, QString> stored = cc::bench::storedCalls(process.home());
    int lost = 0;
    for (const auto &[reference, number] : confirmed) {
        const auto [from, to] = stored.equal_range(reference);
        if (std::none_of(from, to, [&number](const auto &row) { return row.second == number.trimmed(); }))
            ++lost;
    }
    std::printf("confirmed records stored: %zu of %zu%s\n", confirmed.size() - std::size_t(lost), confirmed.size(),
                lost == 0 ? "" : "  (RECORDS LOST)");
    return failures.load() == 0 && lost == 0 ? 0 : 1;
}
