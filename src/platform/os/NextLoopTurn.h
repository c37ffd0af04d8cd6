// A call at the next turn of the thread's event loop, asked for at most once
// at a time: the lines of work that take turns (the long requests, the
// postings waiting to write) each serve their next slice from one.
//
// It is a call posted to the loop. The loop delivers the calls posted before
// it began delivering and leaves those posted meanwhile for its next turn,
// after it has looked at the sockets; so a line that asks again from its own
// call lets the other clients in between. (A timer of no interval would not
// do: the loop fires every timer due in one go.)
#pragma once

namespace cc::os {

class NextLoopTurn {
public:
    explicit NextLoopTurn(void (*call)()) : call_(call) { }

    // True when the thread has an event loop to post to.
    static bool available();

    // Posts the call, unless it is posted already.
    void request();
    // To be called first by the call itself: a request from then on posts again.
    void began() { posted_ = false; }

private:
    void (*call_)();
    bool posted_ = false;
};

} // namespace cc::os
