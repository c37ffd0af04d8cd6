// What one server folder of the posting benchmark came to: the records its
// clients took as confirmed against those the server stored (read once it had
// ended), the records confirmed with another record's number, and the
// server's resends of confirmations ("resend due" lines), each set beside the
// time its client had acknowledged the reply.
#pragma once

#include "postingend/PostingClients.h"
#include "postingend/ResendLines.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace cc::bench {

// A record its client took as confirmed with a number that was another
// record's: the reply of that other record, sent again.
struct WrongNumber {
    QString reference;
    QString number;
    QString owner;               // the record whose number it is
    std::int64_t ownerAckMicros = -1; // when the owner's client acknowledged it; -1: never
    std::optional<ResendLine> resend; // the server's first resend of that reply; none seen
    bool stored = false;          // the record itself is stored
    bool inEnd = false;           // that resend came while the server was ending (SIGTERM to exit)
    // No resend of its own: the record before it on its connection was
    // confirmed with another's number, and from then on each reply that
    // comes answers the record before the one the client waits for.
    bool oneReplyLate = false;

    // The acknowledgement came only after the watchdog was due, or never: a
    // resend the protocol asks for.
    bool ackAfterWatchdog() const
    {
        return resend && resend->dueMicros >= 0 && (ownerAckMicros < 0 || ownerAckMicros > resend->dueMicros);
    }
};

struct PostingFindings {
    int confirmed = 0;
    int stored = 0;       // records of the clients stored (distinct references)
    int storedTwice = 0;  // references stored more than once
    int storedUnconfirmed = 0;
    QStringList lost;     // confirmed, not stored
    std::vector<WrongNumber> wrongNumbers;
    int otherReplies = 0;
    QString lastOtherReply;
    int connectFailures = 0;

    // The resends of a confirmation on the transaction port (data flag).
    std::vector<ResendLine> resends;
    int resendsAckArrived = 0;  // the acknowledgement in the socket when the watchdog fell due
    int resendsAckWhole = 0;    // of which whole and waiting
    int resendsAckBehind = 0;   // in the bytes behind (incomplete frame, read ahead, in the system)
    int resendsAckSentBefore = 0; // the client had sent the acknowledgement before the watchdog was due
    std::vector<double> ackSentBeforeDueMs; // by how much, for those
    std::vector<double> lateMs;             // how late each watchdog was seen due
    int resendsAckSentBeforeNotArrived = 0; // sent before due, yet not in the socket when seen due
    int resendsInEnd = 0; // seen due while the server was ending, from its SIGTERM to its exit
};

// From a SIGTERM to the exit it brought, on the monotonic clock (microseconds).
struct EndSpan {
    std::int64_t signalled = 0;
    std::int64_t exited = 0;
};

PostingFindings findingsOf(const std::vector<PostingClient> &clients, const std::multimap<QString, QString> &stored,
                           const std::vector<ResendLine> &lines, const std::vector<EndSpan> &ends);

} // namespace cc::bench
