// The times of a sanitizer build: what a test claims of a time (an end within
// a bound), the waits for a server in the test's own process, and the
// settings that give a server time ([Net] GiveUpSeconds).
//
// A build with the sanitizers (CC_SANITIZE) runs every instrumented line
// several times slower, and a server built so checks the whole heap for leaks
// as it ends. A test waits for a server process of its own as long as that
// process works (WhileItWorks.h), never for a time; what is left of times
// goes through `serverWait`, which scales it there and leaves it as written
// elsewhere. Waits that a test uses to show that something does not happen,
// and pauses, are not scaled.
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

// How long a test waits for what a server in its own process does of its own
// once a time has passed (a resend when a watchdog falls due, a close when a
// silent peer is given up, a timer that fires): the wait ends as it happens,
// and a thread starved of the processor for a while on a busy machine does it
// late.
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
