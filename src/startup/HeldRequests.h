// The requests held at the closed gate of the services (RequestGate.h), in
// the order they came, and how they go on: when the gate opens, when their
// hold limit is up (to be refused) or when the gate is dismissed.
//
// Thousands of requests pile up behind a close-all that takes seconds. Each
// one that goes on runs its handler until its first wait (a database read, a
// listing's first page); all of them at once would keep the loop from its
// sockets, timers and the termination signal for seconds, every other client
// and the program's end waiting behind them. So they go on in turns: each
// turn of the loop lets go those that fit in one slice, in the order they
// came, and the rest wait for the next turn. Once the gate is dismissed (its
// services go, at the program's end) every one goes at once: each ends
// without being served.
//
// A held request's coroutine is resumed from here once, through a call
// posted to the loop (which the program's end delivers too), never inside
// the call that let it go. Its frame stays its own: it holds the gate, and
// with it this line, while it waits.
#pragma once

#include <QDeadlineTimer>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <deque>
#include <memory>

namespace cc::startup {

class HeldRequests : public std::enable_shared_from_this<HeldRequests> {
public:
    enum class Outcome {
        GoesOn,      // the gate opened
        HeldTooLong, // the hold limit is up: the request is refused
        Dismissed,   // the gate's services go: the request ends unserved
    };

    // `slice`: how long one turn of the loop lets held requests go on.
    static std::shared_ptr<HeldRequests> create(std::chrono::milliseconds slice);
    HeldRequests(const HeldRequests &) = delete;
    HeldRequests &operator=(const HeldRequests &) = delete;

    struct Entry;
    // co_await hold(until): the request waits until it is let go; a limit
    // already up answers HeldTooLong at once.
    struct Wait {
        HeldRequests &line;
        std::shared_ptr<Entry> entry;
        bool await_ready() const;
        void await_suspend(std::coroutine_handle<> handle);
        Outcome await_resume() const;
    };
    Wait hold(QDeadlineTimer until);

    // The gate opened: every request held goes on, in turns.
    void open();
    // The gate's services go: every request held, or let go and not yet
    // resumed, is resumed at the next turn of the loop, all of them.
    void dismiss();

private:
    explicit HeldRequests(std::chrono::milliseconds slice);
    void add(const std::shared_ptr<Entry> &entry);
    void letGo(Outcome outcome);
    void onHoldLimit();
    void armHoldTimer();
    void askTurn();
    void takeTurn();

    std::chrono::milliseconds slice_;
    // Waiting for the gate, in the order of their hold limits (the order they
    // came, but for one held again after the gate closed once more).
    std::deque<std::shared_ptr<Entry>> held_;
    // Let go with their outcome, waiting to be resumed, in order.
    std::deque<std::shared_ptr<Entry>> goingOn_;
    QTimer holdTimer_; // at the first hold limit of held_
    // A call posted to the loop takes the next turn: asked for whenever
    // goingOn_ holds a request.
    bool turnAsked_ = false;
    bool dismissed_ = false;
};

} // namespace cc::startup
