#include "reports/performance/SharedPeriodLines.h"

#include "platform/engine/Database.h"
#include "platform/os/FreedMemory.h"
#include "platform/os/PostedTurn.h"
#include "platform/os/TurnTaking.h"
#include "reports/performance/PeriodRows.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>

#include <coroutine>
#include <deque>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace cc::reports::performance {

namespace {

// Suspends a figure until wake(); it goes on from the event loop, never inside
// the code that woke it. A wake that comes before the wait is kept for it.
class PeriodTurnWakeup {
public:
    struct Wait {
        PeriodTurnWakeup &wakeup;
        bool await_ready() const noexcept { return wakeup.woken_; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { wakeup.handle_ = handle; }
        void await_resume() noexcept { wakeup.woken_ = false; }
    };
    Wait wait() { return Wait{*this}; }

    void wake()
    {
        woken_ = true;
        if (!handle_)
            return;
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                if (const std::coroutine_handle<> handle = std::exchange(handle_, {}))
                    handle.resume();
            },
            Qt::QueuedConnection);
    }

private:
    QObject context_; // a resume still queued when the wait goes is dropped with it
    std::coroutine_handle<> handle_;
    bool woken_ = false;
};

bool stillConnected(const std::weak_ptr<net::Connection> &client)
{
    const net::ConnectionPtr connection = client.lock();
    return connection && !connection->isClosed();
}

} // namespace

// One figure waiting for its file's turn, or holding its place in a read.
struct PeriodLinesTurn {
    QString key;
    std::weak_ptr<net::Connection> client;
    std::shared_ptr<HeldPeriod> given; // the read it was given a place in
    PeriodLinesHold hold;              // that place
    bool reads = false;                // it reads the lines for every figure given them with it
    bool dropped = false;              // its client left while it waited: it reads nothing
    PeriodTurnWakeup wakeup;
};

// One whole-period read of a file and the figures that hold its lines.
struct HeldPeriod {
    QString file;
    QString key; // the card, the period and the order rows read
    bool reading = true;
    bool joinable = true; // a figure asking for the same may still share the read
    bool whole = false;   // read to its end
    PeriodLines lines;
    std::exception_ptr failure;
    std::weak_ptr<cc::engine::Database> readOn; // the handle the lines were read through
    std::vector<std::weak_ptr<net::Connection>> clients;
    std::vector<std::weak_ptr<PeriodLinesTurn>> sharing; // woken when the read ends
    int holds = 0;
};

namespace {

struct FileTurns {
    std::shared_ptr<HeldPeriod> held;
    std::deque<std::weak_ptr<PeriodLinesTurn>> waiting; // in the order asked
};

QHash<QString, FileTurns> &periodFileTurns()
{
    static QHash<QString, FileTurns> files;
    return files;
}

QString periodLinesKey(const QString &table, double period, OrderRows which)
{
    return table + u'|' + QString::number(period, 'g', 17) + u'|'
        + (which == OrderRows::Successful ? QLatin1String("successful") : QLatin1String("all"));
}

void sharePeriodRead(const std::shared_ptr<HeldPeriod> &held, const std::shared_ptr<PeriodLinesTurn> &turn)
{
    ++held->holds;
    turn->given = held;
    turn->hold = PeriodLinesHold(held);
    held->clients.push_back(turn->client);
    held->sharing.push_back(turn);
    turn->wakeup.wake();
}

// Gives the file to `first`, which reads for itself and for every figure
// waiting for the same lines.
void givePeriodTurn(FileTurns &turns, const QString &file, const std::shared_ptr<PeriodLinesTurn> &first)
{
    auto held = std::make_shared<HeldPeriod>();
    held->file = file;
    held->key = first->key;
    turns.held = held;
    first->reads = true;
    sharePeriodRead(held, first);
    for (auto it = turns.waiting.begin(); it != turns.waiting.end();) {
        const std::shared_ptr<PeriodLinesTurn> turn = it->lock();
        if (turn && turn->key == held->key) {
            sharePeriodRead(held, turn);
            it = turns.waiting.erase(it);
        } else {
            ++it;
        }
    }
}

// The lines of `held` are freed: the file goes to the first figure waiting
// whose client is still there. Once the program's end has begun every figure
// waiting reads nothing: each is woken and ends.
void handFileToNextFigure(const std::shared_ptr<HeldPeriod> &held)
{
    QHash<QString, FileTurns> &files = periodFileTurns();
    const auto found = files.find(held->file);
    if (found == files.end() || found->held != held)
        return;
    FileTurns &turns = *found;
    turns.held.reset();
    while (!turns.waiting.empty()) {
        const std::shared_ptr<PeriodLinesTurn> turn = turns.waiting.front().lock();
        turns.waiting.pop_front();
        if (!turn)
            continue;
        if (!stillConnected(turn->client) || cc::os::programEnding()) {
            turn->dropped = true;
            turn->wakeup.wake();
            continue;
        }
        givePeriodTurn(turns, held->file, turn);
        return;
    }
    files.erase(found);
}

// A whole period's lines freed a slice at a time, with turns between: freed in
// one go they would keep the thread for longer than a turn.
QCoro::Task<> freePeriodLines(PeriodLines &lines, cc::os::TurnTaking &turns)
{
    for (std::size_t freed = 1; !lines.orders.empty(); ++freed) {
        lines.orders.pop_back();
        // An offer costs a clock read; a batch stays well within a slice. Once
        // the program ends the offers answer at once: freed to the end all the same.
        if (freed % 256 == 0)
            co_await turns.offer();
    }
    std::vector<OrderLine>().swap(lines.orders);
    co_await lines.deliveries.release(turns);
}

// After the lines of `held` were freed: the pages their read left in the
// file's cache given back, the freed memory over the next turns, the file to
// the next figure.
void afterPeriodLinesFreed(const std::shared_ptr<HeldPeriod> &held)
{
    if (const std::shared_ptr<cc::engine::Database> db = held->readOn.lock(); db && db->isOpen())
        db->releaseCachedPages();
    cc::os::giveBackFreedMemory();
    handFileToNextFigure(held);
}

// The end of the read of `held`, however it ends (one still reading was
// given up: its task went away): the figures sharing it go on.
struct PeriodReadEnd {
    explicit PeriodReadEnd(std::shared_ptr<HeldPeriod> held)
        : held(std::move(held))
    { }
    ~PeriodReadEnd()
    {
        if (held->reading && !held->failure)
            held->failure = std::make_exception_ptr(std::runtime_error("the period's read was abandoned"));
        held->reading = false;
        held->joinable = false;
        for (const std::weak_ptr<PeriodLinesTurn> &sharer : held->sharing)
            if (const std::shared_ptr<PeriodLinesTurn> turn = sharer.lock())
                turn->wakeup.wake();
        held->sharing.clear();
    }
    PeriodReadEnd(const PeriodReadEnd &) = delete;
    PeriodReadEnd &operator=(const PeriodReadEnd &) = delete;

