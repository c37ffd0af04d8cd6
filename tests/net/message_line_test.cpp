// A connection's line of whole messages: acknowledgements and follow-ups are
// taken out ahead of the requests before them, which stay in their order; the
// line's count and bytes are those of the messages not taken, also while a
// taken one's bytes still wait behind requests; and a mark keeps its message
// while the reassembler moves its bytes down and more arrive.
#include "net/Connection.h"
#include "net/MessageLine.h"
#include "net/Reassembler.h"

#include "LetterKinds.h"

#include "support/OfflineConnection.h"
#include "support/TestClient.h"

#include <gtest/gtest.h>

namespace message_line_test {

using cc::net::MessageLine;
using cc::net::Reassembler;
using cc::net::WaitFlag;
using cc::net::test::LetterKinds;

namespace {

QByteArray framesOf(std::initializer_list<const char *> messages)
{
    QByteArray all;
    for (const char *m : messages)
        all += cc::test::TestClient::frameOf(m);
    return all;
}


} // namespace

TEST(MessageLine, AcknowledgementsAndFollowUpsLeaveAheadOfTheRequestsWhichKeepTheirOrder)
{
    Reassembler source;
    MessageLine line(source);
    LetterKinds kinds;
    const auto read = kinds.reader();
    const cc::net::ConnectionPtr connection = cc::test::offlineConnection();
    source.append(framesOf({"R1", "A1", "R2", "F1", "R3", "H1", "A2"}));
    ASSERT_EQ(line.size(), 7);
    EXPECT_EQ(line.bytes(), 7 * 12);

    EXPECT_EQ(line.takeAcknowledgement(WaitFlag::Record, read), QByteArray("A1"));
    EXPECT_EQ(line.size(), 6);
    EXPECT_EQ(line.bytes(), 6 * 12);
    // The follow-up is not taken while its request is not under way.
    EXPECT_EQ(line.takeFollowUpOfRequestUnderWay(*connection, read), std::nullopt);
    EXPECT_EQ(line.takeAcknowledgement(WaitFlag::Data, read), std::nullopt);
    EXPECT_TRUE(line.holdsAcknowledgement(WaitFlag::History, read));
    EXPECT_EQ(line.size(), 6);
    // Each message was read for its kind once, however often the line was
    // looked through (the follow-up once more, to ask of its request).
    EXPECT_EQ(kinds.looks, 8);

    EXPECT_EQ(line.takeFirst(), QByteArray("R1"));
    EXPECT_EQ(line.takeFirst(), QByteArray("R2")); // A1 is gone
    kinds.followsNow = true;
    EXPECT_EQ(line.takeFollowUpOfRequestUnderWay(*connection, read), QByteArray("F1"));
    EXPECT_EQ(line.takeAcknowledgement(WaitFlag::Record, read), QByteArray("A2"));
    EXPECT_EQ(line.size(), 2);
    EXPECT_EQ(line.takeFirst(), QByteArray("R3"));
    EXPECT_EQ(line.takeFirst(), QByteArray("H1"));
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(line.bytes(), 0);
    // What was taken from the middle has left the reassembler with the rest.
    EXPECT_EQ(source.wholeCount(), 0);
    EXPECT_EQ(source.keptSize(), 0);
}

// Thousands of requests, an acknowledgement behind them, taken; more arrive
// while the requests are taken one by one and the reassembler moves its bytes
// down: every request comes in order, once, and the second acknowledgement,
// behind all, is found where it is.
TEST(MessageLine, MarksKeepTheirMessagesWhileTheBytesMoveDownAndMoreArrive)
{
    Reassembler source;
    MessageLine line(source);
    LetterKinds kinds;
    const auto read = kinds.reader();
    QByteArray first;
    for (int i = 0; i < 3000; ++i)
        first += cc::test::TestClient::frameOf("R" + QByteArray::number(i));
    source.append(first + framesOf({"A1"}));
    EXPECT_EQ(line.takeAcknowledgement(WaitFlag::Record, read), QByteArray("A1"));
    EXPECT_EQ(line.size(), 3000);
    EXPECT_EQ(line.bytes(), first.size());

    QByteArray second;
    for (int i = 3000; i < 4000; ++i)
        second += cc::test::TestClient::frameOf("R" + QByteArray::number(i));
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(line.takeFirst(), "R" + QByteArray::number(i));
    source.append(second + framesOf({"A2"}));
    EXPECT_EQ(line.takeAcknowledgement(WaitFlag::Record, read), QByteArray("A2"));
    for (int i = 2000; i < 4000; ++i)
        ASSERT_EQ(line.takeFirst(), "R" + QByteArray::number(i));
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(source.keptSize(), 0);

    // Cleared with its reassembler, the line starts again.
    source.append(framesOf({"R", "A3"}));
    line.clear();
    source.clear();
    source.append(framesOf({"R9", "A4"}));
    EXPECT_EQ(line.takeAcknowledgement(WaitFlag::Record, read), QByteArray("A4"));
    EXPECT_EQ(line.takeFirst(), QByteArray("R9"));
    EXPECT_TRUE(line.empty());
}

} // namespace message_line_test
