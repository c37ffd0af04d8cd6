// How long the tests give a server to start, listen, show a window or end.
//
// A build with the sanitizers (CC_SANITIZE) runs every instrumented line
// several times slower, and a server built so checks the whole heap for leaks
// as it ends; on a machine busy with other work it then needs many seconds to
// listen or to end, and a listing over many rows takes it seconds longer to
// send its next message. The fixtures pass each such wait through
// `serverWait`, which scales it there and leaves it as written elsewhere. Waits that a test
// uses to show that something does not happen, and pauses, are not scaled.
#pragma once

namespace cc::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizersOn = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
inline constexpr bool kSanitizersOn = true;
#else
inline constexpr bool kSanitizersOn = false;
#endif
#else
inline constexpr bool kSanitizersOn = false;
#endif

// How many times longer a sanitizer-built server may take.
inline constexpr int kSanitizerSlowdown = kSanitizersOn ? 4 : 1;

// The milliseconds a plain build is given, scaled for this build.
constexpr int serverWait(int ms)
{
    return ms * kSanitizerSlowdown;
}

// How long a test waits for what the code does of its own once a time has
// passed (a resend when a watchdog falls due, a close when a silent peer is
// given up, a timer that fires): the wait ends as it happens, and a thread
// starved of the processor for a while on a busy machine does it late.
inline constexpr int kTimedEventWithinMs = serverWait(30000);

// The [Net] GiveUpSeconds a test gives its server, scaled: how long a reply
// waits for its acknowledgement before its connection is given up, and a
// close-all for the requests that run. A test sets it short, so that a
// client gone quiet does not hold the server for a minute; but the test's own
// steps between a reply and its acknowledgement take longer in a sanitizer
// build too, and a give-up in the middle of them fails the test.
constexpr int giveUpSeconds(int seconds)
{
    return serverWait(seconds * 1000) / 1000;
}

} // namespace cc::test
