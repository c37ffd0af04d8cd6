// The program's end, once its event loop has ended (the exit, a signal), in
// the order that keeps every stored write answered and leaves nothing
// suspended:
//
// 1. The end begins (os::beginProgramEnd, where a signal that ended the loop
//    has not begun it already: os::programEnding(); a work that yields sees
//    it, no box or dialog is shown any more, a box asked answers as its Esc
//    key, and no write step begins: engine/WriteStep.h); postings still
//    waiting for their turn to write are given none: they write nothing, and
//    their clients send them again to the next start. From here on the work
//    that the end wakes (a look-up whose link it closes, a box it answers, a
//    commit it makes) writes nothing: only the steps ended before the end
//    began are stored, by the commits below. The end itself writes through no
//    step.
// 2. The writes of the loop's last turn are committed while every connection
//    is still open: the requests that waited for that commit send their
//    replies now, so that what is stored has been confirmed.
// 3. From here on a connection that closes leaves its peer what was sent to
//    it (net/LingeringClose.h).
// 4. The windows and their services go (`closeWindows`; on screen the main
//    window's work stops going on first, then the boxes still up close as
//    when the operator closes them, and the work waiting for each takes that
//    answer at once and ends, before the windows are deleted), then the master
//    calendar service of a computer that is its own info-center, and every
//    link to a peer closes: each close wakes what waited on that connection
//    or link. The long works waiting for their turn (os::TurnTaking) are
//    resumed and told to stop.
// 5. A back-up's step in flight on its worker ends.
// 6. The calls posted meanwhile run, in a few rounds: each request or window's
//    work woken by a close sees it and ends, letting its connection go; then
//    the connections given back are deleted.
// 7. The peers get a few tenths of a second to read their last replies and
//    close; the rest are closed as they stand.
// 8. The last commit (which finds nothing written since step 2), and every
//    file is closed.
#pragma once

#include <functional>

namespace cc::startup {

void runProgramEnd(const std::function<void()> &closeWindows);

} // namespace cc::startup
