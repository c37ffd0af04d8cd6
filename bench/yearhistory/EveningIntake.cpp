/*
 * Drives a running server through one evening of call saves, with one client thread for each
 * salesman, while companion requests and user-ID probes keep other connections busy. runIntake
 * starts these threads, samples the server's memory until the last salesman has finished, and
 * merges what each thread recorded into one set of figures. countIntakeRows then reads the year's
 * history file and compares its rows with the confirmed document numbers, so it has to run after
 * runIntake and before the figures are judged. printIntake sets the sizes side by side and returns
 * whether the goals were met.
 */
#include "yearhistory/EveningIntake.h"

#include "largesite/LargeSite.h"
#include "wire/ServerProcess.h"
#include "wire/WireFrames.h"

#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

namespace cc::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Serves both directions: a good reply has to begin with this text, and the client sends the same
// text back as its acknowledgement.
const QString kCallAccepted = QStringLiteral("@@SendingDataToCCServer-Accepted@@");
// Skipped while waiting for the answer to a request without row messages, so progress does not end
// the run early.
const QString kProgress = QStringLiteral("@@PMProgressIs@@");
// How long a client waits for a reply before it gives the intake up.
constexpr int kReplyWithinMs = 600000;
// A confirmation whose acknowledgement came after the server's watchdog comes
// again; after its last call a client reads that long for such a repeat.
constexpr int kRepeatWithinMs = 1500;

QString documentNumber(int salesman, int n)
{
    // The salesman index counts from 0 but the number from 1, padded to four digits: salesman 11,
    // call 5 gives EV0012/5. The EV prefix is what countIntakeRows selects by, so the two must
    // change together.
    return QStringLiteral("EV%1/%2").arg(salesman + 1, 4, 10, QLatin1Char('0')).arg(n);
}

// The order of a salesman's n-th call: within the 12 characters of an order
// number up to a salesman's 99,999th call.
QString orderNumber(int salesman, int n)
{
    return QStringLiteral("EO%1-%2").arg(salesman + 1, 4, 10, QLatin1Char('0')).arg(n);
}

// The n-th customer a salesman calls on: its sub-routes in turn, the customers
// of each in their places.
int customerCalledOn(const LargeSite &site, int salesman, int n)
{
    // Ten sub-routes belong to each salesman, so no two salesmen call on the same sub-route. With
    // 500 sub-routes and 100,000 customers there are 200 places: salesman 3, call 27 gives
    // sub-route 37, place 2, customer 37 + 500 * 2 = 1037. After 2,000 calls the customers come
    // round again.
    const int subRoute = salesman * 10 + n % 10;
    const int places = std::max(1, site.customers() / site.subRoutes());
    return subRoute + site.subRoutes() * ((n / 10) % places);
}

// What one salesman's client did.
struct Caller {
    // Grows in step with confirmed, one entry for each confirmed call. As a client stops at its
    // first failure, sent is at most one ahead of them.
    std::vector<qint64> micros;
    std::vector<QString> confirmed; // document numbers
    int sent = 0;
    int repeated = 0;
    // Empty when the client got through all its calls; otherwise the reason it stopped.
    QString failure;
};

