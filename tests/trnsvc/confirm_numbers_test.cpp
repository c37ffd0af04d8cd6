/*
 * Checks how confirmation numbers are drawn from a stored counter, written as text and tied to a
 * table name. Each draw reads the counter from an in-memory store, moves it on, writes it back
 * with the working day and then shows on the connection, so the tests compare both sides. Stores
 * are shared where two connections must compete for numbers and fresh where a starting value
 * matters. No database or network is involved.
 */
#include "trnsvc/ConfirmNumberTable.h"
#include "trnsvc/ConfirmNumbers.h"
#include "net/Connection.h"
#include "support/MemoryConfirmNumberStore.h"
#include "support/OfflineConnection.h"

#include <gtest/gtest.h>

#include <set>

namespace confirm_numbers_test {

using namespace cc::net;
using namespace cc::trnsvc;
using cc::test::MemoryConfirmNumberStore;

namespace {

const QDate kWorkingDay(2024, 3, 15);

ConnectionPtr record()
{
    return cc::test::offlineConnection(Family::Transaction);
}

} // namespace

TEST(ConfirmNumbers, TheCounterRunsFromOneTo999999AndStartsAgain)
{
    const struct {
        std::optional<double> stored;
        qint32 next;
    } cases[] = {
        {std::nullopt, 1}, // no row yet
        {0, 1},
        {41, 42},
        {999998, 999999},
        {999999, 1},
        {1000005, 1},      // edited from outside
        {-3, 1},           // out of range
        {std::nan(""), 1},
    };
    // A new store and a new connection for each case keep one case's counter from becoming the
    // next one's starting value.
    for (const auto &c : cases) {
        MemoryConfirmNumberStore store;
        store.stored = c.stored;
        const ConnectionPtr conn = record();
        EXPECT_EQ(NextConfirmNumber(*conn, store, kWorkingDay), c.next);
        EXPECT_EQ(conn->confirmationNumber, c.next);
        EXPECT_EQ(store.stored, double(c.next));
        EXPECT_EQ(store.storedDate, kWorkingDay);
    }
}

TEST(ConfirmNumbers, EachConnectionKeepsItsOwnNumberUntilItsNextDraw)
{
    MemoryConfirmNumberStore store;
    const ConnectionPtr a = record();
    const ConnectionPtr b = record();
    NextConfirmNumber(*a, store, kWorkingDay);
    NextConfirmNumber(*b, store, kWorkingDay);
    EXPECT_EQ(a->confirmationNumber, 1);
    EXPECT_EQ(b->confirmationNumber, 2);
    NextConfirmNumber(*a, store, kWorkingDay);
    EXPECT_EQ(a->confirmationNumber, 3);
    EXPECT_EQ(b->confirmationNumber, 2);
}

TEST(ConfirmNumbers, ANumberIsNeverHandedOutTwiceWhenTheCounterCannotBeSaved)
{
    MemoryConfirmNumberStore store;
    const ConnectionPtr conn = record();
    std::set<qint32> handedOut;
    for (int i = 0; i < 20; ++i) {
        // Write failures are armed on draws 1, 4, 7 and so on up to 19, read failures on draws 5,
        // 12 and 19, so the last draw has both armed.
        store.failNextWrite = (i % 3 == 1);
        store.failNextRead = (i % 7 == 5);
        const qint32 before = conn->confirmationNumber;
        try {
            const qint32 n = NextConfirmNumber(*conn, store, kWorkingDay);
            EXPECT_TRUE(handedOut.insert(n).second) << "number " << n << " handed out twice";
        } catch (const ConfirmNumberError &) {
            EXPECT_EQ(conn->confirmationNumber, before); // the connection keeps its number
        }
    }
    // The set is sorted, so its last element is the highest number; 20 draws from an empty store
    // stay far below the wrap at 999999, which makes the highest also the latest.
    EXPECT_EQ(store.stored, double(*handedOut.rbegin()));
}

TEST(ConfirmNumbers, TextIsTheNumberInSevenDigits)
{
    EXPECT_EQ(confirmNumberText(1), u"C/CC/0000001"_qs);
    EXPECT_EQ(confirmNumberText(7), u"C/CC/0000007"_qs);
    EXPECT_EQ(confirmNumberText(123456), u"C/CC/0123456"_qs);
    EXPECT_EQ(confirmNumberText(999999), u"C/CC/0999999"_qs);
}

TEST(ConfirmNumbers, TableNameCarriesTheTrimmedDataSuffix)
{
    EXPECT_EQ(confirmNumberTableName(u" ZUK "), u"ConfirmNumberTRNZUK"_qs);
}

} // namespace confirm_numbers_test
