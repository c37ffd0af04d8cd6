/*
 * Each round runs post() once per client on a thread of its own, and what a round leaves in a
 * PostingClient is where the next one begins. `awaiting` carries that state: a send sets it, a
 * confirmation clears it, and a connection lost in between leaves it set, so that the next round
 * sends the record again. A thread writes to its own client alone, so no lock is taken.
 * startRound() and finishRound() go in pairs, as only the latter joins the threads.
 */
#include "postingend/PostingClients.h"

#include "calls/CallRecordText.h"
#include "wire/WireFrames.h"

#include <algorithm>

namespace cc::bench {

namespace {

// How long a client waits for its reply before it looks at `giveUp` again.
constexpr int kReadSliceMs = 100;

} // namespace

QString confirmationNumberOf(const QString &reply)
{
    // The number is the 12 characters behind the prefix; a blank field trims to an empty string,
    // which post() counts among the other replies.
    return reply.startsWith(kDataAccepted) ? reply.mid(kDataAccepted.size(), 12).trimmed() : QString();
}

QString PostingClient::reference(int record) const
{
    return QStringLiteral("PE%1/%2").arg(index, 3, 10, QLatin1Char('0')).arg(record, 5, 10, QLatin1Char('0'));
}

QString callRecordText(const QString &reference)
{
    // Paid in cash (payment 0): the fresh folder has no customer credit tables.
    return QStringLiteral("0@@SaveCallCycle@@MOD01")
           + cc::calls::test::successCall()
                 .put({{141, reference.leftJustified(20, QLatin1Char(' '))}, {601, QStringLiteral("0 ")}})
                 .text();
}

PostingClients::PostingClients(int count, std::string password)
    : password_(std::move(password))
{
    // Sized once and not grown later: the threads of a round hold references to the elements.
    clients_.resize(std::size_t(count));
    for (int i = 0; i < count; ++i)
        clients_[std::size_t(i)].index = i;
}

void PostingClients::startRound(std::uint16_t port, bool newRecords, const std::atomic<bool> &giveUp)
{
    // `giveUp` is held by reference, so the caller's flag must live until finishRound() has
    // returned.
    for (PostingClient &client : clients_)
        threads_.emplace_back([this, &client, port, newRecords, &giveUp] { post(client, port, newRecords, giveUp); });
}

void PostingClients::finishRound()
{
    for (std::thread &thread : threads_)
        thread.join();
    threads_.clear();
}

void PostingClients::post(PostingClient &client, std::uint16_t port, bool newRecords, const std::atomic<bool> &giveUp)
{
    if (client.awaiting < 0 && !newRecords)
        return;
    WireClient wire;
    if (!wire.connect(port, 10000)) {
        ++client.connectFailures;
        return;
    }
    const auto send = [&](int record) {
        // An index one past the end opens a new record; a record sent again keeps its entry, and
        // its `sends` grows.
        if (record == int(client.records.size()))
            client.records.emplace_back();
        ++client.records[std::size_t(record)].sends;
        // Set before the send, so that a record whose send fails is sent again in the next round.
        client.awaiting = record;
        return wire.sendAll(requestFrame(client.recordText(record).toStdString(), password_), 10000);
    };
    if (!send(client.awaiting >= 0 ? client.awaiting : int(client.records.size())))
        return;
    while (!giveUp) {
        const std::optional<std::string> reply = wire.readReply(kReadSliceMs);
        if (!reply) {
            if (wire.peerClosed())
                return;
            continue;
        }
        const QString text = QString::fromLatin1(*reply);
        const QString number = confirmationNumberOf(text);
        if (number.isEmpty() || client.awaiting < 0) {
            // Not a confirmation, or one this client did not wait for: it
            // sends nothing more in this round.
            ++client.otherReplies;
            client.lastOtherReply = text.left(80);
            return;
        }
        PostedRecord &record = client.records[std::size_t(client.awaiting)];
        record.number = number;
        record.confirmedMicros = nowMicros();
        // Cleared before the acknowledgement goes out: if that send fails, the record stays
        // confirmed, with acknowledgedMicros at -1, and is not posted again.
        client.awaiting = -1;
        if (!wire.sendAll(requestFrame(kDataAccepted.toStdString(), password_), 10000))
            return;
        record.acknowledgedMicros = nowMicros();
        if (!newRecords || !send(int(client.records.size())))
            return;
    }
}

int PostingClients::confirmedCount() const
{
    int count = 0;
    for (const PostingClient &client : clients_)
        count += int(std::count_if(client.records.begin(), client.records.end(),
                                   [](const PostedRecord &r) { return !r.number.isEmpty(); }));
    return count;
}

int PostingClients::awaitingCount() const
{
    return int(std::count_if(clients_.begin(), clients_.end(), [](const PostingClient &c) { return c.awaiting >= 0; }));
}

} // namespace cc::bench