// Sends one salesman's calls over a single connection, each on its own due time, and waits for the
// confirmation before going on to the next. The first failure ends the client, with the reason
// left in the caller's record. That record belongs to this thread alone; confirmedSoFar is shared
// with the other clients and the memory sampler, hence atomic.
void callIntake(quint16 port, const LargeSite &site, int salesman, int clients, const IntakeOptions &options,
                Clock::time_point start, Caller &caller, std::atomic<int> &confirmedSoFar)
{
    WireClient client;
    if (!client.connect(port, 20000)) {
        caller.failure = QStringLiteral("(no connection)");
        return;
    }
    const std::string accepted = kCallAccepted.toStdString();
    const std::string acknowledgement = requestFrame(accepted, kTrnPassword.toStdString());
    // Time between two calls of one client: 120 calls in 3,600 seconds are 30 s apart.
    const double spacingUs = double(options.seconds) * 1e6 / options.callsEach;
    std::string last;
    for (int n = 0; n < options.callsEach; ++n) {
        // Due times are counted from the common start, so a slow reply does not shift the later
        // calls; a call already overdue goes out at once. The salesman's share of the spacing
        // keeps the clients from sending together: with 30 s spacing and 60 clients, salesman 15
        // sends call 2 at (2 + 0.25) * 30 = 67.5 s.
        std::this_thread::sleep_until(
            start + std::chrono::microseconds(qint64((n + double(salesman) / clients) * spacingUs)));
        const QString number = documentNumber(salesman, n);
        const QString text
            = callRecordSave(site, customerCalledOn(site, salesman, n), number, orderNumber(salesman, n));
        // Taken after the wait for the due time, so the measured time covers the request and its
        // reply but not the pacing.
        const std::int64_t sentAt = nowMicros();
        if (!client.sendAll(requestFrame(text.toStdString(), kTrnPassword.toStdString()))) {
            caller.failure = QStringLiteral("(the server closed the connection)");
            return;
        }
        ++caller.sent;
        std::optional<std::string> reply = client.readReply(kReplyWithinMs);
        // A reply equal to the previous confirmation is the server repeating itself, not the
        // answer to this call. It is counted and read past; otherwise every later reply would be
        // matched to the wrong call. Before the first confirmation there is nothing to compare
        // with.
        for (; reply && !last.empty() && *reply == last; reply = client.readReply(kReplyWithinMs))
            ++caller.repeated;
        const qint64 us = nowMicros() - sentAt;
        // Any other text is taken as a refusal, and its first 120 characters become the failure
        // shown in the report.
        if (!reply || reply->rfind(accepted, 0) != 0) {
            caller.failure = reply ? QString::fromStdString(reply->substr(0, 120)) : QStringLiteral("(no answer)");
            return;
        }
        caller.micros.push_back(us);
        caller.confirmed.push_back(number);
        ++confirmedSoFar;
        // Kept before acknowledging, so that the next wait can recognise a repeat of this
        // confirmation.
        last = *reply;
        client.sendAll(acknowledgement);
    }
    // Each repeat starts the wait anew; silence for the whole wait, or a different message, ends
    // the reading.
    for (std::optional<std::string> reply = client.readReply(kRepeatWithinMs); reply && *reply == last;
         reply = client.readReply(kRepeatWithinMs))
        ++caller.repeated;
}

// User-ID requests one after another, 20 ms apart, until stopped: the longest wait.
void probeUserIds(ServerRun &run, const std::atomic<bool> &stop, std::atomic<qint64> &longestUs,
                  std::atomic<int> &unanswered)
{
    test::TestClient c = run.userId();
    c.sendWithoutDelay();
    while (!stop) {
        // The probe has one request under way at a time, so a stalled server shows up as one long
        // wait rather than as a queue of them.
        QElapsedTimer clock;
        clock.start();
        c.send(QStringLiteral("@@FindUserID@@") + QStringLiteral("NOBODY").leftJustified(20));
        // An unanswered request leaves the longest wait untouched and is counted apart, which is
        // why the goal in printIntake checks both numbers.
        if (c.readText(kReplyWithinMs).isEmpty())
            ++unanswered;
        else
            longestUs = std::max<qint64>(longestUs, clock.nsecsElapsed() / 1000);
        QThread::msleep(20);
    }
}

