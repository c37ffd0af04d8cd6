// Postings waiting for their turn to write beside a long work, in the test's
// own event loop, counted in turns of the loop (a call that posts itself again
// runs once a turn). Each posting stands for reads and a write step of 12 ms,
// so a slice of writes holds three of them. A turn of the loop goes either to
// a slice of postings or to the long work, never to both, so another client's
// request waits behind one of them; the long work gets one turn in four while
// postings wait, and every posting is written in the order it came.
#include "platform/engine/GroupCommit.h"
#include "platform/engine/WriteTurn.h"
#include "platform/os/TurnTaking.h"

#include "support/AwaitTask.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace write_turn_test {

using namespace std::chrono_literals;

TEST(WriteTurn, PostingsAndALongWorkNeverShareATurnOfTheLoop)
{
    constexpr int kPostings = 30;
    int loopTurns = 0;
    bool counting = true;
    std::function<void()> countTurn = [&] {
        ++loopTurns;
        if (counting)
            QMetaObject::invokeMethod(QCoreApplication::instance(), countTurn, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(QCoreApplication::instance(), countTurn, Qt::QueuedConnection);

    std::vector<int> postingTurns;
    std::vector<int> writtenInOrder;
    const auto posting = [&](int number) -> QCoro::Task<> {
        const bool given = co_await cc::engine::turnToWrite();
        EXPECT_TRUE(given);
        std::this_thread::sleep_for(12ms);
        cc::engine::GroupCommit::addStepTime(12ms);
        postingTurns.push_back(loopTurns);
        writtenInOrder.push_back(number);
    };
    std::vector<int> longTurns;
    const auto longWork = [&]() -> QCoro::Task<> {
        cc::os::TurnTaking turns(1ms);
        while (writtenInOrder.size() < std::size_t(kPostings)) {
            std::this_thread::sleep_for(2ms);
            co_await turns.offer();
            longTurns.push_back(loopTurns);
        }
    };
    const auto all = [&]() -> QCoro::Task<> {
        QCoro::Task<> work = longWork();
        std::vector<QCoro::Task<>> postings;
        for (int i = 0; i < kPostings; ++i)
            postings.push_back(posting(i));
        for (auto &p : postings)
            co_await p;
        co_await work;
    };
    cc::test::awaitTask(all());
    counting = false;

    ASSERT_EQ(writtenInOrder.size(), std::size_t(kPostings));
    for (int i = 0; i < kPostings; ++i)
        EXPECT_EQ(writtenInOrder[std::size_t(i)], i);
    const std::set<int> turnsOfPostings(postingTurns.begin(), postingTurns.end());
    int shared = 0;
    int longTurnsWhilePostingsWaited = 0;
    int fewestTurnsBetween = 1 << 30;
    for (std::size_t i = 0; i < longTurns.size(); ++i) {
        shared += turnsOfPostings.count(longTurns[i]) ? 1 : 0;
        if (longTurns[i] < postingTurns.back()) {
            ++longTurnsWhilePostingsWaited;
            if (i > 0)
                fewestTurnsBetween = std::min(fewestTurnsBetween, longTurns[i] - longTurns[i - 1]);
        }
    }
    EXPECT_EQ(shared, 0) << "a turn of the loop ran both a slice of postings and the long work";
    EXPECT_GE(longTurnsWhilePostingsWaited, 2) << "the long work stood still while postings waited";
    EXPECT_GE(fewestTurnsBetween, 4) << "the long work went on before the postings' slices";
}

} // namespace write_turn_test
