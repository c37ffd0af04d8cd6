#include "platform/engine/StopCheck.h"

#include "platform/engine/DbError.h"

#include <sqlite3.h>

namespace cc::engine {

namespace {

// Engine instructions between two questions to the check: a page moved or a
// row copied takes a few, so the check is asked many times a second and costs
// nothing worth measuring.
constexpr int kInstructionsPerCheck = 4000;

} // namespace

StopOnCheck::StopOnCheck(sqlite3 *db, StopCheck check)
    : db_(db), check_(std::move(check))
{
    if (check_ && db_)
        sqlite3_progress_handler(db_, kInstructionsPerCheck, &StopOnCheck::onProgress, this);
}

StopOnCheck::~StopOnCheck()
{
    if (check_ && db_)
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
}

int StopOnCheck::onProgress(void *self)
{
    auto *stop = static_cast<StopOnCheck *>(self);
    if (!stop->stopped_ && stop->check_())
        stop->stopped_ = true;
    return stop->stopped_ ? 1 : 0;
}

void StopOnCheck::stopNowIfAsked()
{
    if (!stopped_ && check_ && check_())
        stopped_ = true;
    if (stopped_)
        raise(err::Stopped);
}

void StopOnCheck::rethrowAsStopped() const
{
    if (stopped_)
        raise(err::Stopped);
    throw;
}

} // namespace cc::engine
