// The real server beside twenty clients at once that pipeline every request
// they have, in one write or a few bytes at a time, and end their side (a
// half-close) or read to the last reply: each gets every reply, in the order
// asked, once; a half-closed connection is then closed by the server, and none
// is left held. The counts are those where the last turn of a connection
// could hand on exactly the requests it held (multiples of the requests
// handed on per turn) beside their neighbours; the server is run with the
// default limit of requests under way and with a low one, which pauses its
// reading again and again.
#include "RunningServer.h"
#include "support/PipeliningClients.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace half_closing_clients_test {

using namespace cc::startup::test;
using cc::test::PipelinedOutcome;
using cc::test::PipelinedPlan;

namespace {

const QString kLink = QStringLiteral("demolink");
const std::string kNotFound = "@@UserIDNotFound@@";
const std::string kRefused = "Invalid Password !";
// Twenty clients: every count once, four of them twice.
const std::vector<int> kCounts{1, 7, 8, 9, 15, 16, 17, 24, 32, 40, 64, 65, 128, 512, 1000, 1024, 3008, 16, 24, 64};

struct Limits {
    const char *name;
    const char *maxPendingReplies; // empty: the default
};

class HalfClosingClients : public RunningServer, public ::testing::WithParamInterface<Limits> {
protected:
    void SetUp() override
    {
        // The give-up time far away, so that only the close after the last
        // reply ends a half-closed connection.
        QByteArray settings = "[Unattended]\nMakeCalendar=1\n[Net]\nGiveUpSeconds=3600\n";
        if (*GetParam().maxPendingReplies)
            settings += QByteArray("MaxPendingReplies=") + GetParam().maxPendingReplies + "\n";
        start(settings);
        ASSERT_TRUE(listens({ports.userId})) << qPrintable(server->errors);
        const cc::test::TestClient framer(ports.userId, serverVersionTag(), kLink, server->working());
        find_ = framer.requestFrame(QStringLiteral("@@FindUserID@@NOBODY")).toStdString();
        refused_ = find_;
        refused_.replace(10 + 20, 20, std::string("WRONG").append(15, ' '));
    }

    // Request i of a client: a look-up, or every third a wrong password, so
    // that the order of the replies shows.
    static bool refusedAt(std::size_t i) { return i % 3 == 2; }

    PipelinedPlan plan(int count, std::size_t split, bool halfClose) const
    {
        PipelinedPlan p;
        p.split = split;
        p.halfClose = halfClose;
        for (int i = 0; i < count; ++i)
            p.frames.push_back(refusedAt(std::size_t(i)) ? refused_ : find_);
        return p;
    }

    // Every reply, in order, once; a half-closed connection closed by the
    // server without a reset.
    static ::testing::AssertionResult answeredInOrder(const PipelinedPlan &plan, const PipelinedOutcome &outcome)
    {
        if (outcome.replies.size() != plan.frames.size())
            return ::testing::AssertionFailure()
                << outcome.replies.size() << " replies to " << plan.frames.size() << " requests";
        for (std::size_t i = 0; i < outcome.replies.size(); ++i) {
            const std::string &expected = refusedAt(i) ? kRefused : kNotFound;
            if (outcome.replies[i] != expected)
                return ::testing::AssertionFailure() << "reply " << i << " is " << outcome.replies[i];
        }
        if (plan.halfClose && (!outcome.closedByServer || outcome.reset))
            return ::testing::AssertionFailure()
                << (outcome.reset ? "reset" : "not closed") << " after the last reply";
        return ::testing::AssertionSuccess();
    }

    // True once the server holds no connection on the user-ID port.
    bool noConnectionLeft() const
    {
        return whileTheServerWorks([this] { return cc::test::serverConnectionsOn(ports.userId) == 0; });
    }

    std::string find_;
    std::string refused_;
};

} // namespace

TEST_P(HalfClosingClients, EveryRequestIsAnsweredInOrderAndEveryHalfClosedConnectionIsClosed)
{
    struct Round {
        const char *name;
        std::size_t split;
        bool halfClose;
    };
    const Round rounds[] = {
        {"one write, half-closed", 0, true},
        {"7-byte writes, half-closed", 7, true},
        {"1-byte writes, half-closed", 1, true},
        {"7-byte writes, read to the end", 7, false},
    };
    for (const Round &round : rounds) {
        SCOPED_TRACE(round.name);
        std::vector<PipelinedPlan> plans;
        for (const int count : kCounts)
            plans.push_back(plan(count, round.split, round.halfClose));
        const std::vector<PipelinedOutcome> outcomes = cc::test::runPipelined(ports.userId, plans, server->working());
        double longestClose = 0;
        for (std::size_t i = 0; i < plans.size(); ++i) {
            EXPECT_TRUE(answeredInOrder(plans[i], outcomes[i])) << kCounts[i] << " requests";
            if (round.halfClose && outcomes[i].closedByServer)
                longestClose = std::max(longestClose, outcomes[i].closedAt - outcomes[i].lastReplyAt);
        }
        if (round.halfClose)
            std::printf("  %s: the longest close after a last reply: %.3f s\n", round.name, longestClose);
        EXPECT_TRUE(noConnectionLeft()) << cc::test::serverConnectionsOn(ports.userId) << " held";
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, HalfClosingClients,
                         ::testing::Values(Limits{"DefaultLimit", ""}, Limits{"FourUnderWay", "4"}),
                         [](const ::testing::TestParamInfo<Limits> &info) { return std::string(info.param.name); });

// Clients that pipeline many requests and read their replies slowly (1 KB
// every 3 ms, with a 4 KB receive buffer), so that replies wait on the
// server's side far longer than a watchdog interval: each gets every reply
// once, in order, at the default limit and at a low one. Before, a reply whose
// send had not completed when its watchdog fell due was written again behind
// the rest (20,130 replies to 20,000 requests, out of order).
class SlowReaders : public HalfClosingClients {};

TEST_P(SlowReaders, GetEveryReplyOnceAndInTheirOrder)
{
    std::vector<PipelinedPlan> plans;
    for (int i = 0; i < 2; ++i) {
        PipelinedPlan slow = plan(10000, 0, false);
        slow.readChunk = 1024;
        slow.readPauseMs = 3;
        slow.receiveBuffer = 4096;
        plans.push_back(std::move(slow));
    }
    const std::vector<PipelinedOutcome> outcomes = cc::test::runPipelined(ports.userId, plans, server->working());
    for (std::size_t i = 0; i < plans.size(); ++i) {
        EXPECT_TRUE(answeredInOrder(plans[i], outcomes[i])) << "client " << i;
        std::printf("  client %zu: %zu replies in %.2f s\n", i, outcomes[i].replies.size(), outcomes[i].lastReplyAt);
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, SlowReaders,
                         ::testing::Values(Limits{"DefaultLimit", ""}, Limits{"TwoUnderWay", "2"}),
                         [](const ::testing::TestParamInfo<Limits> &info) { return std::string(info.param.name); });

} // namespace half_closing_clients_test
