#include "platform/engine/GroupCommit.h"

#include "platform/engine/FileConnection.h"
#include "platform/engine/DbError.h"
#include "platform/engine/SetJournal.h"
#include "platform/engine/WriteStep.h"
#include "platform/settings/Settings.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace cc::engine {

namespace {

struct Group
{
    std::vector<std::shared_ptr<FileConnection>> written;
    // The read transactions of the window. They keep no file open: a file whose
    // last handle closes (from any thread) ends its transaction as it closes.
    std::vector<std::weak_ptr<FileConnection>> reading;
    bool readWindowArmed = false;
    std::shared_ptr<CommitState> state = std::make_shared<CommitState>();
    bool scheduled = false;
    quint64 turn = 0; // which scheduling a timer belongs to
    QMetaObject::Connection blocking;
    // The turns of the loop, counted as it wakes, and the turn in which the
    // commit was scheduled.
    quint64 loopTurns = 0;
    quint64 scheduledInTurn = 0;
    QPointer<QAbstractEventDispatcher> counted; // the loop whose turns are counted
    QPointer<QTimer> look; // the commit after the loop's next look at its sockets
    qint64 commits = 0;
    std::chrono::nanoseconds stepTime{0}; // of the steps since the last commit
};

// A loop that never runs out of work would never reach the point where it
// waits; its turn's writes are committed after this long at the latest (once
// the loop has looked at its sockets after the turn of the first write).
constexpr int kLongestTurnMs = 5;

// Reads share their read transaction for this long: across the turns of a
// listing that waits for each row's acknowledgement, while another process
// that writes to the file waits about this long (and its own retry interval;
// its busy wait is longer). The window ends with its timer, or at the first
// read after it when a turn reads for longer.
constexpr int kReadWindowMs = 10;

// One per thread that writes (the program has one; tests run services in
// threads of their own). Never destroyed: connections may close during exit.
Group &group()
{
    thread_local auto *g = new Group;
    return *g;
}

void settle(const std::shared_ptr<CommitState> &state, bool stored, const QString &failure)
{
    state->settled = true;
    state->stored = stored;
    state->failure = failure;
    const auto waiting = std::move(state->waiting);
    state->waiting.clear();
    for (std::coroutine_handle<> handle : waiting)
        handle.resume();
}

void armReadWindow();

// Ends the window's read transactions; one that cannot end yet stays for the next window.
void endReads()
{
    Group &g = group();
    const auto reading = std::move(g.reading);
    g.reading.clear();
    for (const std::weak_ptr<FileConnection> &held : reading) {
        const std::shared_ptr<FileConnection> connection = held.lock();
        if (connection && !connection->endReadHold())
            g.reading.push_back(held);
    }
    if (!g.reading.empty())
        armReadWindow();
}

// Ends the read transactions older than the window, of every file; one that
// cannot end yet (a statement still reads) stays for the timer.
void endReadsOlderThanWindow()
{
    Group &g = group();
    const auto due = [](const std::weak_ptr<FileConnection> &held) {
        const std::shared_ptr<FileConnection> connection = held.lock();
        return !connection || !connection->readHeld() || connection->readHeldMs() >= kReadWindowMs;
    };
    if (std::none_of(g.reading.begin(), g.reading.end(), due))
        return; // the usual case, read after read: nothing is due
    // Ending one runs statements that look at the list again.
    const auto reading = std::move(g.reading);
    g.reading.clear();
    for (const std::weak_ptr<FileConnection> &held : reading) {
        const std::shared_ptr<FileConnection> connection = held.lock();
        if (connection && connection->readHeld() && !(due(held) && connection->endReadHold()))
            g.reading.push_back(held);
    }
}

// False when this thread has no event loop to end the window.
bool canArm()
{
    return QCoreApplication::instance() && QAbstractEventDispatcher::instance();
}

void armReadWindow()
{
    Group &g = group();
    if (g.readWindowArmed || !canArm())
        return;
    g.readWindowArmed = true;
    QTimer::singleShot(kReadWindowMs, QAbstractEventDispatcher::instance(), [] {
        group().readWindowArmed = false;
        endReads();
    });
}

bool stepWithWritesOpen()
{
    const WriteStep *step = WriteStep::current();
    return step && step->hasWrites();
}

void runScheduledCommit()
{
    Group &g = group();
    if (!g.scheduled)
        return;
    g.scheduled = false;
    QObject::disconnect(g.blocking);
    if (g.look)
        g.look->stop();
    if (g.written.empty())
        return;
    if (stepWithWritesOpen()) {
        // A step is open across a turn: it waits for something while it
        // writes. Its writes are not committed half-done; the commit comes
        // after the step ends.
        qWarning().noquote() << QStringLiteral("write step '%1' is open across a wait; the commit waits for it")
                                    .arg(WriteStep::current()->name());
        return;
    }
    GroupCommit::commitNow();
}

void commitAfterALook();

// A timer of no interval: the loop's next turn looks at its sockets without
// waiting (a timer is due) and serves what is ready, then the timer commits.
void lookOnceMore()
{
    Group &g = group();
    if (!g.look) {
        g.look = new QTimer(QAbstractEventDispatcher::instance());
        g.look->setSingleShot(true);
        g.look->setInterval(0);
        QObject::connect(g.look, &QTimer::timeout, g.look, commitAfterALook);
    }
    if (!g.look->isActive())
        g.look->start();
}

// The commit, once the loop has looked at its sockets after the turn in which
// it was scheduled: the requests whose bytes came while that turn was served
// (the clients answered meanwhile) reach their write steps and join it.
void commitAfterALook()
{
    Group &g = group();
    if (!g.scheduled)
        return;
    if (g.loopTurns == g.scheduledInTurn)
        lookOnceMore();
    else
        runScheduledCommit();
}

void countLoopTurns(QAbstractEventDispatcher *loop)
{
    Group &g = group();
    if (g.counted == loop)
        return;
    g.counted = loop;
    QObject::connect(loop, &QAbstractEventDispatcher::awake, loop, [] { ++group().loopTurns; },
                     Qt::DirectConnection);
}

void schedule()
{
    Group &g = group();
    if (g.scheduled)
        return;
    QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance(); // this thread's
    if (!QCoreApplication::instance() || !loop)
        return; // no event loop: the commit comes with the next close or flush
    countLoopTurns(loop);
    g.scheduled = true;
    g.scheduledInTurn = g.loopTurns;
    // The turn ends when the loop has handled everything that is ready and is
    // about to wait: it looks at its sockets once more, without waiting, and
    // every request that arrived meanwhile joins this commit.
    g.blocking = QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, loop, lookOnceMore,
                                  Qt::DirectConnection);
    const quint64 turn = ++g.turn;
    QTimer::singleShot(kLongestTurnMs, loop, [turn] {
        if (group().turn == turn)
            commitAfterALook();
    });
}

} // namespace

