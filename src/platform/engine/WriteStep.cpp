#include "platform/engine/WriteStep.h"

#include "platform/engine/FileConnection.h"
#include "platform/engine/DbError.h"
#include "platform/engine/GroupCommit.h"
#include "platform/os/PostedTurn.h"
#include "platform/os/TurnTaking.h"

#include <algorithm>

namespace cc::engine {

namespace {

// The open step of the thread (the program has one thread).
WriteStep *&openStep()
{
    thread_local WriteStep *step = nullptr;
    return step;
}

} // namespace

bool CommitTicket::settled() const
{
    return !state_ || state_->settled;
}

bool CommitTicket::stored() const
{
    return !state_ || (state_->settled && state_->stored);
}

QString CommitTicket::failure() const
{
    return state_ && state_->settled && !state_->stored ? state_->failure : QString();
}

void CommitTicket::await_suspend(std::coroutine_handle<> waiting) const
{
    state_->waiting.push_back(waiting);
}

void CommitTicket::await_resume() const
{
    if (state_ && !state_->stored)
        raise(err::CommitFailed, state_->failure);
}

WriteStep::WriteStep(QString name) : name_(std::move(name))
{
    // Work that waited (for a peer, a box, a link, a turn) and is woken by the
    // program's end writes nothing: what it would write was decided by waits
    // the end cut short, and the end's last commit would store it.
    if (os::programEnding())
        raise(err::ProgramEnds, name_);
    if (WriteStep *other = openStep())
        raise(err::WriteStepOpen, other->name(), name_);
    openStep() = this;
    frames_.push_back({name_, {}});
    began_.start();
}

void refuseWritesAroundStepsOnceEnding(const QString &operation)
{
    if (os::programEnding())
        raise(err::ProgramEnds, operation);
}

WriteStep::~WriteStep()
{
    if (open_)
        rollback();
}

WriteStep *WriteStep::current()
{
    return openStep();
}

void WriteStep::enlist(const std::shared_ptr<FileConnection> &connection)
{
    // The engine below ends a file's whole transaction on its own after some
    // failures (disk full, I/O error), and the step's savepoints with it. A
    // write after that would run in a transaction of its own and be stored
    // alone, so the step is lost: it fails this write and every later one, on
    // any file, and stores nothing. (The step itself holds every file it wrote.)
    if (connection->groupLost())
        lost_ = true;
    if (noteLost(frames_.front()))
        raiseLost();
    // Outermost first, so the savepoints on the connection nest like the parts.
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        Frame &frame = frames_[i];
        const bool held = std::any_of(frame.enlisted.begin(), frame.enlisted.end(),
                                      [&](const Enlisted &e) { return e.connection == connection; });
        if (held)
            continue;
        if (i == 0)
            GroupCommit::join(connection);
        frame.enlisted.push_back({connection, connection->beginSavepoint()});
    }
}

void WriteStep::raiseLost() const
{
    raise(err::CommitFailed, QStringLiteral("Write step '%1' lost its transaction.").arg(name_));
}

bool WriteStep::noteLost(const Frame &frame)
{
    lost_ = lost_ || std::any_of(frame.enlisted.begin(), frame.enlisted.end(), [](const Enlisted &e) {
                return e.connection->groupLost() || !e.connection->inGroup();
            });
    return lost_;
}

void WriteStep::undo(Frame &frame) noexcept
{
    for (auto it = frame.enlisted.rbegin(); it != frame.enlisted.rend(); ++it) {
        FileConnection &connection = *it->connection;
        if (connection.groupLost()) {
            // The engine ended the whole transaction: the turn's writes are
            // gone, and are given up as the step closes.
            lost_ = true;
            continue;
        }
        try {
            connection.rollbackSavepoint(it->level);
        } catch (const DbError &) {
            // ended with its group already
        }
    }
    frame.enlisted.clear();
}

void WriteStep::close()
{
    frames_.clear();
    open_ = false;
    openStep() = nullptr;
    GroupCommit::addStepTime(std::chrono::nanoseconds(began_.nsecsElapsed()));
    // Given up once the step is closed: the requests whose tickets fail may
    // go on at once, and begin steps of their own.
    if (lost_)
        GroupCommit::abandon(QStringLiteral("write step '%1' lost its transaction").arg(name_));
}

CommitTicket WriteStep::end()
{
    if (!open_ || frames_.size() != 1)
        raise(err::NoTransaction);
    std::vector<Enlisted> &enlisted = frames_.front().enlisted;
    if (noteLost(frames_.front())) {
        rollback();
        raiseLost();
    }
    if (!enlisted.empty())
        os::writeStepTestPause();
    try {
        for (auto it = enlisted.rbegin(); it != enlisted.rend(); ++it)
            it->connection->commitSavepoint(it->level);
    } catch (const DbError &) {
        rollback();
        throw;
    }
    const bool wrote = !enlisted.empty();
    close();
    return wrote ? CommitTicket(GroupCommit::currentState()) : CommitTicket();
}

void WriteStep::rollback()
{
    if (!open_)
        return;
    while (frames_.size() > 1)
        rollbackPart();
    undo(frames_.front());
    close();
}

void WriteStep::beginPart(const QString &name)
{
    frames_.push_back({name, {}});
}

void WriteStep::endPart()
{
    Frame &part = frames_.back();
    if (noteLost(part)) {
        rollbackPart();
        raiseLost();
    }
    try {
        for (auto it = part.enlisted.rbegin(); it != part.enlisted.rend(); ++it)
            it->connection->commitSavepoint(it->level);
    } catch (const DbError &) {
        rollbackPart();
        throw;
    }
    frames_.pop_back();
}

void WriteStep::rollbackPart() noexcept
{
    undo(frames_.back());
    frames_.pop_back();
}

JoinedStep::JoinedStep(QString name)
{
    if (WriteStep *open = WriteStep::current()) {
        outer_ = open;
        outer_->beginPart(name);
    } else {
        own_ = std::make_unique<WriteStep>(std::move(name));
    }
}

JoinedStep::~JoinedStep()
{
    if (!done_ && outer_)
        outer_->rollbackPart();
    // a step of its own not done rolls back in its destructor
}

CommitTicket JoinedStep::done()
{
    done_ = true;
    if (outer_) {
        outer_->endPart();
        return {};
    }
    return own_->end();
}

StepScope::StepScope(const std::shared_ptr<FileConnection> &connection, const QString &operation,
                     Statements statements, const Recordset *writer)
{
    connection->readUnreadKeysets(writer);
    if (statements == Statements::Several || !WriteStep::current())
        step_.emplace(operation);
    WriteStep::current()->enlist(connection);
}

} // namespace cc::engine
