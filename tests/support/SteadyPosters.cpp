/*
 * Drives a set of loopback TCP clients from one polling loop, where each record a client sends
 * waits for its reply before the next one goes out. Starting sends record 0 for each client; from
 * then on the traffic feeds itself: a readable socket is drained into its client's buffer, whole
 * frames are cut from it as replies, and a confirming reply triggers the acknowledgement and the
 * next record. The foreground runs and the background thread share this loop, the client list and
 * the held replies without a lock, so only one of them may run at a time.
 */
#include "support/SteadyPosters.h"

#include "platform/text/Cp1252.h"
#include "support/TestClient.h"

#include <QDeadlineTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace cc::test {

namespace {

// Gives a connected descriptor that the caller must close, or -1 with nothing left open.
int connectedSocket(quint16 port)
{
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return -1;
    // An acknowledgement and the next record are two small writes in a row; without this option
    // the kernel could hold back the second until the first is acknowledged by the peer.
    const int on = 1;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Cuts or pads before encoding, so that with one byte per character the field is exactly `width`
// bytes: "1.2" at width 20 becomes those 3 characters and 17 spaces.
QByteArray paddedField(const QString &text, int width)
{
    return cc::text::toCp1252(text.left(width).leftJustified(width, QLatin1Char(' ')));
}

} // namespace

SteadyPosters::SteadyPosters(quint16 port, QString versionTag, QString password, int count, RecordText record,
                             QString confirmation)
    : versionTag_(std::move(versionTag))
    , password_(std::move(password))
    , record_(std::move(record))
    , confirmation_(std::move(confirmation))
{
    clients_.resize(std::size_t(count));
    // A client that could not connect keeps descriptor -1 and counts as closed, so sending skips
    // it and the poll leaves it out.
    for (Client &client : clients_) {
        client.descriptor = connectedSocket(port);
        client.closed = client.descriptor < 0;
    }
}

SteadyPosters::~SteadyPosters()
{
    // The thread must end first: it polls and reads the descriptors closed below.
    stopBackground();
    for (const Client &client : clients_) {
        if (client.descriptor >= 0)
            ::close(client.descriptor);
    }
}

bool SteadyPosters::connected() const
{
    return std::none_of(clients_.begin(), clients_.end(), [](const Client &c) { return c.descriptor < 0; });
}

void SteadyPosters::start()
{
    for (int i = 0; i < int(clients_.size()); ++i)
        sendNext(i);
}

void SteadyPosters::send(Client &client, const QString &text)
{
    if (client.closed)
        return;
    // A text of 3 characters makes a body of 20 + 20 + 3 = 43 bytes behind the 10-byte length
    // header.
    const QByteArray frame
        = TestClient::frameOf(paddedField(versionTag_, 20) + paddedField(password_, 20) + cc::text::toCp1252(text));
    qsizetype done = 0;
    while (done < frame.size()) {
        // The socket may take only part of the frame, so the loop goes on from `done`.
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test process.
        const ssize_t n
            = ::send(client.descriptor, frame.constData() + done, std::size_t(frame.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // The descriptor stays open here, so the loop still polls it; receive() closes it once
            // it has read to the end.
            client.closed = true; // the server has gone: what it sent before is still read
            return;
        }
    }
}

void SteadyPosters::sendNext(int index)
{
    Client &client = clients_[std::size_t(index)];
    if (client.closed)
        return;
    send(client, record_(index, client.sent));
    // Counted even when the send failed, so that the record shows up as unanswered: 3 sent with 2
    // replies leaves record 2.
    ++client.sent;
}

std::vector<SteadyPosters::Reply> SteadyPosters::receive(int index)
{
    Client &client = clients_[std::size_t(index)];
    char chunk[16384];
    for (;;) {
        // Reads without blocking until the socket is empty, since one slow client must not hold up
        // the others.
        const ssize_t n = ::recv(client.descriptor, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            client.input.append(chunk, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            // Closed by the server, or reset: nothing more comes.
            client.closed = true;
            ::close(client.descriptor);
            // Marks the client as gone for the poll, and keeps the destructor from closing a
            // number the system may have given out again.
            client.descriptor = -1;
        }
        break;
    }
    std::vector<Reply> replies;
    for (;;) {
        if (client.input.size() < 10)
            break;
        bool ok = false;
        const qsizetype length = client.input.left(10).trimmed().toLongLong(&ok);
        // An incomplete frame stays in the buffer until a later read completes it: a header of 43
        // needs 53 bytes in all.
        if (!ok || client.input.size() < 10 + length)
            break;
        const QString body = cc::text::fromCp1252(client.input.mid(10, length));
        client.input.remove(0, 10 + length);
        // Drops the 20-character version tag; a shorter body gives an empty text.
        const QString text = body.mid(20);
        client.replies.push_back(text);
        // A client has one record under way at a time, so the position of a reply is also the
        // number of the record it answers.
        replies.push_back(Reply{index, int(client.replies.size()) - 1, text});
    }
    return replies;
}

void SteadyPosters::answer(const Reply &reply)
{
    Client &client = clients_[std::size_t(reply.client)];
    if (!reply.text.startsWith(confirmation_))
        return; // not confirmed: this client posts nothing more
    send(client, confirmation_);
    sendNext(reply.client);
}

int SteadyPosters::confirmedCount() const
{
    // A reply counts as soon as it has been read, even while it is held and not yet acknowledged.
    int count = 0;
    for (const Client &client : clients_)
        count += int(std::count_if(client.replies.begin(), client.replies.end(),
                                   [this](const QString &reply) { return reply.startsWith(confirmation_); }));
    return count;
}

bool SteadyPosters::runUntil(const std::function<bool(const Reply &)> &stop, const WorkingProcess &server, Stop where)
{
    WorkWatch watch(server, {});
    return serve(
        stop, [&] { return watch.works(); }, where, false);
}

bool SteadyPosters::runUntilAllClosed(const WorkingProcess &server)
{
    WorkWatch watch(server, {});
    // The empty stop is never called, because serve() asks it only when it is not waiting for the
    // closes.
    return serve(
        {}, [&] { return watch.works(); }, Stop::AfterAnswering, true);
}

void SteadyPosters::runInBackground()
{
    // Reset before the thread starts, or a second background run would end at once. The earlier
    // thread must have been joined by then: assigning to a joinable std::thread terminates the
    // program.
    backgroundStops_ = false;
    background_ = std::thread([this] {
        // Short runs, so that the stop is seen soon; each ends after answering.
        while (!backgroundStops_) {
            const QDeadlineTimer run(20);
            if (!serve([this](const Reply &) { return bool(backgroundStops_); }, [&] { return !run.hasExpired(); },
                       Stop::AfterAnswering, false)
                && std::all_of(clients_.begin(), clients_.end(), [](const Client &c) { return c.descriptor < 0; }))
                return;
        }
    });
}

void SteadyPosters::stopBackground()
{
    backgroundStops_ = true;
    // Makes a second call harmless, as when the destructor follows an explicit stop.
    if (background_.joinable())
        background_.join();
}

bool SteadyPosters::serve(const std::function<bool(const Reply &)> &stop, const std::function<bool()> &goesOn,
                          Stop where, bool untilClosed)
{
    // Taken out of the member first, because a stop further down fills it anew. These replies are
    // answered without being shown to `stop` again.
    const std::vector<Reply> held = std::exchange(held_, {});
    for (const Reply &reply : held)
        answer(reply);
    // Once `goesOn` says no more, a wait for the closes still reads what has
    // come already (the server's last replies and closes).
    for (bool last = false;;) {
        // Built anew on each round, since receive() may have closed descriptors; `indexes` leads
        // from a poll entry back to its client.
        std::vector<pollfd> open;
        std::vector<int> indexes;
        for (int i = 0; i < int(clients_.size()); ++i) {
            if (clients_[std::size_t(i)].descriptor >= 0) {
                open.push_back({clients_[std::size_t(i)].descriptor, POLLIN, 0});
                indexes.push_back(i);
            }
        }
        if (open.empty())
            return untilClosed;
        if (!last && !goesOn()) {
            if (!untilClosed)
                return false;
            last = true;
        }
        const int ready = ::poll(open.data(), open.size(), last ? 0 : kLookEveryMs);
        // Nothing came in this look, or the poll was interrupted: ask `goesOn` again, unless this
        // was the last look.
        if (ready <= 0) {
            if (last)
                return false;
            continue;
        }
        for (std::size_t k = 0; k < open.size(); ++k) {
            if (open[k].revents == 0)
                continue;
            const std::vector<Reply> replies = receive(indexes[k]);
            for (std::size_t r = 0; r < replies.size(); ++r) {
                if (!untilClosed && stop(replies[r])) {
                    // Stepping past the answered reply keeps it out of `held_`. With
                    // BeforeAnswering, `r` still points at it, so the next run begins by
                    // acknowledging it. If the second of three replies stops the run, one is held
                    // after answering and two before. Other clients' unread bytes simply wait in
                    // their sockets.
                    if (where == Stop::AfterAnswering)
                        answer(replies[r++]);
                    // The replies behind it are answered by the next run.
                    held_.assign(replies.begin() + qsizetype(r), replies.end());
                    return true;
                }
                answer(replies[r]);
            }
        }
    }
}

} // namespace cc::test
