// Write steps: the writes of one request, begun, written and ended with no
// wait in between.
//
// All handles to a file share one engine connection, so two requests must
// never have writes open at the same time. A request therefore computes and
// waits first, then writes everything inside one step:
//
//     engine::CommitTicket stored;
//     {
//         engine::WriteStep step(u"AddUserID"_s);
//         ... writes through any database handles ...
//         stored = step.end();
//     }
//     co_await stored;   // throws DbError(err::CommitFailed) when the commit failed
//     ... the "done" reply ...
//
// A step is a savepoint inside each written file's group transaction (see
// GroupCommit.h): a step that is not ended rolls back its own writes and
// nothing else. Only one step is open in the process at a time; beginning
// another while one is open is refused with an error naming both (it means a
// step was left open across a wait).
//
// A step whose transaction the engine below ended on a failure (disk full, I/O
// error) is lost, whether the failing write was its own or came before it in
// the turn: every later write of it and its end fail (DbError
// err::CommitFailed), nothing of it is stored, and as it closes every write of
// the turn is given up (GroupCommit::abandon).
//
// Once the program's end has begun (os::programEnding(): os::beginProgramEnd
// has been called, or SIGTERM or SIGINT has arrived), no step begins: a step
// is refused with DbError err::ProgramEnds, and so is every write made outside
// a step, which is a step of its own (below). The work that the end wakes (a
// look-up whose link it closed, a box it answered, a pause or a turn it cut
// short) would otherwise write what it made of those cut waits, and the end's
// last commit would store it; and a step of the start that a signal finds
// under way would begin its writes after it. The steps ended before the end
// began are committed by the end as usual. The work that waits and then
// writes looks at the end itself after its wait and ends quietly; this
// refusal is the rule under every such check.
//
// The writes that go around the steps, each in a transaction of its own with
// the group committed first, keep the same rule through
// refuseWritesAroundStepsOnceEnding(), called as each begins: a copy into
// another file (Database::execute's select into another file), an index built
// on its own (Database::createIndex with a stop), a re-key or the copy that
// adds or removes a file's encryption (Database::changePassword), the
// conversion's new file (TablesIntoNewFile), a compaction (Engine::
// compactDatabase; Engine::compactFile stops before it writes, as when its
// stop check stops it), and a new file, whose first page and version mark its
// creation writes (so the export's file too). The definition batches of the
// index repair are write steps.
//
// Code that may run inside a caller's step (a helper that writes several rows
// together) uses a JoinedStep: inside an open step it is a nested part of it
// (its failure undoes only its own writes), otherwise a step of its own. A
// write made outside any step is a step of its own, one statement long.
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

namespace cc::engine {

class FileConnection;
class Recordset;
struct CommitState;

// What a reply that confirms a write awaits: the group commit that holds the
// step. Awaiting it returns once the writes are stored and throws DbError
// (err::CommitFailed) when that commit failed and the writes are gone. A
// default ticket (nothing written) is already stored.
class CommitTicket
{
public:
    CommitTicket() = default;
    explicit CommitTicket(std::shared_ptr<CommitState> state) : state_(std::move(state)) {}

    bool settled() const;
    // Settled and stored; false while waiting and after a failed commit.
    bool stored() const;
    // The reason of a failed commit, empty otherwise.
    QString failure() const;

    bool await_ready() const noexcept { return settled(); }
    void await_suspend(std::coroutine_handle<> waiting) const;
    void await_resume() const; // throws DbError on a failed commit

private:
    std::shared_ptr<CommitState> state_;
};

class WriteStep
{
public:
    // Begins a step; throws DbError(err::ProgramEnds) once the program's end has
    // begun, DbError(err::WriteStepOpen) when another step is open.
    explicit WriteStep(QString name);
    // Rolls back the writes of a step that was not ended.
    ~WriteStep();
    WriteStep(const WriteStep &) = delete;
    WriteStep &operator=(const WriteStep &) = delete;

    const QString &name() const { return name_; }
    bool isOpen() const { return open_; }
    bool hasWrites() const { return !frames_.front().enlisted.empty(); }

    // Ends the step: its writes join their files' group transactions and are
    // stored at the next group commit, which the ticket awaits. A failure to
    // release a savepoint rolls the step back and throws.
    CommitTicket end();
    // Undoes the step's writes and ends it.
    void rollback();

    // The step open in the process, or nullptr.
    static WriteStep *current();

    // Called by the engine before every write on `connection`: joins the
    // connection to the open step (beginning its group transaction and the
    // savepoints of the step and of its open nested parts on it). Internal to
    // the engine layer.
    void enlist(const std::shared_ptr<FileConnection> &connection);

private:
    friend class JoinedStep;
    struct Enlisted
    {
        std::shared_ptr<FileConnection> connection;
        int level;
    };
    // The step itself (first) and its open nested parts (innermost last).
    struct Frame
    {
        QString name;
        std::vector<Enlisted> enlisted;
    };

    void beginPart(const QString &name);
    void endPart();
    void rollbackPart() noexcept;
    void undo(Frame &frame) noexcept;
    void close();
    [[noreturn]] void raiseLost() const;
    // Notes the step lost when a file of `frame` lost its transaction.
    bool noteLost(const Frame &frame);

    QString name_;
    bool open_ = true;
    // A file's transaction ended under the step: nothing of it is stored.
    bool lost_ = false;
    std::vector<Frame> frames_;
    QElapsedTimer began_; // the step's time counts towards its turn (GroupCommit::stepTime)
};

// The writes of code that may run inside a caller's step: a nested part of
// the open step, or a step of its own when none is open. Not done when
// destroyed: its own writes are undone.
class JoinedStep
{
public:
    explicit JoinedStep(QString name);
    ~JoinedStep();
    JoinedStep(const JoinedStep &) = delete;
    JoinedStep &operator=(const JoinedStep &) = delete;

    // Ends it: a nested part's writes stay with the caller's step (its ticket
    // is the caller's); a step of its own ends and gives its ticket.
    CommitTicket done();

private:
    WriteStep *outer_ = nullptr;
    std::unique_ptr<WriteStep> own_;
    bool done_ = false;
};

// Raises DbError err::ProgramEnds, naming `operation`, once the program's end
// has begun: the guard of each write that goes around the steps (above).
void refuseWritesAroundStepsOnceEnding(const QString &operation);

// Runs `writes` as one step and returns its ticket.
template <class Writes>
CommitTicket writeStep(QString name, Writes &&writes)
{
    WriteStep step(std::move(name));
    writes();
    return step.end();
}

// The engine's guard around one write operation on `connection`: a joined
// step with the connection enlisted, after the record sets on the file that
// have not read their row ids yet have read them (but `writer`, the set that
// writes, if one does). An operation of one statement inside an open step is
// no part of its own: the engine below backs out whatever a failing statement
// changed, so it fails whole without a savepoint (whose copies of the pages it
// changes, encrypted, would cost more than the statement). Internal to the
// engine layer.
class StepScope
{
public:
    enum class Statements { One, Several };

    StepScope(const std::shared_ptr<FileConnection> &connection, const QString &operation,
              Statements statements = Statements::Several, const Recordset *writer = nullptr);
    void done()
    {
        if (step_)
            step_->done();
    }

private:
    std::optional<JoinedStep> step_;
};

} // namespace cc::engine
