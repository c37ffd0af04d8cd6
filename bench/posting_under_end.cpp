// Benchmark of call records posted across the program's ends (not a test):
// starts the real server unattended in a fresh program folder, logged in to a
// fake info-center that opens its transaction port, with "[Net] LogResends"
// on. 200 clients post call records one after another on the transaction
// port (record, its "-Accepted" reply with the confirmation number, the
// acknowledgement, the next record; bench/postingend/PostingClients.h) beside
// 500 connections flooding "@@FindUserID@@" on the user-ID port and 8 busy
// processes that load the machine. SIGTERM comes at 5 moments, each that long
// after the clients of its round began; after each end the server starts
// again on the same folder and each client sends again the record it had not
// got confirmed, then posts on. After the last end a final start takes the
// records sent again alone; once it has ended, the stored records are read
// from its history database.
//
// It prints the records confirmed, those stored, those confirmed and not
// stored (goal 0), those confirmed with another record's number (each with
// whether its client's acknowledgement came after the watchdog that sent that
// reply again, a resend the protocol asks for, or before), and the server's
// resends of a confirmation whose acknowledgement had reached it (unread in
// the system, read ahead, or whole and waiting) when the watchdog fell
// due (goal 0), from the server's own lines. Ends with 0 when both goals are
// met, 3 when one is missed, 1 when the server did not serve.
//
//   build/ccbench-posting-end [--clients 200] [--flooders 500] [--busy 8]
//                             [--moments 0.2,0.9,1.6,2.3,3.0] [--repeat 1]
//                             [--sync full|normal|off] [--details 20] [--errors FILE]
//                             [--server PATH]
//
// --errors appends the server's standard error of each run to FILE.
#include "postingend/BusyProcesses.h"
#include "postingend/PostingClients.h"
#include "postingend/PostingFindings.h"
#include "postingend/ResendLines.h"
#include "postingend/StoredCalls.h"
#include "postingend/TransactionProbe.h"
#include "support/FakeInfoCenter.h"
#include "support/PressingPeers.h"
#include "wire/BenchOptions.h"
#include "wire/ServerProcess.h"
#include "wire/WireFrames.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

using cc::bench::PostingFindings;

const QString kTag = QStringLiteral("ZCC1.1.614").leftJustified(20, QLatin1Char(' '));
const QString kTrnPassword = QStringLiteral("trnpw");
const QString kLinkPassword = QStringLiteral("demolink");

// The probe's record of a start, outside the clients' counts.
QString probeCall(int start)
{
    return cc::bench::callRecordText(QStringLiteral("PROBE/%1").arg(start));
}

std::vector<double> momentsFrom(const char *text)
{
    std::vector<double> moments;
    for (const QString &part : QString::fromLatin1(text).split(u',', Qt::SkipEmptyParts))
        moments.push_back(part.toDouble());
    return moments;
}

