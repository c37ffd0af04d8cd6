/*
 * Joins three accounts of one run by reference and confirmation number: what the clients were
 * told, what the databases hold and what the server logged as sent again. findingsOf() first
 * indexes the stored rows and the resends, then walks each client's records in their order against
 * those indexes, and last sets the resends against the clients' acknowledgement times. The walk
 * needs the indexes complete, so the order of these steps matters. Client and server times are
 * compared directly, which works because both come from one monotonic clock.
 */
#include "postingend/PostingFindings.h"

#include <algorithm>
#include <set>
#include <utility>

namespace cc::bench {

namespace {

// The record that took a number first, and when its client acknowledged it.
struct NumberOwner {
    QString reference;
    std::int64_t confirmedMicros = -1;
    std::int64_t ackMicros = -1;
};

// Two records can hold the same number, and the earlier confirmedMicros wins: if PE007/00012 took
// it at 5,000 and PE007/00013 at 9,000, the owner is PE007/00012.
std::map<QString, NumberOwner> firstTakers(const std::vector<PostingClient> &clients)
{
    std::map<QString, NumberOwner> owners;
    for (const PostingClient &client : clients) {
        for (int r = 0; r < int(client.records.size()); ++r) {
            const PostedRecord &record = client.records[std::size_t(r)];
            if (record.number.isEmpty())
                continue;
            NumberOwner &owner = owners[record.number];
            // A time still at -1 marks an entry that operator[] has just made.
            if (owner.confirmedMicros < 0 || record.confirmedMicros < owner.confirmedMicros)
                owner = {client.reference(r), record.confirmedMicros, record.acknowledgedMicros};
        }
    }
    return owners;
}

bool duringAnEnd(const ResendLine &line, const std::vector<EndSpan> &ends)
{
    return std::any_of(ends.begin(), ends.end(),
                       [&line](const EndSpan &end) { return line.micros >= end.signalled && line.micros <= end.exited; });
}

} // namespace

PostingFindings findingsOf(const std::vector<PostingClient> &clients, const std::multimap<QString, QString> &stored,
                           const std::vector<ResendLine> &lines, const std::vector<EndSpan> &ends)
{
    PostingFindings found;
    std::map<QString, QString> storedByNumber; // number -> reference
    std::set<QString> references;
    for (const auto &[reference, number] : stored) {
        if (!reference.startsWith(QLatin1String("PE")))
            continue; // the probes
        if (references.count(reference) > 0)
            ++found.storedTwice;
        references.insert(reference);
        storedByNumber[number] = reference;
    }
    found.stored = int(references.size());

    for (const ResendLine &line : lines) {
        if (line.family == QLatin1String("transaction") && line.flag == QLatin1String("data")
            && line.text.startsWith(kDataAccepted))
            found.resends.push_back(line);
    }
    std::map<QString, const ResendLine *> firstResend; // by the number sent again
    for (const ResendLine &line : found.resends) {
        // A reference to the map's own pointer, null while the number is new. The pointers aim
        // into found.resends, which must not grow from here on.
        const ResendLine *&first = firstResend[confirmationNumberOf(line.text)];
        if (!first || line.micros < first->micros)
            first = &line;
    }

    const std::map<QString, NumberOwner> owners = firstTakers(clients);
    std::set<QString> confirmedReferences;
    for (const PostingClient &client : clients) {
        found.otherReplies += client.otherReplies;
        found.connectFailures += client.connectFailures;
        if (!client.lastOtherReply.isEmpty())
            found.lastOtherReply = client.lastOtherReply;
        bool previousWrong = false;
        for (int r = 0; r < int(client.records.size()); ++r) {
            const PostedRecord &record = client.records[std::size_t(r)];
            // Read and reset for each record, so that an unconfirmed or rightly confirmed one ends
            // a run of late replies.
            const bool afterWrong = std::exchange(previousWrong, false);
            if (record.number.isEmpty())
                continue;
            const QString reference = client.reference(r);
            ++found.confirmed;
            confirmedReferences.insert(reference);
            if (references.count(reference) == 0)
                found.lost << reference;
            // Whose number it is: the record stored under it, else the record
            // that took it first.
            const auto storedAs = storedByNumber.find(record.number);
            // at() finds the number, since firstTakers() entered that of each confirmed record of
            // these same clients.
            QString owner = storedAs != storedByNumber.end() ? storedAs->second : owners.at(record.number).reference;
            if (owner == reference)
                continue;
            WrongNumber wrong;
            wrong.reference = reference;
            wrong.number = record.number;
            wrong.owner = owner;
            // Where the stored owner is not the first taker, no acknowledgement time is at hand
            // for it and the field stays -1.
            const auto taker = owners.find(record.number);
            if (taker != owners.end() && taker->second.reference == owner)
                wrong.ownerAckMicros = taker->second.ackMicros;
            const auto resend = firstResend.find(record.number);
            if (resend != firstResend.end()) {
                wrong.resend = *resend->second;
                wrong.inEnd = duringAnEnd(*resend->second, ends);
            }
            wrong.stored = references.count(reference) > 0;
            // Say record 13 was confirmed with the number of 12 after a resend; 14 then gets the
            // number of 13, with no resend of it logged, and is one reply late. afterWrong means
            // that r is at least 1, so r - 1 is a valid record.
            wrong.oneReplyLate = !wrong.resend && afterWrong && owner == client.reference(r - 1);
            previousWrong = true;
            found.wrongNumbers.push_back(wrong);
        }
    }
    for (const QString &reference : references) {
        if (confirmedReferences.count(reference) == 0)
            ++found.storedUnconfirmed;
    }

    for (const ResendLine &line : found.resends) {
        found.resendsInEnd += duringAnEnd(line, ends) ? 1 : 0;
        found.resendsAckArrived += line.ackArrived() ? 1 : 0;
        found.resendsAckWhole += line.ackWhole ? 1 : 0;
        // An acknowledgement seen in both places counts as whole only, so that whole and behind
        // add up to arrived.
        found.resendsAckBehind += !line.ackWhole && line.ackBehind ? 1 : 0;
        if (line.dueMicros >= 0)
            found.lateMs.push_back(double(line.micros - line.dueMicros) / 1000.0);
        // An acknowledgement at 4,990,000 for a watchdog due at 5,000,000 gives 10 ms; one at the
        // very due time does not count as sent before.
        const auto owner = owners.find(confirmationNumberOf(line.text));
        if (owner == owners.end() || owner->second.ackMicros < 0 || line.dueMicros < 0
            || owner->second.ackMicros >= line.dueMicros)
            continue;
        ++found.resendsAckSentBefore;
        found.ackSentBeforeDueMs.push_back(double(line.dueMicros - owner->second.ackMicros) / 1000.0);
        if (!line.ackArrived())
            ++found.resendsAckSentBeforeNotArrived;
    }
    return found;
}

} // namespace cc::bench
