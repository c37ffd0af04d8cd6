// Durable-write benchmark (not a test): starts the real server unattended in a
// fresh program folder, lets N clients add user accounts on the user-ID port
// for a while, each add acknowledged only once it is stored, then ends the
// server and prints the adds per second, the latency percentiles and the
// group commits per second (the server reports its count when it ends).
//
//   build/ccbench-durable [--clients 20] [--seconds 5] [--sync full|normal|off]
//                         [--server PATH]
#include "support/TestClient.h"
#include "wire/DurableLoad.h"
#include "wire/ServerProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

using cc::test::TestClient;

namespace {

QString pad(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// "@@AddUserID@@" with every field filled.
QString addUser(const QString &id)
{
    return QStringLiteral("@@AddUserID@@") + pad(id, 20) + pad(QStringLiteral("Bench clerk"), 50) + pad(QStringLiteral("pw"), 20)
        + QString(20, QLatin1Char(' ')) + pad(QStringLiteral("hint"), 50) + pad(QStringLiteral("answer"), 20)
        + pad(QStringLiteral("N"), 20) + pad(QStringLiteral("0"), 20);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const cc::bench::DurableLoadOptions options = cc::bench::durableLoadOptions(argc, argv);
    const int clients = options.clients;
    const int seconds = options.seconds;
    const QString &sync = options.sync;
    const QString &server = options.server;

    cc::bench::ServerProcess process(server, QStringLiteral("[Database]\nSync=%1").arg(sync));
    if (!process.started()) {
        std::fprintf(stderr, "the server did not listen:\n%s\n", qPrintable(process.stop()));
        return 1;
    }
    const quint16 userId = process.userIdPort();

    const QString tag = QStringLiteral("ZCC1.1.614").leftJustified(20, QLatin1Char(' '));
    std::vector<std::vector<qint64>> latencies(clients);
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    QElapsedTimer clock;
    clock.start();
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            TestClient client(userId, tag, QStringLiteral("demolink"));
            QElapsedTimer one;
            for (int n = 0; !stop; ++n) {
                one.start();
                client.send(addUser(QStringLiteral("B%1-%2").arg(c).arg(n)));
                if (client.readText(10000) != QLatin1String("@@AddUserIDIsDone@@")) {
                    ++failures;
                    return;
                }
                latencies[c].push_back(one.nsecsElapsed() / 1000);
            }
        });
    }
    QThread::sleep(seconds);
    stop = true;
    for (std::thread &thread : threads)
        thread.join();
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;

    const QString errors = process.stop();
    const QRegularExpressionMatch commits = QRegularExpression(QStringLiteral("ended after (\\d+) group commits")).match(errors);

    std::vector<qint64> all;
    for (const auto &list : latencies)
        all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    std::printf("clients %d, %.1f s, sync %s\n", clients, elapsed, qPrintable(sync));
    std::printf("durable adds: %zu (%.0f per second), failures %d\n", all.size(), double(all.size()) / elapsed,
                failures.load());
    std::printf("latency ms: p50 %.2f  p99 %.2f  max %.2f\n", cc::bench::percentileMs(all, 0.5), cc::bench::percentileMs(all, 0.99),
                cc::bench::percentileMs(all, 1.0));
    if (commits.hasMatch())
        std::printf("group commits: %s (%.0f per second)\n", qPrintable(commits.captured(1)),
                    commits.captured(1).toDouble() / elapsed);
    else
        std::printf("group commits: not reported by this server\n");
    return failures.load() == 0 ? 0 : 1;
}
