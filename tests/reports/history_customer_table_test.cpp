// The customers of the service-level listing (customersMatching) on a real
// encrypted file: a pattern lists what one statement over the whole table
// lists, in the same order, over page ends, a null code, codes in small
// letters and with trailing blanks; and another program that waits to write
// to the file while a pattern's many customers are read gets in between two
// pages, its changes counting from the next page on, no code listed twice,
// while other requests get their turns between pages.
//
// The second test writes to the file while the listing reads it, as another
// program does: that program is what it is about.
#include "NumberedCustomers.h"
#include "support/DbTestSupport.h"
#include "support/OutsideWriter.h"
#include "support/TextPrinters.h"

#include "support/AwaitTask.h"

#include "db/DatabaseFiles.h"
#include "platform/os/TurnTaking.h"
#include "platform/engine/Recordset.h"
#include "reports/history/CustomerTable.h"
#include "schema/Creators.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace history_customer_table_test {

using cc::engine::test::OutsideWriter;
using cc::reports::history::customersMatching;
using cc::reports::history::ListedCustomer;
using cc::reports::test::insertNumberedCustomers;
using cc::reports::test::numberedCustomerCode;

namespace {

const QString kPassword = QStringLiteral("secret");

// Each customer as "code/name".
QStringList listed(const std::vector<ListedCustomer> &customers)
{
    QStringList texts;
    for (const ListedCustomer &customer : customers)
        texts << customer.code + u'/' + customer.name;
    return texts;
}

// Lets the event loop run long enough for a read window to end.
void endTheReadWindow()
{
    const QDeadlineTimer deadline(100);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A current database whose customer table holds `count` numbered customers
// and the rows `more` writes (see onTable), written by another connection.
class ServiceLevelCustomers : public cc::engine::test::DbTest {
protected:
    void seed(int count, const char *more = nullptr)
    {
        {
            const auto created = create(QStringLiteral("current.db"), kPassword);
            table = cc::schema::CreateCustomerTable(*created, cc::db::dataSuffix());
            created->close();
        }
        {
            OutsideWriter writer(path(QStringLiteral("current.db")), kPassword, 0);
            ASSERT_TRUE(insertNumberedCustomers(writer, table, count));
            ASSERT_TRUE(!more || writer.run(onTable(more)));
        }
        current = open(QStringLiteral("current.db"), kPassword);
    }

    // Another program's statement on the customer table, `[T]` standing for it.
    QByteArray onTable(QByteArray sql) const { return sql.replace("[T]", "[" + table.toUtf8() + "]"); }

    QString table;
    std::shared_ptr<cc::engine::Database> current;
};

} // namespace

TEST_F(ServiceLevelCustomers, APatternListsWhatOneStatementOverTheTableLists)
{
    // Past two page ends; beside the numbered customers one without a code,
    // codes in small letters and with trailing blanks.
    seed(2500,
         "INSERT INTO [T] (Code, Name) VALUES (NULL, 'no code'), ('c000100x', 'small letters'), "
         "('D1  ', 'trailing blanks'), ('B', 'before the rest')");
    const char *const fields[] = {"*", "c*", "C0001*", "*0", "C00249?*", "c000100x*", "*X", "d1*", "Z*"};
    for (const char *field : fields) {
        const QString pattern = QString::fromLatin1(field);
        std::vector<ListedCustomer> whole;
        const auto rows
            = current->openRecordset(u"Select Code, Name from ["_qs + table + u"] Where Code Like ? Order By Code"_qs,
                                     cc::engine::RecordsetType::Snapshot, {pattern.toUpper()});
        for (; !rows->eof(); rows->moveNext())
            whole.push_back(
                {rows->value(QStringLiteral("Code")).toString(), rows->value(QStringLiteral("Name")).toString()});
        rows->close();

        cc::os::TurnTaking turns;
        const auto paged = cc::test::awaitTask(customersMatching(*current, pattern, turns));
        ASSERT_TRUE(paged.has_value()) << field;
        EXPECT_EQ(listed(*paged), listed(whole)) << field;
    }
}

TEST_F(ServiceLevelCustomers, AnotherProgramWritesBetweenThePagesOfAPatternsCustomers)
{
    // Enough customers that reading them lasts many read windows.
    constexpr int kCustomers = 50000;
    seed(kCustomers);
    const QString last = numberedCustomerCode(kCustomers - 1);
    const QString beforeLast = numberedCustomerCode(kCustomers - 2);
    // As soon as the listing reads the file, the other program deletes the
    // first customer (read by then) and the last, renames the one before the
    // last, and adds one before all codes and one after them.
    const QByteArray changes
        = onTable(QStringLiteral("BEGIN IMMEDIATE; DELETE FROM [T] WHERE Code IN ('C000000', '%1'); "
                                 "UPDATE [T] SET Name = 'renamed' WHERE Code = '%2'; "
                                 "INSERT INTO [T] (Code, Name) VALUES ('A', 'added first'), "
                                 "('X', 'added last'); COMMIT")
                      .arg(last, beforeLast)
                      .toUtf8());
    endTheReadWindow();
    OutsideWriter writer(path(QStringLiteral("current.db")), kPassword, 10000);
    std::atomic<bool> stop{false}, committed{false};
    std::thread other([&] {
        while (!stop && !writer.fileInUse())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        committed = !stop && writer.run(changes);
    });
    // Turns between pages too: the other requests' events run between them.
    cc::os::TurnTaking turns(std::chrono::milliseconds(1));
    const auto customers = cc::test::awaitTask(customersMatching(*current, u"*"_qs, turns));
    EXPECT_GT(turns.turnsGiven(), 0);
    const bool committedWhileRead = committed;
    stop = true;
    endTheReadWindow(); // lets it in, if it still waits
    other.join();

    ASSERT_TRUE(customers.has_value());
    EXPECT_TRUE(committedWhileRead) << "the other program got in only after the customers were read";
    const QStringList texts = listed(*customers);
    ASSERT_EQ(texts.size(), kCustomers);
    EXPECT_EQ(texts.first(), u"C000000/Toko C000000"_qs);
    EXPECT_EQ(texts.mid(texts.size() - 3),
              (QStringList{u"%1/Toko %1"_qs.arg(numberedCustomerCode(kCustomers - 3)), beforeLast + u"/renamed"_qs,
                           u"X/added last"_qs}));
    int outOfOrder = 0;
    for (std::size_t i = 1; i < customers->size(); ++i)
        outOfOrder += (*customers)[i - 1].code.compare((*customers)[i].code, Qt::CaseInsensitive) < 0 ? 0 : 1;
    EXPECT_EQ(outOfOrder, 0) << "codes listed twice or out of order";
}

} // namespace history_customer_table_test