    std::shared_ptr<HeldPeriod> held;
};

} // namespace

PeriodLinesHold::PeriodLinesHold(std::shared_ptr<HeldPeriod> held)
    : held_(std::move(held))
{ }

PeriodLinesHold &PeriodLinesHold::operator=(PeriodLinesHold &&other) noexcept
{
    if (this != &other) {
        PeriodLinesHold released(std::move(*this));
        held_ = std::move(other.held_);
    }
    return *this;
}

PeriodLinesHold::~PeriodLinesHold()
{
    const std::shared_ptr<HeldPeriod> held = std::move(held_);
    if (!held || --held->holds > 0)
        return;
    held->lines = PeriodLines();
    afterPeriodLinesFreed(held);
}

const PeriodLines *PeriodLinesHold::lines() const
{
    return held_ && held_->whole && !held_->failure ? &held_->lines : nullptr;
}

QCoro::Task<> PeriodLinesHold::release(cc::os::TurnTaking &turns)
{
    const std::shared_ptr<HeldPeriod> held = std::move(held_);
    if (!held || --held->holds > 0)
        co_return;
    co_await freePeriodLines(held->lines, turns);
    afterPeriodLinesFreed(held);
}

QCoro::Task<PeriodLinesHold> holdPeriodLines(net::ConnectionPtr client, cc::engine::Database &db, QString year,
                                             double period, OrderRows which, cc::os::TurnTaking &turns)
{
    const QString file = db.name();
    const auto turn = std::make_shared<PeriodLinesTurn>();
    turn->key = periodLinesKey(recordCardTableName(year), period, which);
    turn->client = client;
    {
        FileTurns &turns = periodFileTurns()[file];
        if (!turns.held && turns.waiting.empty())
            givePeriodTurn(turns, file, turn);
        else if (turns.held && turns.held->key == turn->key && turns.held->joinable && turns.waiting.empty())
            sharePeriodRead(turns.held, turn);
        else
            turns.waiting.push_back(turn);
    }
    const auto mayGoOn = [&turn] { return turn->dropped || (turn->given && (turn->reads || !turn->given->reading)); };
    bool waited = false;
    for (; !mayGoOn(); waited = true)
        co_await turn->wakeup.wait();
    // A figure that waited for the file or for another's read goes on as its
    // turns say: once the program's end has begun it stops with the rest
    // (turns.stopped()), whatever the read it shared left. One given the
    // file to read for others reads all the same: its first turn stops it,
    // and its read's end wakes those sharing it.
    if (waited && !turn->reads && !turns.goesOn())
        co_return PeriodLinesHold();
    if (turn->dropped)
        co_return PeriodLinesHold();
    const std::shared_ptr<HeldPeriod> held = turn->given;
    if (turn->reads) {
        // Read for every figure holding a place in it, while any of their clients is there.
        const PassWanted wanted = [weak = std::weak_ptr<HeldPeriod>(held)] {
            const std::shared_ptr<HeldPeriod> read = weak.lock();
            if (!read)
                return false;
            for (const std::weak_ptr<net::Connection> &client : read->clients)
                if (stillConnected(client))
                    return true;
            read->joinable = false;
            return false;
        };
        const PeriodReadEnd end(held);
        held->readOn = db.weak_from_this();
        try {
            held->lines.orders
                = co_await orderLines(db, year, period, which, std::nullopt, turns, &held->lines.deliveries, wanted);
            held->whole = !turns.stopped() && wanted();
        } catch (...) {
            held->failure = std::current_exception();
        }
        held->reading = false;
    }
    if (held->failure) {
        const std::exception_ptr failure = held->failure;
        turn->hold = PeriodLinesHold();
        std::rethrow_exception(failure);
    }
    co_return std::move(turn->hold);
}

} // namespace cc::reports::performance
