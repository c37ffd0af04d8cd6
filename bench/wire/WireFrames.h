// Frames and a blocking client over plain sockets for the wire benchmarks: the
// clients must cost the same against the server and against the echo baseline, and
// as little as possible, so they use neither Qt nor the server's own code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cc::bench {

inline const std::string kTag = "ZCC1.1.614          ";   // 20 characters
inline const std::string kLinkPassword = "demolink";

std::string lengthHeader(std::size_t n);
// Length header | tag | password (20) | text.
std::string requestFrame(const std::string &text, const std::string &password = kLinkPassword);
// Length header | tag | text.
std::string replyFrame(const std::string &text);
// "@@AddUserID@@" of a clerk's account with every field filled.
std::string addUser(const std::string &id);
// The length a header announces; -1 when it is no number.
long readLength(const char *header);

// Microseconds of a monotonic clock.
std::int64_t nowMicros();

class WireClient {
public:
    WireClient() = default;
    ~WireClient();
    WireClient(const WireClient &) = delete;
    WireClient &operator=(const WireClient &) = delete;

    bool connect(std::uint16_t port, int timeoutMs = 5000);
    bool sendAll(const std::string &bytes, int timeoutMs = 5000);
    // The next frame's text behind the tag; nothing on time-out or close.
    std::optional<std::string> readReply(int timeoutMs = 5000);
    // Ends the connection with a reset (no orderly close).
    void reset();
    void close();
    int fd() const { return fd_; }
    // True once a read found the connection closed or failed (a read that
    // timed out leaves it false).
    bool peerClosed() const { return peerClosed_; }

private:
    bool fill(std::size_t bytes, int timeoutMs);
    int fd_ = -1;
    std::string buffer_;
    bool peerClosed_ = false;
};

} // namespace cc::bench
