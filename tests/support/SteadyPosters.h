// Clients that post one record after another, as client modules do through an
// evening: each sends a record, waits for its reply, acknowledges a
// confirmation and sends its next record at once. One thread drives them all
// over plain sockets, so that a test can end the server at a chosen moment of
// their traffic and then tell, client by client, which records were
// confirmed and which one was left unanswered.
//
// A client whose connection the server closes closes its own side at once, as
// a client module does when its link goes; what arrived before the close is
// still read.
#pragma once

#include "support/WhileItWorks.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace cc::test {

class SteadyPosters {
public:
    // The message text of a client's n-th record (both counted from 0).
    using RecordText = std::function<QString(int client, int record)>;

    // One reply as a client read it.
    struct Reply {
        int client = 0;
        int record = 0;
        QString text;
    };

    struct Client {
        int descriptor = -1;
        QByteArray input;
        int sent = 0;                 // records sent so far
        std::vector<QString> replies; // the reply of each record answered, in order
        bool closed = false;          // by the server (or an error)
        // The record sent and not answered when the connection closed.
        std::optional<int> unanswered() const
        {
            return sent > int(replies.size()) ? std::optional<int>(int(replies.size())) : std::nullopt;
        }
    };

    // `confirmation`: the start of the reply that confirms a record; such a
    // reply is acknowledged with that same text, any other ends the client's
    // posting (it stays connected and sends nothing more).
    SteadyPosters(quint16 port, QString versionTag, QString password, int count, RecordText record,
                  QString confirmation);
    ~SteadyPosters();
    SteadyPosters(const SteadyPosters &) = delete;
    SteadyPosters &operator=(const SteadyPosters &) = delete;

    // True when every client is connected.
    bool connected() const;
    // Every client sends its first record.
    void start();

    // Where a run stops once `stop` has said so for a reply just read: before
    // its client acknowledges it (and sends its next record), or right after.
    enum class Stop { BeforeAnswering, AfterAnswering };

    // Serves the clients (reads, acknowledges, sends on) until `stop` says so
    // for a reply just read. False when the server idled or ended first
    // (WhileItWorks.h), or every client closed.
    bool runUntil(const std::function<bool(const Reply &)> &stop, const WorkingProcess &server, Stop where);
    // The same without a stop: until every connection is closed by the server
    // (the replies still on their way are read and answered as ever). False
    // when the server idled first, or ended with a connection still open.
    bool runUntilAllClosed(const WorkingProcess &server);

    // Serves the clients on a thread of their own until stopBackground(),
    // while the test does something else (drives a window). Nothing else may
    // touch the clients meanwhile.
    void runInBackground();
    // Ends that thread once it has answered what it read last.
    void stopBackground();

    // Confirmed records so far, over all clients.
    int confirmedCount() const;
    const std::vector<Client> &clients() const { return clients_; }

private:
    void send(Client &client, const QString &text);
    void sendNext(int index);
    // Reads what a client has; the replies completed by it, in order.
    std::vector<Reply> receive(int index);
    void answer(const Reply &reply);
    // Serves until `stop`, or once `goesOn` says no more (asked between
    // looks, each at most kLookEveryMs).
    bool serve(const std::function<bool(const Reply &)> &stop, const std::function<bool()> &goesOn, Stop where,
               bool untilClosed);

    QString versionTag_;
    QString password_;
    RecordText record_;
    QString confirmation_;
    std::vector<Client> clients_;
    std::vector<Reply> held_; // read after a stop, answered by the next run
    std::thread background_;
    std::atomic<bool> backgroundStops_{false};
};

} // namespace cc::test
