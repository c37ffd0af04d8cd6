// Long whole-file work of the engine (a file copied into a new one, free pages
// given back in place) can be stopped: the caller hands in a check, which the
// work asks between its steps and, through the engine's progress callback,
// every few thousand engine instructions inside one statement. A check that
// answers true stops the work; what was not finished is rolled back, so the
// file is as it was before the step in hand. Internal to the engine layer,
// apart from the StopCheck type.
#pragma once

#include <functional>

struct sqlite3;

namespace cc::engine {

// True: stop now. An empty check never stops.
using StopCheck = std::function<bool()>;

// While it lives, a statement on `db` whose check answers true ends with the
// engine's interruption; stopped() then tells the caller why the statement
// failed. stopNowIfAsked() asks the check between steps and raises
// err::Stopped when it answers true. Without a `db` the check is asked only
// between steps (work whose steps are short).
class StopOnCheck {
public:
    StopOnCheck(sqlite3 *db, StopCheck check);
    ~StopOnCheck();
    StopOnCheck(const StopOnCheck &) = delete;
    StopOnCheck &operator=(const StopOnCheck &) = delete;

    bool stopped() const { return stopped_; }
    void stopNowIfAsked();
    // Raises err::Stopped when the check stopped the statement that failed,
    // else rethrows the statement's own failure (call from a catch block).
    [[noreturn]] void rethrowAsStopped() const;

private:
    static int onProgress(void *self);

    sqlite3 *db_;
    StopCheck check_;
    bool stopped_ = false;
};

} // namespace cc::engine
