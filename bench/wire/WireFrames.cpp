/*
 * Builds and parses length-prefixed frames and carries them over a non-blocking loopback socket,
 * on which poll() does the waiting. Replies are gathered in a buffer that outlives the single
 * call, so a frame split over several reads, or several frames in one read, still come out one at
 * a time. A connect must have succeeded before anything is sent or read, and closing drops
 * whatever is still buffered.
 */
#include "wire/WireFrames.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <algorithm>

namespace cc::bench {

// Ten characters: a space, then at most nine digits, filled up with spaces; 61 gives a space, "61"
// and seven spaces.
std::string lengthHeader(std::size_t n)
{
    std::string header(10, ' ');
    const std::string digits = std::to_string(n);
    header.replace(1, std::min<std::size_t>(digits.size(), 9), digits, 0, 9);
    return header;
}

std::string requestFrame(const std::string &text, const std::string &password)
{
    std::string field = password;
    field.resize(20, ' ');
    // The announced length counts the tag and the password field (20 each) but not the header: a
    // text of 21 characters announces 61 and takes 71 bytes in all.
    return lengthHeader(40 + text.size()) + kTag + field + text;
}

std::string replyFrame(const std::string &text)
{
    return lengthHeader(20 + text.size()) + kTag + text;
}

namespace {

// Longer text is cut and shorter text padded, so that each field behind it keeps its fixed offset.
std::string paddedField(const std::string &text, std::size_t width)
{
    std::string field = text.substr(0, width);
    field.resize(width, ' ');
    return field;
}

} // namespace

std::string addUser(const std::string &id)
{
    return "@@AddUserID@@" + paddedField(id, 20) + paddedField("Bench clerk", 50) + paddedField("pw", 20)
        + std::string(20, ' ') + paddedField("hint", 50) + paddedField("answer", 20) + paddedField("N", 20)
        + paddedField("0", 20);
}

// Reads at most ten characters, so the header needs no terminating null; the digits end at the
// first other character.
long readLength(const char *header)
{
    int i = 0;
    while (i < 10 && header[i] == ' ')
        ++i;
    if (i == 10 || header[i] < '0' || header[i] > '9')
        return -1;
    long n = 0;
    while (i < 10 && header[i] >= '0' && header[i] <= '9')
        n = n * 10 + (header[i++] - '0');
    return n;
}

std::int64_t nowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

WireClient::~WireClient()
{
    close();
}

bool WireClient::connect(std::uint16_t port, int timeoutMs)
{
    close();
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0)
        return false;
    int one = 1;
    // Without this, small frames could wait for an earlier acknowledgement and lengthen the
    // measured times.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    fcntl(fd_, F_SETFL, O_NONBLOCK);
    if (::connect(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 && errno != EINPROGRESS)
        return false;
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, timeoutMs) != 1)
        return false;
    // The socket also turns writable when the connect fails, so only SO_ERROR tells the two apart.
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length);
    return error == 0;
}

bool WireClient::sendAll(const std::string &bytes, int timeoutMs)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // Writing to a closed connection then returns an error instead of raising SIGPIPE, which
        // would end the benchmark.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        pollfd p{fd_, POLLOUT, 0};
        // The time-out applies to each wait for room, not to the whole send.
        if (poll(&p, 1, timeoutMs) != 1)
            return false;
    }
    return true;
}

bool WireClient::fill(std::size_t bytes, int timeoutMs)
{
    // One deadline covers the whole call, however many pieces arrive. Bytes received before a
    // time-out stay buffered for the next call.
    const std::int64_t end = nowMicros() + std::int64_t(timeoutMs) * 1000;
    char chunk[16384];
    while (buffer_.size() < bytes) {
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n > 0) {
            buffer_.append(chunk, std::size_t(n));
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            peerClosed_ = true;
            return false;
        }
        const std::int64_t left = (end - nowMicros()) / 1000;
        pollfd p{fd_, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, int(left)) != 1)
            return false;
    }
    return true;
}

std::optional<std::string> WireClient::readReply(int timeoutMs)
{
    if (!fill(10, timeoutMs))
        return std::nullopt;
    const long length = readLength(buffer_.data());
    if (length < 0 || !fill(10 + std::size_t(length), timeoutMs))
        return std::nullopt;
    // Skips the header and the tag: a length of 26 takes 6 characters from offset 30. A frame
    // shorter than the tag gives an empty text.
    std::string text = buffer_.substr(10 + std::min<std::size_t>(20, std::size_t(length)),
                                      std::size_t(length) - std::min<std::size_t>(20, std::size_t(length)));
    buffer_.erase(0, 10 + std::size_t(length));
    return text;
}

void WireClient::reset()
{
    if (fd_ < 0)
        return;
    // Lingering for zero seconds makes the close drop unsent data and send a reset.
    linger hard{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close();
}

void WireClient::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    peerClosed_ = false;
}

} // namespace cc::bench
