// Writes committed apart from the group of the turn: the writes to a file
// that one piece of work alone fills (a new file it builds), stored by a
// commit of that file alone. A failed commit of the file (its disk full, its
// folder gone) then fails that work and no other request's writes, and the
// file never takes part in a commit of several files, so a kill leaves beside
// it at most its own journal.
//
// The writes of the turn so far, on the other files, are committed first (the
// requests that wait for them get their replies now); then `writes` runs as
// one write step and its file is committed at once. `writes` writes to that
// one file only.
#pragma once

#include "platform/engine/WriteStep.h"

#include <QString>

#include <functional>
#include <optional>

namespace cc::engine {

// The settled ticket of the step (stored, or failed with its writes undone);
// nothing, with nothing written, when the group could not be emptied first
// (the requests its commits resumed wrote again each time): the caller tries
// again after a turn of the loop. Throws the DbError of a failed write (the
// step's writes undone) and err::WriteStepOpen inside an open step.
std::optional<CommitTicket> writeStepApart(const QString &name, const std::function<void()> &writes);

} // namespace cc::engine
