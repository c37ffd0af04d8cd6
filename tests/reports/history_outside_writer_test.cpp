// The history listings beside another program that writes to the year's
// history file, through the real server: a row it writes while a long
// listing reads is listed (the listing's reads leave it a gap at least every
// few milliseconds, however long the listing reads in one go), and a file it
// holds while it commits is opened once it is free, not refused. Its write to
// the current database meanwhile, which the listing read once at its start,
// gets in while the listing still reads the history file.
//
// Unlike the other tests, these write to a file while the server has it
// open: the program beside the server is what they are about.
#include "HistoryServer.h"
#include "NumberedCustomers.h"
#include "support/OutsideWriter.h"

#include "schema/Creators.h"

#include <optional>

namespace history_outside_writer_test {

using namespace cc::reports::test;
using cc::engine::test::OutsideWriter;

namespace {

const QString kSuffix = QStringLiteral("ZCC");
const QString kYear = QStringLiteral("2025");
const QString kSales = QStringLiteral("@@SendingSalesCallsRecordCard@@");
const QString kEnd = QStringLiteral("@@EOF-SalesCallsRecordCard@@");

QString serviceLevelOf(const QString &customers)
{
    return u"@@GetSalesCallsRecordCardServiceLevel@@"_qs + f20(kYear) + f20(customers) + f20(QString())
        + f20(QString());
}

// Customers "C000000", "C000001", ... named "Toko " and their code; the
// year's record card holds an order of the customer `ordered`, if any.
class HistoryBesideAnotherProgram : public SeededHistoryServer {
protected:
    explicit HistoryBesideAnotherProgram(int customers, std::optional<int> ordered = std::nullopt)
        : customers_(customers)
        , ordered_(ordered)
    { }

    void seed() override
    {
        {
            const Db current = openCurrent();
            customerTable_ = cc::schema::CreateCustomerTable(*current, kSuffix);
            cc::schema::CreatePendingOrderTable(*current, kSuffix);
            current->close();
        }
        {
            const Db history = openHistory(kYear);
            card_ = cc::schema::CreateRecordCard(*history, kSuffix, cc::schema::Year{kYear});
            history->close();
        }
        cc::engine::Engine::instance().closeAll();
        OutsideWriter current(currentPath(), currentPassword(), 0);
        ASSERT_TRUE(insertNumberedCustomers(current, customerTable_, customers_));
        if (ordered_) {
            OutsideWriter history(historyPath(kYear), historyPassword(), 0);
            ASSERT_TRUE(history.run(orderOf(numberedCustomerCode(*ordered_), 1)));
        }
    }

    // What the other program writes to the current database: a new customer,
    // with the columns the seeded ones have.
    QByteArray customerOf(const QString &code) const
    {
        return "INSERT INTO [" + customerTable_.toUtf8() + "] (Code, Name, UserID, StatusCust, LastUpdate) VALUES ('"
            + code.toUtf8() + "', 'Toko " + code.toUtf8() + "', ' ', 0, 0)";
    }

    // What the other program writes: a successful order of the customer (the
    // card's row `number`), the columns a client module's call fills, the
    // others blank.
    QByteArray orderOf(const QString &customer, int number) const
    {
        return "INSERT INTO [" + card_.toUtf8()
            + "] (NoUrut, DescKey, DescCode, Code, SPNumber, CallsType, CallsResult, TypeCall, SalesVolume, "
              "SatuanPembagi, DateTRN) VALUES ("
            + QByteArray::number(number) + ", 'outlet', '" + customer.toUtf8() + "', 'I1', 'SP1', 0, 1, 1, 2, 1, " + QByteArray::number(day(2025, 3, 4)) + ")";
    }

    // The customer and the order of a listed row.
    static QString listedOrder(const QString &message)
    {
        return message.mid(kSales.size(), 50).trimmed() + u"/"_qs + message.mid(kSales.size() + 50, 20).trimmed();
    }

    const int customers_;
    const std::optional<int> ordered_;
    QString customerTable_;
    QString card_;
};

// Long enough that the listing reads its customers for a good while in one go,
// before and after the order of the middle one.
class LongListing : public HistoryBesideAnotherProgram {
protected:
    static constexpr int kCustomers = 200000;
    static constexpr int kOrdered = kCustomers / 2;

    LongListing()
        : HistoryBesideAnotherProgram(kCustomers, kOrdered)
    { }
};

class OneCustomer : public HistoryBesideAnotherProgram {
protected:
    OneCustomer()
        : HistoryBesideAnotherProgram(1)
    { }
};

TEST_F(LongListing, AnOrderAnotherProgramWritesWhileTheListingReadsIsListed)
{
    OutsideWriter other(historyPath(kYear), historyPassword(), 30000);
    auto c = client();
    c->send(serviceLevelOf(u"*"_qs));
    // The listing reads the history file (a moment's read would have let go of
    // it), however long it reads the customers first on a busy machine.
    int inUse = 0;
    ASSERT_TRUE(whileTheServerWorks([&] {
        inUse = other.fileInUse() ? inUse + 1 : 0;
        return inUse == 2;
    })) << "the listing never read the history file";
    // A new customer in the current database, whose customers the listing
    // read at its start, then an order of the last customer: each gets in
    // while the listing reads. The listing has not reached the last customer
    // yet: it stops at the middle one's order until that row is acknowledged,
    // which comes only after these writes.
    OutsideWriter currentWriter(currentPath(), currentPassword(), 30000);
    ASSERT_TRUE(currentWriter.run(customerOf(u"X000000"_qs)));
    const QString last = numberedCustomerCode(customers_ - 1);
    ASSERT_TRUE(other.run(orderOf(last, 2)));

    // The row comes once the listing has passed every customer before it,
    // however long that takes while the server goes on reading.
    const QStringList messages = listingMessages(*c, kSales);
    ASSERT_EQ(messages.size(), 3) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(listedOrder(messages[0]), u"Toko "_qs + numberedCustomerCode(kOrdered) + u"/SP1"_qs);
    EXPECT_EQ(listedOrder(messages[1]), u"Toko "_qs + last + u"/SP1"_qs);
    EXPECT_EQ(messages[2], kEnd);

    // Its reads over, the listing leaves both files to the other program.
    for (OutsideWriter *writer : {&other, &currentWriter})
        EXPECT_TRUE(whileTheServerWorks([writer] { return !writer->fileInUse(); }));
}

TEST_F(OneCustomer, AHistoryFileAnotherProgramCommitsToOpensOnceItIsFree)
{
    // The other program holds the file, as while it commits, from before the
    // listing opens it until shortly after.
    OutsideWriter other(historyPath(kYear), historyPassword(), 0);
    ASSERT_TRUE(other.run("BEGIN EXCLUSIVE; " + orderOf(numberedCustomerCode(0), 1)));
    auto c = client();
    c->send(serviceLevelOf(numberedCustomerCode(0)));
    EXPECT_TRUE(c->quietFor(150)) << "answered while the file was held";
    ASSERT_TRUE(other.run("COMMIT"));

    const QStringList messages = listingMessages(*c, kSales);
    ASSERT_EQ(messages.size(), 2) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(listedOrder(messages[0]), u"Toko C000000/SP1"_qs);
    EXPECT_EQ(messages[1], kEnd);
}

} // namespace

} // namespace history_outside_writer_test
