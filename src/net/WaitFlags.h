// The wait flags of a connection and the values that move them, and the watchdog
// intervals the senders use. A sender sets its flag to Waiting, sends one message and
// waits until an event moves the flag: the send completing, the client's
// acknowledgement text, the watchdog, or the connection ending.
#pragma once

#include <array>
#include <chrono>

namespace cc::net {

enum class WaitFlag {
    Send,       // every family: send complete, handler verdicts
    Record,     // record acknowledgements (man-power, user lists, record cards, ...)
    Customer,   // client-module customer-list acknowledgements
    List,       // client-module code-table, price-list and geography acknowledgements
    AllAtOnce,  // client-module all-sub-routes-at-once completion
    Data,       // transaction replies the client confirms
    History,    // transaction price-history, approval, pending-order and total senders
};

inline constexpr std::size_t kWaitFlagCount = 7;

using WaitFlagValues = std::array<int, kWaitFlagCount>;

inline constexpr std::size_t flagIndex(WaitFlag flag) { return static_cast<std::size_t>(flag); }

// Values a wait flag takes. Acknowledgement texts may leave other numbers (the
// man-power level acknowledgements leave 1 to 3, a pending-order acknowledgement the
// number the client sends).
namespace FlagValue {
inline constexpr int Waiting = 0;       // set by the sender before it sends
inline constexpr int Done = 1;          // send complete, acknowledged, or handler done
inline constexpr int Closed = 5;        // connection closed, failed or given up; or a stop text
inline constexpr int DataTimedOut = 7;  // watchdog fired on the data acknowledgement flag
inline constexpr int TimedOut = 10;     // watchdog fired: send the same text again
inline constexpr int Refused = 100;     // handler verdict: refused
inline constexpr int VanTaken = 666;    // handler verdict: refused, the canvass van is taken
} // namespace FlagValue

// Watchdog intervals of the senders; each sender states its own.
namespace Watchdog {
using std::chrono::milliseconds;
inline constexpr milliseconds None{0};          // single send: no watchdog, no resend
inline constexpr milliseconds Reply{701};       // the usual reply interval
inline constexpr milliseconds Find{1701};       // customer finds
inline constexpr milliseconds LongRow{2701};    // record-card rows, whole sub-route lists
inline constexpr milliseconds ListRecord{3500}; // records of a list
inline constexpr milliseconds Report{3701};     // long records and report rows
inline constexpr milliseconds History{6000};    // history and pending-order rows
} // namespace Watchdog

} // namespace cc::net
