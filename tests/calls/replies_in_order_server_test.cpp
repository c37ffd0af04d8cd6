// One message in flight on a connection, through the real server, at the
// default limit of requests and at low ones: requests a client sends in one
// write are answered once each, in the order sent, each after the one before
// has stored what it writes; an acknowledgement that comes behind requests
// still reaches the reply that waits for it; and every confirmed call is
// stored once.
#include "CallsServer.h"

#include <string>

namespace replies_in_order_server_test {

using namespace cc::calls::test;

namespace {

const QString kModuleExists = QStringLiteral("@@CCModule-Exists@@");
const QString kUserAdded = QStringLiteral("@@AddUserIDIsDone@@");
const QString kUserFound = QStringLiteral("@@UserIDFound@@");

QString numberOf(const QString &reply)
{
    return reply.mid(kAccepted.size(), 12);
}

struct Limit {
    const char *name;
    const char *maxPendingReplies; // empty: the default
};

class RepliesInOrder : public CallsServer, public ::testing::WithParamInterface<Limit> {
protected:
    void SetUp() override
    {
        CallsServer::SetUp();
        QByteArray settings;
        if (*GetParam().maxPendingReplies)
            settings = QByteArray("[Net]\nMaxPendingReplies=") + GetParam().maxPendingReplies + "\n";
        // The calls are paid in cash: no credit tables wanted.
        ASSERT_NO_FATAL_FAILURE(PriceListServer::startServer(settings));
    }

    static CallRecordText cashCall(const QString &outlet) { return successCall(outlet).put(601, u"0 "_qs); }

    cc::test::TestClient userId() const
    {
        return cc::test::TestClient(ports.userId, cc::startup::test::serverVersionTag(),
                                    cc::master::test::kLinkPassword, server->working());
    }

    // The replies to requests sent in one write, until `count` have come or
    // none comes in time.
    static QStringList repliesTo(cc::test::TestClient &c, const QStringList &requests, int count)
    {
        QByteArray all;
        for (const QString &request : requests)
            all += c.requestFrame(request);
        c.sendRaw(all);
        QStringList replies;
        while (replies.size() < count) {
            const QString reply = c.readText();
            if (reply.isEmpty())
                break;
            replies << reply;
        }
        return replies;
    }
};

} // namespace

// An account added and looked up in one write: the look-up comes second and
// finds what the add stored. Before, the look-up was answered first, from a
// write not yet committed, and the client, which pairs replies with its
// requests in order, took each for the other's.
TEST_P(RepliesInOrder, AnAddAndALookUpInOneWriteAreAnsweredInTheirOrder)
{
    cc::test::TestClient c = userId();
    for (int round = 0; round < 5; ++round) {
        const QString id = QStringLiteral("CLERK%1").arg(round);
        const QStringList replies = repliesTo(c, {addUserRequest(id), u"@@FindUserID@@"_qs + id}, 2);
        ASSERT_EQ(replies.size(), 2) << round;
        EXPECT_EQ(replies[0], kUserAdded) << round;
        EXPECT_TRUE(replies[1].startsWith(kUserFound + u"Clerk "_qs + id)) << qPrintable(replies[1].left(60));
    }
    EXPECT_TRUE(c.quietFor(300));
}

// A call, three module tests and the call's acknowledgement in one write: the
// confirmation is sent once and taken as acknowledged, then the tests are
// answered; and two calls each followed by its acknowledgement in one write
// are confirmed in turn. Every call confirmed is stored once. Before, at a
// limit of 4 the acknowledgement waited behind the tests, which waited for
// the call: the confirmation went out every 701 ms until the connection was
// given up.
TEST_P(RepliesInOrder, AnAcknowledgementSentBehindRequestsReachesTheConfirmationThatWaitsForIt)
{
    const QString call = u"0@@SaveCallCycle@@MOD01"_qs;
    cc::test::TestClient c = client();
    const QStringList piggyBacked = repliesTo(
        c, {call + cashCall(u"OUT1"_qs).text(), u"@@TestModule@@0"_qs, u"@@TestModule@@0"_qs, u"@@TestModule@@0"_qs, kAccepted},
        4);
    ASSERT_EQ(piggyBacked.size(), 4) << qPrintable(piggyBacked.join(u'\n'));
    EXPECT_TRUE(piggyBacked[0].startsWith(kAccepted)) << qPrintable(piggyBacked[0]);
    EXPECT_EQ(piggyBacked.mid(1), QStringList(3, kModuleExists));
    EXPECT_TRUE(c.quietFor(1000)); // nothing sent again

    const QStringList preAcknowledged
        = repliesTo(c, {call + cashCall(u"OUT2"_qs).text(), kAccepted, call + cashCall(u"OUT3"_qs).text(), kAccepted}, 2);
    ASSERT_EQ(preAcknowledged.size(), 2) << qPrintable(preAcknowledged.join(u'\n'));
    EXPECT_EQ(numberOf(preAcknowledged[0]).mid(5).toInt(), numberOf(piggyBacked[0]).mid(5).toInt() + 1);
    EXPECT_EQ(numberOf(preAcknowledged[1]).mid(5).toInt(), numberOf(piggyBacked[0]).mid(5).toInt() + 2);
    EXPECT_TRUE(c.quietFor(1000));
    c.close();
    ASSERT_TRUE(stop());

    Db history = openHistory();
    ASSERT_TRUE(history);
    const QList<QVariantMap> card = rows(*history, tableStarting(*history, u"RecordCard"_qs));
    ASSERT_EQ(card.size(), 3);
    const QString confirmed[] = {numberOf(piggyBacked[0]), numberOf(preAcknowledged[0]), numberOf(preAcknowledged[1])};
    const QString outlets[] = {u"OUT1"_qs, u"OUT2"_qs, u"OUT3"_qs};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(card[i].value(u"ConfirmNumberTRN"_qs).toString(), confirmed[i]);
        EXPECT_EQ(card[i].value(u"DescCode"_qs).toString(), outlets[i]);
    }
    history->close();
}

INSTANTIATE_TEST_SUITE_P(Limits, RepliesInOrder,
                         ::testing::Values(Limit{"DefaultLimit", ""}, Limit{"FourAtATime", "4"},
                                           Limit{"TwoAtATime", "2"}, Limit{"OneAtATime", "1"}),
                         [](const ::testing::TestParamInfo<Limit> &info) { return std::string(info.param.name); });

} // namespace replies_in_order_server_test