// `connections` connections flooding whole "@@FindUserID@@" frames and
// reading their replies, 200 to a sending thread.
std::vector<std::unique_ptr<cc::test::PressingPeers>> floodUserIds(std::uint16_t port, int connections)
{
    const std::string block = cc::test::wholeCopies(cc::bench::requestFrame("@@FindUserID@@BENCHUSER"), 64 * 1024);
    std::vector<std::unique_ptr<cc::test::PressingPeers>> floods;
    for (int left = connections; left > 0; left -= 200)
        floods.push_back(std::make_unique<cc::test::PressingPeers>(port, std::min(left, 200), block,
                                                                   cc::test::PressingPeers::Sending::AgainReading));
    return floods;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double largest(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double least(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

void printFindings(const char *title, const PostingFindings &f, int details)
{
    std::printf("%s\n", title);
    std::printf("  records confirmed: %d\n", f.confirmed);
    std::printf("  records stored: %d (stored twice: %d; stored, never confirmed: %d)\n", f.stored, f.storedTwice,
                f.storedUnconfirmed);
    std::printf("  confirmed but not stored: %lld (goal 0)%s\n", static_cast<long long>(f.lost.size()),
                f.lost.isEmpty() ? "" : qPrintable(QStringLiteral(": ") + f.lost.mid(0, details).join(u' ')));
    const auto after = std::count_if(f.wrongNumbers.begin(), f.wrongNumbers.end(),
                                     [](const cc::bench::WrongNumber &w) { return w.ackAfterWatchdog(); });
    const auto unseen = std::count_if(f.wrongNumbers.begin(), f.wrongNumbers.end(),
                                      [](const cc::bench::WrongNumber &w) { return !w.resend; });
    const auto late = std::count_if(f.wrongNumbers.begin(), f.wrongNumbers.end(),
                                    [](const cc::bench::WrongNumber &w) { return w.oneReplyLate; });
    std::printf("  confirmed with another record's number: %zu: by a resend whose acknowledgement came after the "
                "watchdog, or never: %lld; by a resend whose acknowledgement had been sent before the watchdog was "
                "due: %lld; one reply late behind such a record: %lld; no resend line: %lld\n",
                f.wrongNumbers.size(), static_cast<long long>(after),
                static_cast<long long>(qsizetype(f.wrongNumbers.size()) - after - unseen),
                static_cast<long long>(late), static_cast<long long>(unseen - late));
    for (std::size_t i = 0; i < f.wrongNumbers.size() && int(i) < details; ++i) {
        const cc::bench::WrongNumber &w = f.wrongNumbers[i];
        QString when = w.oneReplyLate ? QStringLiteral("one reply late behind the record before it")
                                      : QStringLiteral("no resend line");
        if (w.resend && w.ownerAckMicros < 0)
            when = QStringLiteral("never acknowledged");
        else if (w.resend)
            when = QStringLiteral("acknowledged %1 ms %2 the watchdog was due; at the watchdog the server held it: %3")
                       .arg(std::abs(double(w.resend->dueMicros - w.ownerAckMicros)) / 1000.0, 0, 'f', 1)
                       .arg(w.ackAfterWatchdog() ? QStringLiteral("after") : QStringLiteral("before"))
                       .arg(w.resend->ackWhole ? QStringLiteral("whole and waiting")
                            : w.resend->ackBehind
                                ? QStringLiteral("unread (system %1 B, read ahead %2 B)")
                                      .arg(w.resend->inNetwork)
                                      .arg(w.resend->readAhead)
                                : QStringLiteral("no"));
        std::printf("    %s told %s, the number of %s%s: %s%s\n", qPrintable(w.reference), qPrintable(w.number),
                    qPrintable(w.owner), w.stored ? "" : " (not stored)", qPrintable(when),
                    w.inEnd ? "; sent again while the server was ending" : "");
    }
    std::printf("  replies that confirmed nothing: %d%s; connections that failed: %d\n", f.otherReplies,
                f.lastOtherReply.isEmpty() ? "" : qPrintable(QStringLiteral(" (the last: ") + f.lastOtherReply + u')'),
                f.connectFailures);
    std::printf("  resends of a confirmation: %zu (%d while the server was ending, from SIGTERM to exit); watchdog "
                "seen late by %.1f to %.1f ms, median %.1f ms\n",
                f.resends.size(), f.resendsInEnd, least(f.lateMs), largest(f.lateMs), median(f.lateMs));
    std::printf("  resends whose acknowledgement had reached the server when the watchdog fell due: %d (goal 0): "
                "whole and waiting %d, unread behind (incomplete frame, read ahead, system) %d\n",
                f.resendsAckArrived, f.resendsAckWhole, f.resendsAckBehind);
    std::printf("  resends whose acknowledgement the client had sent before the watchdog was due: %d (%.1f to %.1f "
                "ms before, median %.1f ms); of which not in the socket when seen due: %d\n",
                f.resendsAckSentBefore, least(f.ackSentBeforeDueMs), largest(f.ackSentBeforeDueMs),
                median(f.ackSentBeforeDueMs), f.resendsAckSentBeforeNotArrived);
}

void addTo(PostingFindings &total, const PostingFindings &f)
{
    total.confirmed += f.confirmed;
    total.stored += f.stored;
    total.storedTwice += f.storedTwice;
    total.storedUnconfirmed += f.storedUnconfirmed;
    total.lost += f.lost;
    total.wrongNumbers.insert(total.wrongNumbers.end(), f.wrongNumbers.begin(), f.wrongNumbers.end());
    total.otherReplies += f.otherReplies;
    total.connectFailures += f.connectFailures;
    if (!f.lastOtherReply.isEmpty())
        total.lastOtherReply = f.lastOtherReply;
    total.resends.insert(total.resends.end(), f.resends.begin(), f.resends.end());
    total.resendsAckArrived += f.resendsAckArrived;
    total.resendsAckWhole += f.resendsAckWhole;
    total.resendsAckBehind += f.resendsAckBehind;
    total.resendsAckSentBefore += f.resendsAckSentBefore;
    total.ackSentBeforeDueMs.insert(total.ackSentBeforeDueMs.end(), f.ackSentBeforeDueMs.begin(),
                                    f.ackSentBeforeDueMs.end());
    total.lateMs.insert(total.lateMs.end(), f.lateMs.begin(), f.lateMs.end());
    total.resendsAckSentBeforeNotArrived += f.resendsAckSentBeforeNotArrived;
    total.resendsInEnd += f.resendsInEnd;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    using cc::bench::option;
    const QString server = cc::bench::serverProgram(argc, argv);
    const int clientCount = std::atoi(option(argc, argv, "--clients", "200"));
    const int flooders = std::atoi(option(argc, argv, "--flooders", "500"));
    const int busyCount = std::atoi(option(argc, argv, "--busy", "8"));
    const std::vector<double> moments = momentsFrom(option(argc, argv, "--moments", "0.2,0.9,1.6,2.3,3.0"));
    const int repeat = std::max(1, std::atoi(option(argc, argv, "--repeat", "1")));
    const QString sync = QString::fromLatin1(option(argc, argv, "--sync", ""));
    const int details = std::atoi(option(argc, argv, "--details", "20"));
    const QString errorsFile = QString::fromLocal8Bit(option(argc, argv, "--errors", ""));

    const cc::bench::BusyProcesses busy(busyCount);
    std::printf("%d clients posting, %d connections flooding \"@@FindUserID@@\", %d busy processes; load %s\n",
                clientCount, flooders, busy.count(), qPrintable(cc::bench::loadAverages()));
    PostingFindings total;
    bool served = true;
    int ends = 0;
    for (int r = 0; r < repeat && served; ++r) {
        cc::test::FakeInfoCenter infoCenter(kTag);
        infoCenter.setScripts({infoCenter.standardCalendarExchange(
            QDate::currentDate(), cc::test::FakeInfoCenter::loopbackModuleMap(kTrnPassword, kLinkPassword), {})});
        cc::bench::ServerProcess process(
            server, QStringLiteral("[InfoCenter]\nPort=%1\nLoginMilliseconds=1000\n[Net]\nLogResends=1\n%2")
                        .arg(infoCenter.port())
                        .arg(sync.isEmpty() ? QString() : QStringLiteral("[Database]\nSync=") + sync));
        cc::bench::PostingClients clients(clientCount, kTrnPassword.toStdString());
        std::vector<cc::bench::EndSpan> endSpans;
        for (int start = 0; start <= int(moments.size()) && served; ++start) {
            const bool last = start == int(moments.size());
            served = (start == 0 ? process.started() : process.restart())
                && cc::bench::transactionConfirms(process.transactionPort(), kTag, kTrnPassword, probeCall(start));
            if (!served)
                break;
            std::atomic<bool> giveUp{false};
            if (last) {
                // The records not confirmed, sent again alone (within a minute).
                const int again = clients.awaitingCount();
                std::atomic<bool> roundDone{false};
                std::thread limit([&] {
                    for (int i = 0; i < 600 && !roundDone; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    giveUp = true;
                });
                clients.startRound(process.transactionPort(), false, giveUp);
                clients.finishRound();
                roundDone = true;
                limit.join();
                std::printf("final start: %d records sent again, %d still not confirmed\n", again,
                            clients.awaitingCount());
                break;
            }
            const auto floods = floodUserIds(process.userIdPort(), flooders);
            const int waiting = clients.awaitingCount();
            clients.startRound(process.transactionPort(), true, giveUp);
            std::this_thread::sleep_for(std::chrono::microseconds(std::int64_t(moments[std::size_t(start)] * 1e6)));
            const QString load = cc::bench::loadAverages();
            process.signalEnd();
            const cc::bench::ServerProcess::Ending ending = process.awaitEnd();
            endSpans.push_back({process.signalledMicros(), cc::bench::nowMicros()});
            giveUp = true;
            clients.finishRound();
            ++ends;
            std::printf("run %d, end %d at %.2f s (%d records sent again): SIGTERM at %.6f, to exit %.2f s, exit "
                        "code %d; load %s; confirmed so far %d\n",
                        r + 1, start + 1, moments[std::size_t(start)], waiting, double(endSpans.back().signalled) / 1e6,
                        ending.seconds, ending.exitCode, qPrintable(load), clients.confirmedCount());
            std::fflush(stdout);
        }
        const QString errors = process.stop();
        if (!errorsFile.isEmpty()) {
            QFile kept(errorsFile);
            if (kept.open(QIODevice::Append))
                kept.write(QStringLiteral("---- run %1\n").arg(r + 1).toUtf8() + errors.toUtf8());
        }
        if (!served) {
            std::fprintf(stderr, "the server did not serve:\n%s\n", qPrintable(errors.right(4000)));
            break;
        }
        const PostingFindings found
            = cc::bench::findingsOf(clients.clients(), cc::bench::storedCalls(process.home()),
                                    cc::bench::resendLinesIn(errors), endSpans);
        printFindings(qPrintable(QStringLiteral("run %1:").arg(r + 1)), found, details);
        addTo(total, found);
        std::fflush(stdout);
    }
    if (!served)
        return 1;
    printFindings(qPrintable(QStringLiteral("all %1 runs, %2 ends:").arg(repeat).arg(ends)), total, details);
    std::printf("load at the end %s\n", qPrintable(cc::bench::loadAverages()));
    return total.lost.isEmpty() && total.resendsAckArrived == 0 ? 0 : 3;
}
