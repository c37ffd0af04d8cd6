// Checks shared by the tests that walk a whole command table over loopback: each row
// sends one text and expects the table's own handlers that run and the frames that
// come back; at the end every entry of the table must have run or answered
// "Not available.".
#pragma once

#include "support/DispatchSpy.h"
#include "net/DispatchTable.h"
#include "support/TestClient.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <set>

namespace cc::test {

struct DispatchRow {
    QString text;
    QStringList ran;      // the table's own handlers that run, in order
    QStringList replies;  // the frames that come back, in order
};

// The answer of a command listed without a handler: "@@ERROR<name>@@Not available.",
// the name being the command without its "@@" and bracket marks.
QString notAvailableAnswer(QString command);

// Sends each row's text and checks its handlers and replies; a row without replies
// must leave the connection quiet. Returns the "Not available." answers seen.
std::set<QString> expectDispatchRows(TestClient &client, DispatchSpy &spy, const QList<DispatchRow> &rows);

// Every entry of the table either ran (an entry with a handler) or was answered
// "Not available." (an entry without one).
void expectEveryEntryRanOrAnsweredNotAvailable(const cc::net::DispatchTable &table, const DispatchSpy &spy,
                                               const std::set<QString> &answeredNotAvailable);

} // namespace cc::test
