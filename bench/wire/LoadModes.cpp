/*
 * Puts a server on a loopback port under several kinds of load and returns what was measured as
 * named figures. Most loads drive a WireClient on a thread; the simultaneous connects use raw
 * non-blocking sockets in one epoll loop, so that many can be under way at once. Times are taken
 * in microseconds and become milliseconds or seconds in the figures. Memory and CPU time come from
 * callbacks of the caller, and a latency or memory figure of -1 means there was nothing to read.
 */
#include "wire/LoadModes.h"

#include "wire/WireFrames.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <arpa/inet.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

namespace cc::bench {

namespace {

double percentileMs(std::vector<std::int64_t> micros, double p)
{
    if (micros.empty())
        return -1;
    std::sort(micros.begin(), micros.end());
    const auto index = static_cast<std::size_t>(p * double(micros.size() - 1) + 0.5);
    return double(micros[index]) / 1000.0;
}

// A missing reply, or one shorter than the expected start, counts as a mismatch.
bool startsWith(const std::optional<std::string> &reply, const std::string &start)
{
    return reply && reply->compare(0, start.size(), start) == 0;
}

// A negative reading stays exactly -1 instead of being scaled into a small fraction.
double mb(long kb)
{
    return kb < 0 ? -1 : double(kb) / 1024.0;
}

} // namespace

// Each client first makes one round trip that is not measured, so that connecting stays out of the
// figures, then spins until all are released together. Each thread writes to its own vector, which
// needs no lock; they are merged after the joins.
Figures roundTrips(const Target &target, int clients, double seconds, long long (*cpuMicros)(const void *),
                   const void *context)
{
    std::vector<std::vector<std::int64_t>> latencies(static_cast<std::size_t>(clients));
    std::atomic<int> ready{0}, wrong{0};
    std::atomic<bool> go{false};
    std::atomic<std::int64_t> end{0};
    const std::string frame = requestFrame(target.request);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            WireClient client;
            const bool up = client.connect(target.port) && client.sendAll(frame)
                            && startsWith(client.readReply(), target.replyStart);
            // Counted for a failed client too, or the wait for all clients would never end.
            ++ready;
            if (!up) {
                ++wrong;
                return;
            }
            while (!go)
                std::this_thread::yield();
            auto &mine = latencies[std::size_t(c)];
            for (;;) {
                const std::int64_t start = nowMicros();
                // The end time is stored before the release, so a thread that has seen the release
                // also sees it. A round trip begun before the end is finished and counted, which
                // is why the elapsed time is taken after the joins.
                if (start >= end)
                    break;
                // The client stops at its first wrong reply, so it adds at most one to the count
                // and makes no more load.
                if (!client.sendAll(frame) || !startsWith(client.readReply(), target.replyStart)) {
                    ++wrong;
                    return;
                }
                mine.push_back(nowMicros() - start);
            }
        });
    }
    while (ready < clients)
        std::this_thread::yield();
    // Read after the first round trips, so the CPU time of connecting is not charged to the
    // measured ones.
    const long long cpuBefore = cpuMicros ? cpuMicros(context) : 0;
    const std::int64_t start = nowMicros();
    end = start + std::int64_t(seconds * 1e6);
    go = true;
    for (std::thread &t : threads)
        t.join();
    const double elapsed = double(nowMicros() - start) / 1e6;
    const long long cpuUsed = cpuMicros ? cpuMicros(context) - cpuBefore : 0;
    std::vector<std::int64_t> all;
    for (const auto &l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    Figures figures{{"round trips/s", double(all.size()) / elapsed},
                    {"latency p50 ms", percentileMs(all, 0.5)},
                    {"latency p99 ms", percentileMs(all, 0.99)},
                    {"wrong replies", double(wrong)}};
    // For example 500000 us of CPU over 10000 round trips is 50 us each; with no round trips the
    // figure is left out.
    if (cpuMicros && !all.empty())
        figures["server CPU us per round trip"] = double(cpuUsed) / double(all.size());
    return figures;
}