// One of the other clients: its request again and again until stopped; a
// request under way when it stops counts with its rows so far.
void accompany(const CompanionRequest &request, const std::atomic<bool> &stop, CompanionFigures &figures)
{
    figures.name = request.name;
    test::TestClient c = request.connect();
    c.sendWithoutDelay();
    QElapsedTimer sinceStart;
    sinceStart.start();
    for (int run = 0; !stop; ++run) {
        // With a period set, run n starts no sooner than n periods after the first: at 5,000 ms,
        // run 3 waits until 15 s. A run that took longer than its period is followed by the next
        // without a pause. The sleep is cut into 50 ms steps so that a stop is noticed soon.
        if (request.everyMs > 0) {
            while (!stop && sinceStart.elapsed() < qint64(run) * request.everyMs)
                QThread::msleep(50);
            if (stop)
                break;
        }
        QElapsedTimer clock;
        clock.start();
        c.send(request.text);
        qint64 rows = 0;
        bool ended = false;
        QElapsedTimer quiet;
        quiet.start();
        while (!stop) {
            // Reads in slices of 200 ms, so an empty result usually means nothing has arrived yet.
            // The request is given up only when the silence has lasted the full reply limit.
            const QString message = c.readText(200);
            if (message.isEmpty()) {
                if (quiet.elapsed() > kReplyWithinMs) {
                    figures.failure = QStringLiteral("(no answer)");
                    return;
                }
                continue;
            }
            // Restarted by each message, so a long listing may take any time as long as its rows
            // keep coming.
            quiet.start();
            if (!request.rowMarker.isEmpty() && message.startsWith(request.rowMarker)) {
                ++rows;
                // Each row is acknowledged before the next is read; for a numbered request the
                // running count is appended, so the third row is answered with the acknowledgement
                // followed by 3.
                c.send(request.numbered ? request.acknowledgement + QString::number(rows) : request.acknowledgement);
                continue;
            }
            if (request.rowMarker.isEmpty() && message.startsWith(kProgress))
                continue;
            if (message.startsWith(u"@@ERROR")) {
                figures.failure = message.left(60);
                return;
            }
            // Whatever is neither a row, progress nor an error closes the run.
            ended = true;
            break;
        }
        figures.busyUs += clock.nsecsElapsed() / 1000;
        // A request without row messages counts its single answer as one row, and nothing if it
        // was stopped before that. A listing stopped after 40 rows adds 40 rows and its time but
        // no run, so rows and busy time still belong together.
        figures.rows += request.rowMarker.isEmpty() ? (ended ? 1 : 0) : rows;
        figures.runs += ended ? 1 : 0;
    }
    c.close();
}

// The three load averages, which are the first three fields of the file: "0.52 0.48 0.40 1/300
// 4321" gives "0.52 0.48 0.40". Where the file cannot be opened a dash stands in for them.
QString machineLoad()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("-");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

// Times are relative to the common start, so a sample taken before it has a negative ms. VmRSS is
// the memory resident now, VmHWM the highest it has been; of the load averages the one-minute
// value is kept.
MemorySample memoryNow(qint64 pid, Clock::time_point start, int confirmed)
{
    MemorySample sample;
    sample.ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    sample.confirmed = confirmed;
    sample.residentKb = statusKb(pid, "VmRSS");
    sample.peakKb = statusKb(pid, "VmHWM");
    sample.load = machineLoad().section(u' ', 0, 0);
    return sample;
}

// The server's memory every sampleSeconds from the start until stopped.
void sampleMemory(qint64 pid, Clock::time_point start, int sampleSeconds, const std::atomic<bool> &stop,
                  const std::atomic<int> &confirmed, std::vector<MemorySample> &samples)
{
    for (int n = 1;; ++n) {
        // Due times are multiples of the interval from the start, so the delay of one sample does
        // not add up over the evening. The wait goes in 100 ms steps to let the thread end soon
        // after the last call.
        const Clock::time_point due = start + std::chrono::seconds(qint64(n) * sampleSeconds);
        while (!stop && Clock::now() < due)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (stop)
            return;
        samples.push_back(memoryNow(pid, start, confirmed));
    }
}

