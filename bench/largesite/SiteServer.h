// The real server for the benchmarks over a program folder built beforehand
// (the large site, the year histories): the folder's current database opened
// through the engine while no server runs, a folder copied for a measured run,
// the server started unattended on it and logged in to a fake info-center that
// gives the transaction port its password, and requests timed to their replies.
#pragma once

#include "support/FakeInfoCenter.h"
#include "support/TestClient.h"

#include "startup/TestPorts.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::bench {

class LargeSite;

inline const QString kLink = QStringLiteral("demolink");
inline const QString kTrnPassword = QStringLiteral("trnpw");

QString currentDatabasePath(const QString &folder);

// The current database of the folder, opened through the engine while no
// server runs (the password of the demo log-in), with a page cache that holds
// the whole schema of a large file.
std::shared_ptr<engine::Database> openCurrent(const QString &folder);

// Copies every file below `from` to the same place below `to`.
bool copyFolder(const QString &from, const QString &to);

// Milliseconds since the run began, for the server's log lines.
struct LogLine {
    qint64 ms;
    QString text;
};

// Counts the opens of every file below a folder (sub-folders included) from
// outside the process that opens them, on a thread of its own.
class OpenCounter {
public:
    explicit OpenCounter(const QString &folder);
    ~OpenCounter() { stop(); }

    // Stops counting; the opens per file (relative path), journals left out.
    std::map<QString, int> stop();

private:
    void watch(const QString &path, const QString &prefix);
    void read();

    int fd_;
    std::map<int, QString> prefixes_;
    std::map<QString, int> opens_;
    std::atomic<bool> stopped_{false};
    std::thread thread_;
};

// The server started unattended in a program folder, logged in to a fake
// info-center that gives the transaction port its password.
class ServerRun {
public:
    // `loginMs`: how long the log-in to the info-center may take
    // ([InfoCenter] LoginMilliseconds).
    ServerRun(const QString &server, const QString &folder, int loginMs = 1000);
    ~ServerRun() { stop(); }

    // Waits until the three service ports take connections: the time it took,
    // or nothing when the server ended or the time was up.
    std::optional<qint64> listening(int ms);

    // Reads what the server has written to its standard error meanwhile,
    // waiting up to `ms` for more.
    void pump(int ms = 0);

    // Ends the server as SIGTERM does (it closes its files first).
    bool stop();

    qint64 pid() const { return process_.processId(); }

    test::TestClient clientModule() const;
    test::TestClient transaction() const;
    test::TestClient userId() const;

    // The fake info-center the server logs in to.
    const test::FakeInfoCenter &infoCenter() const { return fake_; }

    const std::map<QString, int> &opensAtStart() const { return opensAtStart_; }
    const std::vector<LogLine> &log() const { return log_; }
    QString logText() const;

    startup::test::TestPorts ports = startup::test::TestPorts::pick();

private:
    test::FakeInfoCenter fake_;
    std::optional<OpenCounter> opens_;
    std::map<QString, int> opensAtStart_;
    QElapsedTimer clock_;
    QProcess process_;
    QByteArray pending_;
    std::vector<LogLine> log_;
};

// The times of one kind of request, and how many failed.
struct Spread {
    std::vector<qint64> micros;
    int failures = 0;
    QString firstFailure;

    void add(qint64 us) { micros.push_back(us); }
    void fail(const QString &reply);
    double medianMs() const;
    double maxMs() const;
};

// Sends each request on one connection and times it to the reply, which must
// begin with `done`; a reply that begins with `acknowledge` is acknowledged.
Spread timedRequests(ServerRun &run, test::TestClient client, const std::vector<QString> &requests,
                     const QString &done, const QString &acknowledge = {});

// A successful sales call of the customer by its salesman ("@@SaveCallCycle@@"
// on the transaction port), its document number WS01/LS-<k>.
QString callRecordSave(const LargeSite &site, int customer, int k);
// The same with the document number and the order number given.
QString callRecordSave(const LargeSite &site, int customer, const QString &reference, const QString &orderNumber);

} // namespace cc::bench
