// The acknowledgements the transaction dispatcher handles itself: each moves one wait
// flag of its own connection (and keeps the row number the client confirms), sends
// nothing and leaves every other flag alone.
#include "trnsvc/TransactionRecord.h"
#include "trnsvc/TransactionDispatch.h"

#include <QCoro/QCoroTask>

#include "support/OfflineConnection.h"
#include <gtest/gtest.h>

namespace transaction_acknowledgements_test {

using namespace cc::net;
using namespace cc::trnsvc;

TEST(TransactionAcknowledgements, EachMovesItsOwnFlag)
{
    // A null rowNumber means the stored row number must stay as it was; an empty but non-null one
    // means it must be overwritten with nothing. The History cases also show how the count is
    // read: 2.5 is cut to 2 and 99999 is held at 32767.
    const struct {
        QString text;
        WaitFlag flag;
        int value;
        QString rowNumber;
    } cases[] = {
        {u"@@SendingDataToCCServer-Accepted@@"_qs, WaitFlag::Data, 1, {}},
        {u"@@DualAgreeInfo-Accepted@@whatever"_qs, WaitFlag::Data, 1, {}},
        {u"@@SendingCCLogFromServerAccepted@@  12  "_qs, WaitFlag::Record, 1, u"12"_qs},
        {u"@@SendingCCLogFromServerAccepted@@"_qs, WaitFlag::Record, 1, u""_qs},
        {u"@@RecordCard-Accepted@@"_qs, WaitFlag::Record, 1, {}},
        {u"@@SendingPendingOrder-Accepted@@ 3"_qs, WaitFlag::History, 3, {}},
        {u"@@SendingPendingOrder-Accepted@@5"_qs, WaitFlag::History, 5, {}},
        {u"@@SendingPendingOrder-Accepted@@2.5"_qs, WaitFlag::History, 2, {}},
        {u"@@SendingPendingOrder-Accepted@@99999"_qs, WaitFlag::History, 32767, {}},
        {u"@@SendingPendingOrder-Accepted@@"_qs, WaitFlag::History, 0, {}}, // the sender keeps waiting
        {u"@@SendingPriceListHistoryReport-Accepted@@"_qs, WaitFlag::History, 1, {}},
        {u"@@SendingInternalPriceListHistoryReport-Accepted@@"_qs, WaitFlag::History, 1, {}},
    };
    // The dispatcher is a temporary; the shared pointer keeps its table alive for the loop.
    const DispatchTablePtr table = TransactionDispatch().table();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A new connection for each case starts with all flags waiting, so a flag moved by an
        // earlier text cannot hide a wrong one.
        const ConnectionPtr connection = cc::test::offlineConnection();
        // A marker that no request contains, so an untouched row number can be told from one that
        // was cleared.
        connection->state<TransactionRecord>().acknowledgedRowNumber = u"old"_qs;
        cc::test::dispatchOn(table, c.text, connection);
        // Goes through all flags by index, so a text that moves a second flag fails as well.
        for (std::size_t f = 0; f < kWaitFlagCount; ++f) {
            const auto flag = static_cast<WaitFlag>(f);
            EXPECT_EQ(connection->flag(flag), flag == c.flag ? c.value : FlagValue::Waiting) << f;
        }
        // The test is isNull() and not isEmpty(), since an acknowledgement without a row number
        // does clear the field.
        EXPECT_EQ(connection->state<TransactionRecord>().acknowledgedRowNumber,
                  c.rowNumber.isNull() ? u"old"_qs : c.rowNumber);
        EXPECT_TRUE(connection->lastReply.isEmpty());
    }
}

} // namespace transaction_acknowledgements_test