// The sample nearest to the given share of the intake.
const MemorySample &sampleAt(const std::vector<MemorySample> &samples, double share)
{
    // Needs at least one sample, since the last one sets the length of the intake. If that lies at
    // 3,600,000 ms, a share of one third looks for the sample closest to 1,200,000 ms; of two
    // equally close the earlier is taken.
    const qint64 at = qint64(share * double(samples.back().ms));
    return *std::min_element(samples.begin(), samples.end(), [at](const MemorySample &a, const MemorySample &b) {
        return std::llabs(a.ms - at) < std::llabs(b.ms - at);
    });
}

// A negative size means no reading and is printed as a dash.
QString megabytes(long kb)
{
    return kb < 0 ? QStringLiteral("-") : QString::number(double(kb) / 1024.0, 'f', 1);
}

// The memory samples of one size, and whether the resident memory levels off:
// its growth over the last third of the intake at most a quarter of that over
// the first third, or at most 1% of what the server holds.
void printMemory(const QString &head, const IntakeFigures &f)
{
    // Growth needs two samples to compare.
    if (f.memory.size() < 2)
        return;
    std::printf("\nthe server's memory during the intake, %s:\n", qPrintable(head));
    std::printf("  %8s %10s %9s %12s %8s %6s\n", "s", "confirmed", "calls/s", "resident MB", "peak MB", "load");
    for (std::size_t i = 0; i < f.memory.size(); ++i) {
        const MemorySample &m = f.memory[i];
        // The first row is compared with itself, which makes its rate 0. Later rows show the rate
        // since the row above: 300 more confirmed calls in 60,000 ms are 5.0 calls/s.
        const MemorySample &before = f.memory[i == 0 ? 0 : i - 1];
        const double rate
            = m.ms > before.ms ? double(m.confirmed - before.confirmed) * 1000.0 / double(m.ms - before.ms) : 0;
        std::printf("  %8.1f %10d %9.1f %12s %8s %6s\n", double(m.ms) / 1000.0, m.confirmed, rate,
                    qPrintable(megabytes(m.residentKb)), qPrintable(megabytes(m.peakKb)), qPrintable(m.load));
    }
    const MemorySample &first = f.memory.front();
    const MemorySample &third = sampleAt(f.memory, 1.0 / 3);
    const MemorySample &twoThirds = sampleAt(f.memory, 2.0 / 3);
    const MemorySample &last = f.memory.back();
    const long early = third.residentKb - first.residentKb;
    const long late = last.residentKb - twoThirds.residentKb;
    // The larger of the two allowances applies. With 40 MB of early growth and 600 MB resident at
    // two thirds, up to max(10, 6) = 10 MB of late growth still counts as levelling off; shrinking
    // memory does as well.
    const bool levels = late <= std::max(early / 4, twoThirds.residentKb / 100);
    std::printf("  resident memory %s: %+.1f MB over the first third, %+.1f MB over the last, %s MB at the end\n",
                levels ? "levels off" : "still grows", double(early) / 1024.0, double(late) / 1024.0,
                qPrintable(megabytes(last.residentKb)));
    std::printf("  2 s after every client ended (freed memory given back once they are quiet): %s MB\n",
                qPrintable(megabytes(f.afterQuiet.residentKb)));
}

double percentileMs(const Spread &spread, double fraction)
{
    if (spread.micros.empty())
        return -1;
    std::vector<qint64> sorted = spread.micros;
    std::sort(sorted.begin(), sorted.end());
    const auto at = std::min(sorted.size() - 1, std::size_t(fraction * double(sorted.size())));
    return double(sorted[at]) / 1000.0;
}

// Two decimals below 10 ms, one from there on, and a dash for the negative value that stands for
// no measurement.
QString ms(double value)
{
    return value < 0 ? QStringLiteral("-") : QString::number(value, 'f', value < 10 ? 2 : 1);
}

} // namespace