// A non-blocking connect returns at once, so one loop starts them all and the epoll loop finishes
// them. Each socket becomes writable, sends its request, collects input until one whole frame is
// there, and is closed. Each time runs from just before that socket's own connect.
Figures simultaneousConnects(const Target &target, int count)
{
    struct Pending {
        int fd = -1;
        std::int64_t start = 0;
        bool sent = false;
        std::string in;
    };
    const std::string frame = requestFrame(target.request);
    const int epoll = epoll_create1(0);
    std::vector<Pending> clients(static_cast<std::size_t>(count));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(target.port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < count; ++i) {
        Pending &p = clients[std::size_t(i)];
        p.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (p.fd < 0)
            continue;
        int one = 1;
        setsockopt(p.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        p.start = nowMicros();
        ::connect(p.fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        epoll_event event{};
        event.events = EPOLLOUT | EPOLLIN;
        // The event carries the index, not the descriptor, so it leads straight to the client's
        // entry.
        event.data.u32 = std::uint32_t(i);
        epoll_ctl(epoll, EPOLL_CTL_ADD, p.fd, &event);
    }
    std::vector<std::int64_t> latencies;
    int open = count;
    const std::int64_t deadline = nowMicros() + 20'000'000;
    epoll_event events[256];
    char chunk[4096];
    while (open > 0 && nowMicros() < deadline) {
        const int ready = epoll_wait(epoll, events, 256, 100);
        for (int e = 0; e < ready; ++e) {
            Pending &p = clients[events[e].data.u32];
            // The client may have been closed already.
            if (p.fd < 0)
                continue;
            bool done = false;
            if (!p.sent && (events[e].events & EPOLLOUT)) {
                p.sent = ::send(p.fd, frame.data(), frame.size(), MSG_NOSIGNAL) == ssize_t(frame.size());
                // From here only input is watched: a connected socket is nearly always writable
                // and would end each wait at once.
                epoll_event event{};
                event.events = EPOLLIN;
                event.data.u32 = events[e].data.u32;
                epoll_ctl(epoll, EPOLL_CTL_MOD, p.fd, &event);
                // A request that did not go out whole gets no second try; the client ends
                // unanswered.
                done = !p.sent;
            }
            if (events[e].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
                const ssize_t n = ::recv(p.fd, chunk, sizeof chunk, 0);
                if (n > 0)
                    p.in.append(chunk, std::size_t(n));
                else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                    done = true;
                // The reply may come in pieces: with a length of 20 it is complete at 30 bytes,
                // and its text is not checked.
                if (p.in.size() >= 10) {
                    const long length = readLength(p.in.data());
                    if (length >= 0 && p.in.size() >= 10 + std::size_t(length)) {
                        latencies.push_back(nowMicros() - p.start);
                        done = true;
                    }
                }
            }
            if (done) {
                ::close(p.fd);
                p.fd = -1;
                --open;
            }
        }
    }
    // Clients still open at the 20 s deadline are closed here and are missing from the answered
    // count.
    for (Pending &p : clients) {
        if (p.fd >= 0)
            ::close(p.fd);
    }
    ::close(epoll);
    return {{"answered", double(latencies.size())},
            {"connect+reply p50 ms", percentileMs(latencies, 0.5)},
            {"connect+reply p99 ms", percentileMs(latencies, 0.99)},
            {"connect+reply max ms", percentileMs(latencies, 1.0)}};
}

namespace {

// A client making a round trip every few ms; the longest wait of each phase.
struct Prober {
    // The thread starts in the body, when every member it uses is initialised.
    explicit Prober(const Target &probe) : target(probe)
    {
        thread = std::thread([this] { run(); });
    }
    ~Prober()
    {
        // The join waits for the round trip under way, so destruction can take as long as that
        // reply does.
        stop = true;
        thread.join();
    }
    void run()
    {
        WireClient client;
        if (!client.connect(target.port)) {
            failed = true;
            return;
        }
        const std::string frame = requestFrame(target.request);
        while (!stop) {
            const std::int64_t start = nowMicros();
            if (!client.sendAll(frame, 120000) || !startsWith(client.readReply(120000), target.replyStart)) {
                failed = true;
                return;
            }
            const std::int64_t waited = nowMicros() - start;
            // Raises the maximum of the phase the wait ended in, so a wait begun in the flood can
            // count for the reset. A failed exchange loads the current value into seen, and the
            // loop ends once that is no smaller.
            std::int64_t seen = longest[phase].load();
            while (waited > seen && !longest[phase].compare_exchange_weak(seen, waited)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    Target target;
    std::atomic<int> phase{0};
    // Index 0 is the flood, index 1 the time from the reset on.
    std::atomic<std::int64_t> longest[2]{0, 0};
    std::atomic<bool> stop{false}, failed{false};
    std::thread thread;
};

} // namespace

// The order makes the figures: the peak is read before the reset and so belongs to the flood, and
// the phase changes just before the reset so that the probe's waits are told apart.
Figures noReader(const Target &target, const Target &probe, int requests, const MemoryProbe &memory)
{
    Prober prober(probe);
    WireClient flood;
    flood.connect(target.port);
    const std::string frame = requestFrame(target.request);
    std::string batch;
    for (int i = 0; i < 1000; ++i)
        batch += frame;
    // Sends until every request is out or the server has taken nothing for 3 s.
    int sent = 0;
    const std::int64_t start = nowMicros();
    // Counts whole batches of 1000: 2500 requests send up to 3000, and a batch that fails partway
    // is not counted.
    while (sent < requests && flood.sendAll(batch, 3000))
        sent += 1000;
    const double sendSeconds = double(nowMicros() - start) / 1e6;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long peak = memory.peak ? memory.peak(memory.context) : -1;
    prober.phase = 1;
    const std::int64_t reset = nowMicros();
    flood.reset();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double afterReset = double(nowMicros() - reset) / 1e6;
    const long resident = memory.resident ? memory.resident(memory.context) : -1;
    Figures figures{{"requests taken", double(sent)},
                    {"seconds sending", sendSeconds},
                    {"server peak MB", mb(peak)},
                    {"server MB after reset", mb(resident)},
                    {"probe longest wait ms (flood)", double(prober.longest[0]) / 1000.0},
                    {"probe longest wait ms (reset)", double(prober.longest[1]) / 1000.0},
                    {"probe failed", prober.failed ? 1.0 : 0.0}};
    // The sleep alone takes 3 s, so this figure appears only when the reset and the sleep together
    // took clearly longer.
    if (afterReset > 3.5)
        figures["seconds until reset settled"] = afterReset;
    return figures;
}

// Sending has its own thread because replies must be read meanwhile; otherwise the buffers of both
// directions could fill and each side would wait for the other. Whole batches are sent, so 1500
// requests send 2000, while reading stops at 1500 replies or at the first one missing or wrong.
Figures burst(const Target &target, int requests, const MemoryProbe &memory)
{
    const long before = memory.resident ? memory.resident(memory.context) : -1;
    WireClient client;
    client.connect(target.port);
    const std::string frame = requestFrame(target.request);
    std::atomic<bool> sendFailed{false};
    std::thread sender([&] {
        std::string batch;
        for (int i = 0; i < 1000; ++i)
            batch += frame;
        for (int sent = 0; sent < requests; sent += 1000) {
            if (!client.sendAll(batch, 60000)) {
                sendFailed = true;
                return;
            }
        }
    });
    const std::int64_t start = nowMicros();
    int answered = 0;
    while (answered < requests && startsWith(client.readReply(60000), target.replyStart))
        ++answered;
    const double seconds = double(nowMicros() - start) / 1e6;
    sender.join();
    client.close();
    // The connection is closed and the server given 2 s, so that the last reading is of an idle
    // server.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long peak = memory.peak ? memory.peak(memory.context) : -1;
    const long after = memory.resident ? memory.resident(memory.context) : -1;
    return {{"answered", double(answered)},
            {"requests/s", double(answered) / seconds},
            {"server MB before", mb(before)},
            {"server peak MB", mb(peak)},
            {"server MB after, idle", mb(after)}};
}

} // namespace cc::bench
