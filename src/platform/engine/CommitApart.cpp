#include "platform/engine/CommitApart.h"

#include "platform/engine/GroupCommit.h"

namespace cc::engine {

namespace {

// Commits of the group tried before the step: each resumes the requests that
// waited for it, and one of them may write again at once.
constexpr int kEmptyingCommits = 4;

// Commits the group until nothing is left uncommitted; false when writes
// came back every time.
bool emptyGroup()
{
    int commits = 0;
    return GroupCommit::commitWhilePending([&commits] { return commits++ < kEmptyingCommits; });
}

} // namespace

std::optional<CommitTicket> writeStepApart(const QString &name, const std::function<void()> &writes)
{
    if (!emptyGroup())
        return std::nullopt;
    CommitTicket ticket = writeStep(name, writes);
    // Nothing but the step runs between the two commits (no wait, one
    // thread): the group holds the step's file alone.
    GroupCommit::commitNow();
    return ticket;
}

} // namespace cc::engine