// Runs the whole intake for one size and returns when every thread has ended. The order of
// shutdown matters: salesmen first, then the sampler, then the companions and the probe, so that
// the other load lasts as long as the calls do.
IntakeFigures runIntake(ServerRun &run, const LargeSite &site, const IntakeOptions &options,
                        const std::vector<CompanionRequest> &companions)
{
    IntakeFigures f;
    f.clients = site.salesmen();
    std::atomic<bool> stop{false};
    std::atomic<qint64> userIdLongestUs{0};
    std::atomic<int> userIdUnanswered{0};
    std::atomic<int> confirmedSoFar{0};
    // Sized before the threads start, because each companion thread holds a reference to its own
    // element; growing the vector later would leave those references dangling.
    f.companions.resize(companions.size());
    std::vector<std::thread> others;
    for (std::size_t i = 0; i < companions.size(); ++i)
        others.emplace_back([&, i] { accompany(companions[i], stop, f.companions[i]); });
    others.emplace_back([&] { probeUserIds(run, stop, userIdLongestUs, userIdUnanswered); });

    f.loadAtStart = machineLoad();
    // One slot for each client, so the threads write their results without a lock; they are read
    // after the joins.
    std::vector<Caller> callers(std::size_t(f.clients));
    const Clock::time_point start = Clock::now() + std::chrono::seconds(1); // every client connected by then
    QElapsedTimer clock;
    clock.start();
    // The baseline, taken before the sampler thread exists. From here until the sampler is joined
    // the vector belongs to that thread.
    f.memory.push_back(memoryNow(run.pid(), start, 0));
    std::atomic<bool> callsEnded{false};
    std::thread sampler([&] {
        sampleMemory(run.pid(), start, std::max(1, options.sampleSeconds), callsEnded, confirmedSoFar, f.memory);
    });
    {
        std::vector<std::thread> salesmen;
        for (int s = 0; s < f.clients; ++s)
            salesmen.emplace_back([&, s] {
                callIntake(run.ports.transaction, site, s, f.clients, options, start, callers[std::size_t(s)],
                           confirmedSoFar);
            });
        for (std::thread &t : salesmen)
            t.join();
    }
    // The clock was started about when the common start was set one second ahead, so that second
    // is taken off again.
    f.tookMs = clock.elapsed() - 1000;
    f.loadAtEnd = machineLoad();
    // Must come before the join, as the sampler runs until it sees this flag. It is separate from
    // stop so that the last sample is taken with the companions still at work.
    callsEnded = true;
    sampler.join();
    f.memory.push_back(memoryNow(run.pid(), start, confirmedSoFar));
    stop = true;
    for (std::thread &t : others)
        t.join();
    // Every client quiet: a give-back the server was asked for goes on in
    // short steps over the next turns of its loop, done well within the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    // Kept out of the sample list, so the quiet period does not enter the growth figures.
    f.afterQuiet = memoryNow(run.pid(), start, confirmedSoFar);
    f.userIdLongestUs = userIdLongestUs;
    f.userIdUnanswered = userIdUnanswered;
    for (const Caller &caller : callers) {
        f.sent += caller.sent;
        f.confirmed += int(caller.confirmed.size());
        f.repeated += caller.repeated;
        for (qint64 us : caller.micros)
            f.replies.add(us);
        f.confirmedNumbers.insert(f.confirmedNumbers.end(), caller.confirmed.begin(), caller.confirmed.end());
        // Each client that broke off adds one failure, whatever number of calls it still had to
        // send.
        if (!caller.failure.isEmpty())
            f.replies.fail(caller.failure);
    }
    return f;
}

