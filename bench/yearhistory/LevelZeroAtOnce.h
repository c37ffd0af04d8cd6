// Two measurements of the year-history benchmark around the level-0 figures
// (a figure over every order row of a period):
//  - at once: 1, 2, 4 and 8 clients asking the server the same level-0 figure
//    at the same moment, each group after the one before has ended; the
//    server's resident memory before the group, at its peak during it (the
//    peak set back to the resident memory first, through /proc/<pid>/clear_refs)
//    and after its last reply, with the time to the last reply;
//  - without the index: on the year's history file itself (no server runs),
//    the whole-period read of the level-0 figures (orders and deliveries) and
//    the one statement that read the orders before the index on period, call
//    type and salesman was made, with that index and after it was dropped.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace cc::bench {

class ServerRun;

struct AtOnceGroup {
    int clients = 0;
    long beforeKb = -1;
    long peakKb = -1;
    long afterKb = -1;
    qint64 ms = -1;      // from the requests to the last reply
    QStringList replies; // the different figures answered
    QString failure;
};

// The groups in the order of `clients`; `year` and `period` name the figure's period.
std::vector<AtOnceGroup> levelZeroAtOnce(ServerRun &run, const QString &year, int period,
                                         const std::vector<int> &clients = {1, 2, 4, 8});

struct WithoutIndexTimes {
    double oneStatementMs = -1;     // the orders by the one statement, with the index
    double passMs = -1;             // the level-0 read (orders and deliveries), with the index
    double oneStatementBareMs = -1; // the same two without the index
    double passBareMs = -1;
    qint64 orders = 0; // order lines the read listed (the same every time)
    QString failure;
};

// Times the reads on the history file of `folder` (while no server holds it),
// each the median of `repeat`; the index is dropped from the file.
WithoutIndexTimes levelZeroWithoutIndex(const QString &folder, const QString &historyFile, const QString &year,
                                        int period, int repeat);

// Prints both measurements, a column per size (`sizes` their heads), and the
// goals at the size with the most salesmen (`largest`, a place in the lists):
// the peak of 8 at once within 1.5x the peak of 1, the memory after each group
// within 1.2x the memory before it, and the read without the index within the
// one statement's time. True when every goal passes.
bool printLevelZeroAtOnce(const std::vector<QString> &sizes, const std::vector<std::vector<AtOnceGroup>> &groups,
                          const std::vector<WithoutIndexTimes> &bare, std::size_t largest);

} // namespace cc::bench
