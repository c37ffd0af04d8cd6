// The rows of a history listing over a real socket while the next row is read
// during the client's acknowledgement: a read that outlasts the row's watchdog
// interval sends no row twice, and a read that fails, whatever it throws, fails
// the listing only once the row before it has been acknowledged. The reads are
// made slow or failing by the row builder itself: no ordinary request to the
// server makes a read outlast a watchdog or fail with anything but a database
// error.
#include "support/AwaitTask.h"
#include "support/DbTestSupport.h"
#include "support/RowAcknowledgingPeer.h"

#include "net/Connection.h"
#include "platform/engine/Recordset.h"
#include "platform/os/TurnTaking.h"
#include "platform/text/Padding.h"
#include "reports/history/HistoryListing.h"
#include "schema/Creators.h"

#include <QThread>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace listing_read_ahead_test {

using namespace cc::reports::history;
using namespace std::chrono_literals;

namespace {

const QString kSuffix = QStringLiteral("ZCC");
const QString kRowMarker = QStringLiteral("@@SendingRow@@");
constexpr auto kInterval = 1000ms;

// What the listing meets while it reads ahead.
enum class Fault {
    LongRead,         // the second row takes longer to read than the watchdog interval
    DatabaseFailure,  // reading the second row fails in the database
    OtherFailure,     // reading the second row fails otherwise
    NextQueryFailure, // the read of the query after the last row fails
};

// The client's side: counts each row it receives and acknowledges it a
// little later, as a client answers.
class Client {
public:
    explicit Client(const cc::test::RowAcknowledgingPeer &peer) : peer_(peer) {}

    // How often the row with this text came.
    qsizetype received(const QString &row) const { return peer_.received().count((kRowMarker + row).toLatin1()); }
    int acknowledged() const { return peer_.acknowledged(); }

private:
    const cc::test::RowAcknowledgingPeer &peer_;
};

// How a listing ended.
struct Ending {
    int rows = 0;    // rows sent, when it ended without a failure
    QString failure; // what it failed with; empty for none
    bool databaseFailure = false;
    int acknowledgedBefore = 0; // the acknowledgements the client had given when it ended
};

QCoro::Task<Ending> listed(cc::net::ConnectionPtr connection, cc::db::DatabasePtr history, ListingQuery query,
                           const Client &client)
{
    const ListingMarkers markers{u"@@GetRows@@", kRowMarker, u"@@EOF-Rows@@", false, kInterval};
    Ending ending;
    cc::os::TurnTaking turns;
    try {
        const RowsSent sent = co_await sendListingRows(connection, markers, history, std::move(query), 0, turns);
        ending.rows = sent.rows;
    } catch (const cc::engine::DbError &error) {
        ending.failure = error.description();
        ending.databaseFailure = true;
    } catch (const std::exception &error) {
        ending.failure = QString::fromLatin1(error.what());
    }
    ending.acknowledgedBefore = client.acknowledged();
    co_return ending;
}

class ListingReadAhead : public cc::engine::test::DbTest {
protected:
    void SetUp() override
    {
        history = create();
        table = cc::schema::CreateOneMinuteProgressReportTable(*history, kSuffix, cc::schema::Year{u"2025"_qs});
        for (int period = 1; period <= 3; ++period)
            cc::engine::test::insertRow(*history, table,
                                        {{u"CustomerCode"_qs, u"C1"_qs},
                                         {u"ReportCode"_qs, u"R1"_qs},
                                         {u"ReportPeriod"_qs, period},
                                         {u"ProgressReport"_qs, QStringLiteral("P%1").arg(period)}});
    }

    // The rows P1 to P3 in period order, the fault met on the way.
    ListingQuery query(Fault fault) const
    {
        ListingQuery q;
        q.year = u"2025"_qs;
        q.table = table;
        q.sql = u"Select * from ["_qs + table + u"] Order by ReportPeriod"_qs;
        q.rowText = [fault](cc::engine::Recordset &rows) -> std::optional<QString> {
            const QString text = cc::text::trimBlanks(rows.value(u"ProgressReport"_qs).toString());
            if (text == u"P2"_qs) {
                if (fault == Fault::LongRead)
                    QThread::msleep((kInterval + 100ms).count());
                if (fault == Fault::DatabaseFailure)
                    throw cc::engine::DbError(cc::engine::err::Locked, u"The row is locked."_qs);
                if (fault == Fault::OtherFailure)
                    throw std::runtime_error("The row cannot be made.");
            }
            return text;
        };
        if (fault == Fault::NextQueryFailure)
            q.lastRowSent = [] { throw std::runtime_error("The next query cannot be read."); };
        return q;
    }

    cc::db::DatabasePtr history;
    QString table;
};

TEST_F(ListingReadAhead, NoRowComesTwiceForTheReadAndAFailureWaitsForTheAcknowledgement)
{
    const struct {
        Fault fault;
        const char *name;
        int rowsSent;    // each once
        QString failure; // empty: the listing ends normally
        bool databaseFailure;
        int acknowledgedBefore; // when the listing ended
    } cases[] = {
        {Fault::LongRead, "a long read", 3, {}, false, 3},
        {Fault::DatabaseFailure, "a database failure", 1, u"The row is locked."_qs, true, 1},
        {Fault::OtherFailure, "another failure", 1, u"The row cannot be made."_qs, false, 1},
        {Fault::NextQueryFailure, "the next query's failure", 3, u"The next query cannot be read."_qs, false, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const cc::test::PeeredConnection peered =
            cc::test::peeredConnection(cc::net::Family::Transaction, kRowMarker.toLatin1(), 20ms);
        ASSERT_TRUE(peered.connection);
        const cc::net::ConnectionPtr &connection = peered.connection;
        const Client client(*peered.peer);

        const Ending ending = cc::test::awaitTask(listed(connection, history, query(c.fault), client));

        EXPECT_EQ(ending.failure, c.failure);
        EXPECT_EQ(ending.databaseFailure, c.databaseFailure);
        EXPECT_EQ(ending.rows, c.failure.isEmpty() ? c.rowsSent : 0);
        EXPECT_EQ(ending.acknowledgedBefore, c.acknowledgedBefore) << "acknowledgements when the listing ended";
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(client.received(QStringLiteral("P%1").arg(row)), row <= c.rowsSent ? 1 : 0) << "row " << row;
        connection->close();
    }
}

} // namespace

} // namespace listing_read_ahead_test
