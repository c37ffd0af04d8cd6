// The reply of a request that writes. Its writes run as one write step (begun,
// written and ended with no wait in between: compute and wait first, then
// write), and the reply is chosen only once the step's commit has settled:
// `done` when the writes are stored, else the failure reply that `failed` makes
// of the reason, when the writes could not be made or their commit failed. No
// reply that confirms a write is chosen before the write is stored.
//
//     const QString reply = co_await db::replyAfterWrites(
//         u"DeleteUserID"_s, [&] { deleteUserAccount(*database, userId); },
//         {kUserDeleted.toString(), [](const QString &) { return kUserNotDeleted.toString(); }});
//     co_await net::standardReplyLoop(connection, reply);
//
// A request that hands several rows on, one write step each, need not wait
// for a commit after every row: it keeps each row's WrittenStep and awaits a
// run of them together, so that the rows written one after the other in one
// turn of the event loop share that turn's commit.
#pragma once

#include "platform/engine/WriteStep.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace cc::db {

struct WriteReplies {
    QString done;
    std::function<QString(const QString &reason)> failed;
};

[[nodiscard]] QCoro::Task<QString> replyAfterWrites(QString stepName, std::function<void()> writes,
                                                   WriteReplies replies);

// A step written and ended whose commit is still to come: the reply it gives
// once stored (nothing: refused or failed, nothing written) and the ticket of
// its commit.
struct WrittenStep {
    std::optional<QString> reply;
    engine::CommitTicket stored;
};

// The reply once the step's commit has settled; nothing when the step or its
// commit failed.
[[nodiscard]] QCoro::Task<std::optional<QString>> replyOnceStored(WrittenStep written);

} // namespace cc::db