// Checks the server's word against the file: each confirmed number has to be among the stored
// rows. Needs confirmedNumbers filled by runIntake, and the year whose history file took the
// calls. The outcome goes into the figures, where an empty failure means that the file was read
// and nothing confirmed is absent.
void countIntakeRows(const QString &folder, int year, IntakeFigures &figures)
{
    settings::Settings::open(folder);
    const QString password = dataguard::buildPasswordPieces().LocalFilePassword;
    const QString path = QDir(folder).filePath(QStringLiteral("SvrCC/SvTrnCC%1.ZCC").arg(year));
    // Rows found for each document number, from which both the distinct and the surplus rows are
    // counted.
    std::map<QString, int> rows;
    try {
        auto db = engine::Engine::instance().defaultWorkspace()->openDatabase(path, false, false,
                                                                              QStringLiteral(";pwd=") + password);
        // The document numbers EV<salesman>/<n>: a range of the RefNumber index.
        auto set = db->openRecordset(QStringLiteral("Select RefNumber From [RecordCard%1ZCC] Where RefNumber >= ? "
                                                    "And RefNumber < ?")
                                         .arg(year),
                                     engine::RecordsetType::Snapshot, {QStringLiteral("EV"), QStringLiteral("EW")});
        for (; !set->eof(); set->moveNext())
            ++rows[set->value(0).toString().trimmed()];
        set->close();
        db->close();
    } catch (const std::exception &error) {
        figures.failure
            = QStringLiteral("the history file could not be read: %1").arg(QString::fromLocal8Bit(error.what()));
    }
    // Outside the try block, so the engine is closed after a failed read too.
    engine::Engine::instance().closeAll();
    // Distinct numbers, including calls that were saved but whose confirmation never reached the
    // client; stored can therefore exceed confirmed.
    figures.stored = qint64(rows.size());
    figures.storedTwice = 0;
    // Counts the surplus rows: a number found three times adds 2.
    for (const auto &[number, count] : rows)
        figures.storedTwice += count - 1;
    // Counted by number rather than by comparing totals, since an unconfirmed row could otherwise
    // hide a lost one.
    qint64 lost = 0;
    for (const QString &number : figures.confirmedNumbers)
        lost += rows.count(number) ? 0 : 1;
    if (lost > 0)
        figures.failure = QStringLiteral("%1 confirmed calls are not stored").arg(lost);
}

