// The evening's intake of the year-history benchmark: one client per salesman
// sends its day's successful sales calls with their orders
// ("@@SaveCallCycle@@", each with a document number EV<salesman>/<n> and an
// order number of its own) and acknowledges each confirmation, while other
// clients go on with their work: a level-0 figure every 10 s, the week's call
// log and order listing, the service level of a pattern and customers' sales
// cards, each again as soon as it ends, and user-ID requests
// ("@@FindUserID@@") one after another, 20 ms apart. Client k sends its n-th
// call at (n + k / clients) * seconds / calls from the start, or as soon as its
// previous one is answered when that comes later: the calls arrive evenly over
// the intake, as an evening's do over its hour, only faster.
//
// Its figures: the replies to the calls (median, 99th percentile, longest, and
// how many were sent again because their acknowledgement came after the
// server's watchdog), the longest user-ID wait, each other client's time per
// row, the server's resident memory every sampleSeconds with the calls
// confirmed so far (and once every client has ended, when the server gives
// freed memory back), and, read from the history file once the server has
// stopped, the calls stored (each document number once) against those
// confirmed.
#pragma once

#include "largesite/SiteServer.h"

#include <QString>

#include <functional>
#include <vector>

namespace cc::bench {

class LargeSite;

// A request one of the other clients repeats during the intake.
struct CompanionRequest {
    QString name;
    std::function<test::TestClient()> connect; // made on the client's own thread
    QString text;
    QString rowMarker; // a listing's rows begin so; empty for a figure
    QString acknowledgement;
    bool numbered = false; // the acknowledgement carries the row's number
    int everyMs = 0;       // sent this often; 0: again as soon as it ends
};

struct IntakeOptions {
    int callsEach = 40;
    int seconds = 225;      // an evening's hour, 16 times faster
    int sampleSeconds = 30; // the server's memory is read this often
};

// The server's memory at one moment of the intake.
struct MemorySample {
    qint64 ms = 0;     // since the first call was due
    int confirmed = 0; // calls confirmed so far
    long residentKb = -1;
    long peakKb = -1;
    QString load; // the machine's load average over a minute
};

struct CompanionFigures {
    QString name;
    int runs = 0;      // ended
    qint64 rows = 0;   // listed (a figure counts one a run)
    qint64 busyUs = 0; // from each request to its end (the last one to the intake's end)
    QString failure;

    double msPerRow() const { return rows > 0 ? double(busyUs) / 1000.0 / double(rows) : -1; }
};

struct IntakeFigures {
    int clients = 0;
    int sent = 0;
    int confirmed = 0;
    int repeated = 0; // confirmations that came again
    Spread replies;
    qint64 tookMs = 0;
    QString loadAtStart; // the machine's load averages (1, 5, 15 min)
    QString loadAtEnd;
    qint64 userIdLongestUs = 0;
    int userIdUnanswered = 0;
    std::vector<CompanionFigures> companions;
    std::vector<MemorySample> memory;      // at the start, every sampleSeconds and at the end
    MemorySample afterQuiet;               // once every client has ended and the server had time to give back
    std::vector<QString> confirmedNumbers; // the document numbers confirmed
    qint64 stored = -1;                    // document numbers of the intake in the history file
    qint64 storedTwice = -1;               // rows beyond one a document number
    QString failure;
};

// Runs the intake of the site's salesmen against the running server.
IntakeFigures runIntake(ServerRun &run, const LargeSite &site, const IntakeOptions &options,
                        const std::vector<CompanionRequest> &companions);

// Counts the intake's rows in the year's record card of the folder's history
// file; no server may hold the folder.
void countIntakeRows(const QString &folder, int year, IntakeFigures &figures);

// Prints the intake's figures, one column a size, each size's memory samples,
// and its goals at the largest size against the smallest; false when a goal
// is missed.
bool printIntake(const std::vector<QString> &heads, const std::vector<const IntakeFigures *> &figures,
                 std::size_t largest, std::size_t smallest);

} // namespace cc::bench
