// A whole period's rows read in the order they were stored (PeriodRows): on a
// real encrypted record card whose period's rows lie in runs longer than one
// read, apart from each other by more than one run's gap, among another
// period's rows, with salesman codes in small letters, blank or missing, each
// query gets exactly the rows its own statement selects, in stored order, once,
// whether the ids come from the index on period, call type and salesman or,
// without it, from the period's.
#include "support/AwaitTask.h"
#include "support/DbTestSupport.h"
#include "support/OutsideWriter.h"

#include "platform/engine/Recordset.h"
#include "platform/os/TurnTaking.h"
#include "reports/performance/PeriodRows.h"
#include "schema/Creators.h"
#include "schema/TableNames.h"

#include <chrono>

namespace period_rows_test {

using cc::engine::test::OutsideWriter;
using cc::reports::performance::PeriodIndex;
using cc::reports::performance::PeriodRowsQuery;
using cc::reports::performance::readPeriodRows;
using cc::reports::performance::RowsRead;

namespace {

const QString kPassword = QStringLiteral("secret");

class PeriodRows : public cc::engine::test::DbTest {
protected:
    void SetUp() override
    {
        {
            const auto created = create(QStringLiteral("history.db"), kPassword);
            table = cc::schema::CreateRecordCard(*created, QStringLiteral("ZCC"), cc::schema::Year{u"2031"_qs});
            created->close();
        }
        OutsideWriter writer(path(QStringLiteral("history.db")), kPassword, 0);
        // Rows 1 to 3000: period 4, orders and deliveries in turn, five
        // salesmen, some in small letters, blank or without a code. Rows 3001
        // to 3200: period 5. Rows 3201 to 10200: one row in 70 of period 4.
        const QByteArray t = table.toUtf8();
        ASSERT_TRUE(writer.run(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10200) INSERT INTO [" + t
            + "] (Code, CallsType, CallsResult, CallsBy, Periode) SELECT 'I' || i, i % 2, (i / 2) % 2, "
              "CASE WHEN i % 97 = 0 THEN NULL WHEN i % 89 = 0 THEN '  ' WHEN i % 13 = 0 THEN 's' || (i % 5) "
              "ELSE 'S' || (i % 5) END, CASE WHEN i <= 3000 THEN 4 WHEN i <= 3200 THEN 5 WHEN i % 70 = 0 THEN 4 "
              "ELSE 6 END FROM n"));
        history = open(QStringLiteral("history.db"), kPassword);
    }

    // The ids one statement selects, in stored order.
    QList<qint64> idsOf(const QString &condition)
    {
        QList<qint64> ids;
        const auto rows = history->openRecordset(u"Select _rowid_ As RowNumber from ["_qs + table + u"] Where "_qs
                                                     + condition + u" Order By _rowid_"_qs,
                                                 cc::engine::RecordsetType::Snapshot);
        for (; !rows->eof(); rows->moveNext())
            ids << rows->value(0).toLongLong();
        rows->close();
        return ids;
    }

    QString table;
    std::shared_ptr<cc::engine::Database> history;
};

} // namespace

TEST_F(PeriodRows, EachQueryGetsTheRowsOfItsOwnStatementOnceInStoredOrder)
{
    const std::vector<PeriodRowsQuery> queries{{table, 4, 0, u"Code, CallsBy"_qs, u" And CallsResult = 1"_qs},
                                               {table, 4, 1, u"Code"_qs, QString()}};
    const QList<qint64> orders = idsOf(u"Periode = 4 And CallsType = 0 And CallsResult = 1"_qs);
    const QList<qint64> deliveries = idsOf(u"Periode = 4 And CallsType = 1"_qs);
    ASSERT_GT(orders.size(), 700);
    // The ids found a salesman at a time, then (the index on period, call
    // type and salesman dropped) every call type's of the period at once.
    for (const PeriodIndex shape : {PeriodIndex::PeriodTypeSalesman, PeriodIndex::Period}) {
        SCOPED_TRACE(int(shape));
        if (shape == PeriodIndex::Period)
            history->execute(u"DROP INDEX [PeriodeCallsTypeCallsBy] ON ["_qs + table + u"]"_qs);
        ASSERT_EQ(cc::reports::performance::periodIndexOf(*history, table), shape);
        QList<qint64> read[2];
        int runs = 0;
        cc::os::TurnTaking turns(std::chrono::milliseconds(1));
        const RowsRead end = cc::test::awaitTask(readPeriodRows(
            *history, queries, turns, [&](std::size_t query, cc::engine::Recordset &rows) {
                runs += query == 0 ? 1 : 0;
                for (; !rows.eof(); rows.moveNext()) {
                    read[query] << rows.value(QStringLiteral("RowNumber")).toLongLong();
                    EXPECT_EQ(rows.value(QStringLiteral("Code")).toString(),
                              u"I"_qs + QString::number(read[query].back()));
                }
                return true;
            }));
        EXPECT_EQ(end, RowsRead::Whole);
        EXPECT_EQ(read[0], orders);
        EXPECT_EQ(read[1], deliveries);
        // The first 3000 rows in two runs at least, and each row of one in 70 in a run of its own.
        EXPECT_GT(runs, 2 + 7000 / 70 - 1);
    }
}

TEST_F(PeriodRows, AReaderThatStopsEndsThePassAndAMissingTableHasNoRows)
{
    cc::os::TurnTaking turns;
    int calls = 0;
    const RowsRead stopped = cc::test::awaitTask(readPeriodRows(*history, {{table, 4, 0, u"Code"_qs, QString()}}, turns,
                                                            [&](std::size_t, cc::engine::Recordset &) {
                                                                ++calls;
                                                                return false;
                                                            }));
    EXPECT_EQ(stopped, RowsRead::Ended);
    EXPECT_EQ(calls, 1);

    calls = 0;
    const std::vector<PeriodRowsQuery> elsewhere{{u"RecordCard2040ZCC"_qs, 4, 0, u"Code"_qs, QString()}};
    const RowsRead missing =
        cc::test::awaitTask(readPeriodRows(*history, elsewhere, turns, [&](std::size_t, cc::engine::Recordset &) {
            ++calls;
            return true;
        }));
    EXPECT_EQ(missing, RowsRead::Whole);
    EXPECT_EQ(calls, 0);
}

} // namespace period_rows_test
