// Clients that post call records one after another on the transaction port,
// as client modules do through an evening, and keep, record by record, what
// they were told and when: each sends a record, waits for its reply, takes the
// number of a "-Accepted" reply as the record's confirmation, acknowledges it
// ("@@SendingDataToCCServer-Accepted@@") and sends its next record at once.
// A record is told apart by its reference number, its client's and its own
// ("PE007/00013": client 7, record 13).
//
// Each client runs on a thread of its own over a plain socket, for one round
// of the server at a time: it connects, sends again the record it had sent
// and not got confirmed (as a client module does once its link is back),
// else its next one, and goes on until the server closes the connection.
// The times are those of the monotonic clock (std::chrono::steady_clock), in
// microseconds, which the server's own diagnostic lines use too.
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace cc::bench {

inline const QString kDataAccepted = QStringLiteral("@@SendingDataToCCServer-Accepted@@");

// The confirmation number of a "-Accepted" reply; empty for another reply.
QString confirmationNumberOf(const QString &reply);

// The message text of a call record: a plain cash success call (the records
// of the call-result tests) under its own reference number.
QString callRecordText(const QString &reference);

// What a client knows of one of its records.
struct PostedRecord {
    int sends = 0;                    // times sent (again after a restart)
    QString number;                   // the number the client took as its confirmation
    std::int64_t confirmedMicros = -1;    // when that reply was read
    std::int64_t acknowledgedMicros = -1; // when its acknowledgement had been sent
};

struct PostingClient {
    int index = 0;
    std::vector<PostedRecord> records; // by their sequence
    int awaiting = -1;                 // the record sent and not answered; -1: none
    int otherReplies = 0;              // replies that confirmed nothing
    QString lastOtherReply;
    int connectFailures = 0;

    QString reference(int record) const;
    QString recordText(int record) const { return callRecordText(reference(record)); }
};

class PostingClients {
public:
    PostingClients(int count, std::string password);

    // One round on the server at `port`, on threads of their own: every
    // client connects, sends again its record not confirmed, then (with
    // `newRecords`) posts on until its connection closes; without new
    // records a client whose record is confirmed leaves at once, and one
    // with nothing to send again does not connect. `giveUp` ends the round's
    // waits (set it once the server has ended). finishRound() returns once
    // every client has left.
    void startRound(std::uint16_t port, bool newRecords, const std::atomic<bool> &giveUp);
    void finishRound();

    // Records confirmed so far, and records sent and not answered.
    int confirmedCount() const;
    int awaitingCount() const;
    const std::vector<PostingClient> &clients() const { return clients_; }

private:
    void post(PostingClient &client, std::uint16_t port, bool newRecords, const std::atomic<bool> &giveUp);

    std::string password_;
    std::vector<PostingClient> clients_;
    std::vector<std::thread> threads_;
};

} // namespace cc::bench