void GroupCommit::join(const std::shared_ptr<FileConnection> &connection)
{
    if (connection->inGroup())
        return;
    connection->beginGroup();
    group().written.push_back(connection);
    schedule();
}

void GroupCommit::holdReads(const std::shared_ptr<FileConnection> &connection)
{
    // A turn that reads for long (a listing passing many customers) never lets
    // the timer run: at each of its reads every read transaction older than
    // the window ends, whichever file it holds (a listing may read one file
    // once and then only another), and the file read now begins its next, so
    // that a process waiting to write gets each file in between (it holds the
    // lock that a new read waits for).
    endReadsOlderThanWindow();
    if (connection->inGroup() || connection->readHeld())
        return; // held still: within its window, or a statement still reads (the timer ends it)
    if (!canArm())
        return; // nothing would end the transaction: each read takes its own
    connection->beginReadHold();
    if (connection->readHeld()) {
        group().reading.push_back(connection);
        armReadWindow();
    }
}

void GroupCommit::endReadHold(sqlite3 *db)
{
    std::vector<std::weak_ptr<FileConnection>> &reading = group().reading;
    std::shared_ptr<FileConnection> connection; // the end runs statements that look here again
    for (const std::weak_ptr<FileConnection> &held : reading) {
        std::shared_ptr<FileConnection> alive = held.lock();
        if (alive && alive->db() == db) {
            connection = std::move(alive);
            break;
        }
    }
    if (!connection || (connection->readHeld() && !connection->endReadHold()))
        return;
    std::erase_if(reading, [&connection](const std::weak_ptr<FileConnection> &held) {
        const std::shared_ptr<FileConnection> alive = held.lock();
        return !alive || alive == connection;
    });
}

std::shared_ptr<CommitState> GroupCommit::currentState()
{
    schedule();
    return group().state;
}

bool GroupCommit::pending()
{
    return !group().written.empty();
}

std::chrono::nanoseconds GroupCommit::stepTime()
{
    return group().stepTime;
}

void GroupCommit::addStepTime(std::chrono::nanoseconds took)
{
    group().stepTime += took;
}

void GroupCommit::commitNow()
{
    Group &g = group();
    if (stepWithWritesOpen() && !g.written.empty())
        raise(err::WriteStepOpen, WriteStep::current()->name(), QStringLiteral("a commit"));
    const auto written = std::move(g.written);
    g.written.clear();
    g.stepTime = std::chrono::nanoseconds(0);
    const auto state = std::exchange(g.state, std::make_shared<CommitState>());
    endReads();
    if (written.empty()) {
        settle(state, true, {});
        return;
    }
    std::vector<FileConnection *> members;
    for (const auto &connection : written)
        members.push_back(connection.get());
    ++g.commits;
    try {
        setjournal::commitSet(members, syncLevel() >= 2);
    } catch (const DbError &error) {
        qWarning().noquote() << QStringLiteral("commit failed, every write of the turn is undone: %1")
                                    .arg(error.detail().isEmpty() ? error.description() : error.detail());
        for (const auto &connection : written)
            connection->rollbackGroup();
        settle(state, false, error.description());
        return;
    }
    settle(state, true, {});
}

void GroupCommit::commitIfIdle()
{
    if (!stepWithWritesOpen())
        commitNow();
}

bool GroupCommit::commitWhilePending(const std::function<bool()> &again)
{
    while (pending() && again())
        commitNow();
    return !pending();
}

void GroupCommit::abandon(const QString &reason)
{
    Group &g = group();
    const auto written = std::move(g.written);
    g.written.clear();
    g.stepTime = std::chrono::nanoseconds(0);
    for (const auto &connection : written)
        connection->rollbackGroup();
    const auto state = std::exchange(g.state, std::make_shared<CommitState>());
    qWarning().noquote() << QStringLiteral("the engine gave up a transaction, every write of the turn is undone: %1")
                                .arg(reason);
    settle(state, false, reason);
}

qint64 GroupCommit::commitCount()
{
    return group().commits;
}

int GroupCommit::syncLevel()
{
    const QString level = cc::settings::Settings::value(QStringLiteral("Database/Sync"), QStringLiteral("Full"))
                              .toString()
                              .trimmed()
                              .toLower();
    if (level == QLatin1String("off") || level == QLatin1String("0"))
        return 0;
    if (level == QLatin1String("normal") || level == QLatin1String("1"))
        return 1;
    return 2;
}

} // namespace cc::engine
