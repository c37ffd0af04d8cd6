/*
 * Checks a command table over a live connection in two stages that share one set of strings. The
 * row walk keeps the replies that end in the not-available text, and the closing check rebuilds
 * those strings from the table to look them up. It therefore has to run after the rows, with the
 * same spy.
 */
#include "support/DispatchTableChecks.h"

#include <gtest/gtest.h>

namespace cc::test {

QString notAvailableAnswer(QString command)
{
    // The marks go wherever they stand in the text: "@@ABC(" leaves "ABC" and gives
    // "@@ERRORABC@@Not available.".
    for (const QString &mark : {u"@@"_qs, u"("_qs, u")"_qs})
        command.remove(mark);
    return u"@@ERROR"_qs + command + u"@@Not available."_qs;
}

std::set<QString> expectDispatchRows(TestClient &client, DispatchSpy &spy, const QList<DispatchRow> &rows)
{
    std::set<QString> answeredNotAvailable;
    for (const DispatchRow &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        client.send(row.text);
        for (const QString &expected : row.replies) {
            const QString reply = client.readText();
            EXPECT_EQ(reply.toStdString(), expected.toStdString());
            if (reply.endsWith(u"@@Not available."))
                answeredNotAvailable.insert(reply);
        }
        // Taking empties the spy's list, so a handler that runs later than this is charged to the
        // next row.
        EXPECT_EQ(spy.take(int(row.ran.size())), row.ran);
        if (row.replies.isEmpty()) {
            EXPECT_TRUE(client.quietFor(row.ran.isEmpty() ? 100 : 20));
        }
    }
    return answeredNotAvailable;
}

void expectEveryEntryRanOrAnsweredNotAvailable(const cc::net::DispatchTable &table, const DispatchSpy &spy,
                                               const std::set<QString> &answeredNotAvailable)
{
    const std::set<int> ran(spy.everRan().begin(), spy.everRan().end());
    for (int i = 0; i < table.size(); ++i) {
        const cc::net::CommandEntry &entry = table.entry(i);
        if (entry.handler) {
            EXPECT_TRUE(ran.count(i)) << entry.command.toStdString();
        } else {
            EXPECT_TRUE(answeredNotAvailable.count(notAvailableAnswer(entry.command))) << entry.command.toStdString();
        }
    }
}

} // namespace cc::test
