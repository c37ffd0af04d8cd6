/*
 * Runs a request's writes in one engine write step and picks the reply from the outcome of its
 * commit, for a step made here or for one ended earlier by the caller.
 */
#include "db/WriteRequest.h"

#include "platform/engine/WriteStep.h"

#include <exception>
#include <optional>

namespace cc::db {

namespace {

QString reasonOf(const std::exception &error)
{
    return QString::fromLocal8Bit(error.what());
}

} // namespace

QCoro::Task<QString> replyAfterWrites(QString stepName, std::function<void()> writes, WriteReplies replies)
{
    std::optional<QString> failure;
    engine::CommitTicket stored;
    try {
        engine::WriteStep step(stepName);
        writes();
        stored = step.end();
    } catch (const std::exception &error) {
        failure = reasonOf(error); // a step not ended undoes its writes
    }
    // The step object went out of scope with the block above, so no step is held open while the
    // coroutine waits.
    if (!failure) {
        try {
            co_await stored;
        } catch (const std::exception &error) {
            failure = reasonOf(error);
        }
    }
    // Without a `failed` function the reply is an empty string.
    if (failure)
        co_return replies.failed ? replies.failed(*failure) : QString();
    co_return replies.done;
}

QCoro::Task<std::optional<QString>> replyOnceStored(WrittenStep written)
{
    if (!written.reply)
        co_return std::nullopt;
    try {
        co_await written.stored;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
    co_return written.reply;
}

} // namespace cc::db
