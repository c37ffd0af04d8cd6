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
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace cc::db {

struct WriteReplies {
    QString done;
    std::function<QString(const QString &reason)> failed;
};

[[nodiscard]] QCoro::Task<QString> replyAfterWrites(QString stepName, std::function<void()> writes,
                                                   WriteReplies replies);

} // namespace cc::db