// heads and figures run in parallel, one entry for each size, and a null entry is a size that was
// not measured. largest and smallest are positions in figures and must lie within it. The result
// is false as soon as one goal is missed.
bool printIntake(const std::vector<QString> &heads, const std::vector<const IntakeFigures *> &figures,
                 std::size_t largest, std::size_t smallest)
{
    std::printf("\nthe evening's intake beside the other clients:\n");
    // Prints one row of the table: the name, then a cell for each size, with a dash where there
    // are no figures.
    const auto line = [&](const char *name, const std::function<QString(const IntakeFigures &)> &cell) {
        std::printf("%-40s", name);
        for (const IntakeFigures *f : figures)
            std::printf(" %-44s", qPrintable(f ? cell(*f) : QStringLiteral("-")));
        std::printf("\n");
    };
    std::printf("%-40s", "");
    for (const QString &head : heads)
        std::printf(" %-44s", qPrintable(head));
    std::printf("\n");
    line("calls (clients x calls, seconds)", [](const IntakeFigures &f) {
        return QStringLiteral("%1 sent by %2 clients in %3 s")
            .arg(f.sent)
            .arg(f.clients)
            .arg(double(f.tookMs) / 1000.0, 0, 'f', 1);
    });
    line("call replies: median / p99 / longest", [](const IntakeFigures &f) {
        return QStringLiteral("%1 / %2 / %3 ms")
            .arg(ms(f.replies.medianMs()), ms(percentileMs(f.replies, 0.99)), ms(f.replies.maxMs()));
    });
    line("machine load at start / end",
         [](const IntakeFigures &f) { return f.loadAtStart + QStringLiteral(" / ") + f.loadAtEnd; });
    line("confirmations sent again", [](const IntakeFigures &f) { return QString::number(f.repeated); });
    line("user-ID request: longest wait", [](const IntakeFigures &f) {
        return QStringLiteral("%1 ms%2")
            .arg(ms(double(f.userIdLongestUs) / 1000.0))
            .arg(f.userIdUnanswered ? QStringLiteral(" (%1 unanswered)").arg(f.userIdUnanswered) : QString());
    });
    // Names and number of companions come from the first size, and the same positions are read in
    // the others, so all measured sizes need the same companions in the same order.
    const std::size_t companions = figures.front() ? figures.front()->companions.size() : 0;
    for (std::size_t c = 0; c < companions; ++c)
        line(qPrintable(QStringLiteral("  ") + figures.front()->companions[c].name), [c](const IntakeFigures &f) {
            const CompanionFigures &o = f.companions[c];
            if (!o.failure.isEmpty())
                return QStringLiteral("FAILED %1").arg(o.failure.left(36));
            return QStringLiteral("%1 ms/row, %2 rows, %3 runs").arg(ms(o.msPerRow())).arg(o.rows).arg(o.runs);
        });
    line("stored / confirmed, stored twice", [](const IntakeFigures &f) {
        return QStringLiteral("%1 / %2, %3 twice%4")
            .arg(f.stored)
            .arg(f.confirmed)
            .arg(f.storedTwice)
            .arg(f.replies.failures
                     ? QStringLiteral(" (%1 failed: %2)").arg(f.replies.failures).arg(f.replies.firstFailure)
                     : QString());
    });

    for (std::size_t i = 0; i < figures.size(); ++i)
        if (figures[i])
            printMemory(heads[i], *figures[i]);

    const IntakeFigures *big = figures[largest];
    const IntakeFigures *small = figures[smallest];
    // The goals compare growth between two sizes; with just one there is nothing to judge, and
    // that does not count as a miss.
    if (!big || !small || largest == smallest) {
        std::printf("\nno intake goals: they need two sizes measured\n");
        return true;
    }
    bool pass = true;
    // Every goal is printed even after a miss, so one run shows all that failed.
    const auto verdict = [&](bool met, const QString &what) {
        pass = pass && met;
        std::printf("  %s  %s\n", met ? "PASS" : "MISS", qPrintable(what));
    };
    std::printf("\nintake goals at the largest size against the smallest:\n");
    const double bigP99 = percentileMs(big->replies, 0.99);
    const double smallP99 = percentileMs(small->replies, 0.99);
    // If the smallest size has a p99 of 40 ms, the largest may reach 120 ms. The checks against 0
    // are needed because an empty spread gives -1, which would pass as a very fast reply.
    verdict(bigP99 >= 0 && smallP99 >= 0 && bigP99 <= 3 * smallP99,
            QStringLiteral("call reply p99: %1 ms, within 3x %2 ms").arg(ms(bigP99), ms(smallP99)));
    // The wait is kept in microseconds: 100000 is the 100 ms of the text.
    verdict(big->userIdLongestUs <= 100000 && big->userIdUnanswered == 0,
            QStringLiteral("longest user-ID wait: %1 ms, within 100 ms")
                .arg(ms(double(big->userIdLongestUs) / 1000.0)));
    for (const IntakeFigures *f : {big, small}) {
        // Equal counts are not enough: a client that never connected sent nothing and confirmed
        // nothing, so the failures are checked as well. The failure text brings in what
        // countIntakeRows found in the file.
        verdict(f->failure.isEmpty() && f->replies.failures == 0 && f->confirmed == f->sent,
                QStringLiteral("%1 clients: every call confirmed and stored (%2 of %3)%4")
                    .arg(f->clients)
                    .arg(f->confirmed)
                    .arg(f->sent)
                    .arg(f->failure.isEmpty() ? QString() : QStringLiteral(": ") + f->failure));
        verdict(f->storedTwice == 0,
                QStringLiteral("%1 clients: none stored twice (%2)").arg(f->clients).arg(f->storedTwice));
    }
    return pass;
}

} // namespace cc::bench
