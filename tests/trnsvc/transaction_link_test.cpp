// The work-station password check and the customer code list over loopback, as the
// transaction service answers "@@TEST@@" and "@@GETALLRECORDS@@" behind the
// work-station's identity (1-15) and password (16-30): the real transaction table on
// the installation's own database files (MainZOTA and the current database) in a
// temporary program folder.
#include "useridsvc/UserIdServiceFixture.h"

#include "db/Openers.h"
#include "trnsvc/InstallationServices.h"
#include "trnsvc/TransactionDispatch.h"
#include "trnsvc/TrnCustomerList.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"
#include "support/TestClient.h"
#include "support/TestServer.h"
#include "support/AwaitTask.h"

#include <QFile>

#include <utility>

namespace transaction_link_test {

using namespace cc::db;
using namespace cc::trnsvc;
using cc::test::TestClient;
using cc::test::TestServer;
using cc::useridsvc::test::ask;
using cc::text::padRight;

namespace {

// Builds a request the way the service cuts it: 15 characters of identity, 15 of password, two
// blanks, then the command, which therefore begins at position 33. "DEPOT-PC1" has 9 characters
// and gets 6 blanks behind it.
QString trnCommand(const QString &identity, const QString &password, const QString &command)
{
    return padRight(identity, 15) + padRight(password, 15) + u"  "_qs + command;
}

QString customerTable()
{
    return cc::schema::tableName(cc::schema::customerLayout(), dataSuffix());
}

// A test fills the database files first, through registerWorkstations, storeCustomers or prepare,
// and then calls startService and connect. connect reads the port and password from server_, so it
// needs a started service.
class TransactionLinkTest : public cc::db::test::DbFilesTest {
protected:
    void TearDown() override
    {
        // The server goes first, so that it no longer runs when the base fixture takes down what
        // it set up.
        server_.reset();
        cc::db::test::DbFilesTest::TearDown();
    }

    // Writes into a database file before the service starts, and lets it go.
    static void prepare(const std::function<void()> &open, DatabasePtr ProgramDatabases::*handle,
                        const std::function<void(cc::engine::Database &)> &work)
    {
        open();
        // Taking the handle out leaves null in programDatabases(), so the service started later
        // does not find this connection, which is closed below.
        DatabasePtr db = std::exchange(programDatabases().*handle, nullptr);
        work(*db);
        db->close();
    }

    // Inserts the rows in the order given, which matters when a name occurs twice. It creates the
    // table as well, so a test can call it once.
    static void registerWorkstations(const std::vector<std::pair<QString, QString>> &rows)
    {
        prepare(OpenFileTCP, &ProgramDatabases::WorkstationCheckDatabase, [&](cc::engine::Database &db) {
            db.execute(u"CREATE TABLE ComputerRegistration (ComputerTCPIP Text(15), ComputerPassword Text(12))"_qs);
            // The values are bound as parameters, so the trailing blank of "DEPOT-PC1 " is part of
            // what is inserted.
            for (const auto &[name, password] : rows)
                db.execute(u"INSERT INTO ComputerRegistration (ComputerTCPIP, ComputerPassword) VALUES (?, ?)"_qs,
                           {name, password});
        });
    }

    // An empty list still creates the table, which lets a test tell a table without records from
    // no table at all.
    static void storeCustomers(const std::vector<std::pair<QString, QString>> &rows)
    {
        // OpenFileInventory returns a task, so the lambda waits for it to end; prepare takes the
        // handle directly afterwards and needs it set by then.
        prepare([] { cc::test::awaitTask(OpenFileInventory()); }, &ProgramDatabases::GlobalCurrentDatabase,
                [&](cc::engine::Database &db) {
            // A table name cannot be a bound parameter, so it is put into the statement's text,
            // while code and name are bound below.
            db.execute(u"CREATE TABLE %1 (Code Text(12), Name Text(25), LastUpdate Datetime)"_qs.arg(customerTable()));
            for (const auto &[code, name] : rows)
                db.execute(u"INSERT INTO %1 (Code, Name) VALUES (?, ?)"_qs.arg(customerTable()), {code, name});
        });
    }

    void startService()
    {
        TestServer::Options options;
        options.family = cc::net::Family::Transaction;
        cc::trnsvc::TransactionDispatch dispatch(cc::trnsvc::installationTransactionServices());
        cc::trnsvc::installTrnsvc(dispatch, cc::trnsvc::installationTestServices());
        // The table is taken after installTrnsvc has worked on the dispatch. The dispatch object
        // itself ends with this function.
        options.table = dispatch.table();
        server_ = std::make_unique<TestServer>(options);
    }

    TestClient connect() const { return TestClient(server_->port(), server_->versionTag(), server_->password()); }

    // Every reply of a request up to and including the first that is not a customer.
    std::vector<QString> customerList(TestClient &c, const QString &identity, const QString &password)
    {
        c.send(trnCommand(identity, password, u"@@GETALLRECORDS@@"_qs));
        std::vector<QString> replies;
        // Customer messages begin with the code, so "@@" marks the closing reply or a refusal. An
        // empty text also ends the loop, so a missing closing reply gives a list that fails the
        // comparison instead of a loop without end.
        for (QString reply = c.readText(); !reply.isEmpty(); reply = c.readText()) {
            replies.push_back(reply);
            if (reply.startsWith(u"@@"))
                break;
        }
        return replies;
    }

    std::unique_ptr<TestServer> server_;
};

} // namespace

TEST(TrnCustomerList, MessageIsTheTrimmedCodeAndNameInTheirWidths)
{
    // "C001" gets 8 blanks and "Alpha" 20, which makes 37 characters. The blanks around the stored
    // values must go before the padding, or they would shift the text.
    EXPECT_EQ(customerCodeMessage({u" C001 "_qs, u" Alpha "_qs}), padRight(u"C001", 12) + padRight(u"Alpha", 25));
    // Both values are too long: the 15-letter code is cut to 12 characters and the 30-letter name
    // to 25.
    const QString longOne = customerCodeMessage({u"ABCDEFGHIJKLMNO"_qs, QString(30, QLatin1Char('n'))});
    EXPECT_EQ(longOne, u"ABCDEFGHIJKL"_qs + QString(25, QLatin1Char('n')));
}

TEST_F(TransactionLinkTest, WorkstationCheckMatchesTheFirstRegistrationOfTheName)
{
    registerWorkstations({{u"DEPOT-PC1 "_qs, u"Pw12"_qs}, {u"DEPOT-PC2"_qs, u"first"_qs}, {u"DEPOT-PC2"_qs, u"second"_qs}});
    startService();
    TestClient c = connect();
    // Identity and password are compared differently: blanks around either are ignored, but letter
    // case counts only in the password. Quotes in an identity must be taken as plain characters of
    // a name, so those cases find no row and get @@NoTCP@@.
    const struct {
        const char16_t *identity;
        const char16_t *password;
        const char16_t *reply;
    } cases[] = {
        {u"DEPOT-PC1", u"Pw12", u"@@OK@@"},                // the stored name's trailing blank does not count
        {u"  depot-pc1", u"  Pw12  ", u"@@OK@@"},          // the name as the database compares it
        {u"DEPOT-PC1", u"pw12", u"@@WrongPassword@@"},     // the password exactly
        {u"DEPOT-PC1", u"", u"@@WrongPassword@@"},
        {u"DEPOT-PC2", u"first", u"@@OK@@"},
        {u"DEPOT-PC2", u"second", u"@@WrongPassword@@"},   // only the first row counts
        {u"DEPOT-PC9", u"Pw12", u"@@NoTCP@@"},
        {u"O'Brien", u"x", u"@@NoTCP@@"},
        {u"x' OR '1'='1", u"Pw12", u"@@NoTCP@@"},
        {u"' OR ''='", u"", u"@@NoTCP@@"},
    };
    for (const auto &t : cases) {
        const QString identity = QString::fromUtf16(t.identity);
        const QString password = QString::fromUtf16(t.password);
        EXPECT_EQ(ask(c, trnCommand(identity, password, u"@@TEST@@"_qs)), QString::fromUtf16(t.reply))
            << identity.toStdString() << " / " << password.toStdString();
    }
    // A surplus reply to an earlier case would be read as the answer to the next one; this catches
    // one after the last case.
    EXPECT_TRUE(c.quietFor(200));
}

TEST_F(TransactionLinkTest, ARegistrationLookUpThatFailsRefusesTheWorkstation)
{
    // The main database holds no registrations table at all.
    prepare(OpenFileTCP, &ProgramDatabases::WorkstationCheckDatabase, [](cc::engine::Database &) {});
    // With a customer stored, the list would have a record to send. That just @@NoTCP@@ comes back
    // shows that the work-station is checked before the list is read.
    storeCustomers({{u"C001"_qs, u"Alpha"_qs}});
    startService();
    TestClient c = connect();
    EXPECT_EQ(ask(c, trnCommand(u"DEPOT-PC1"_qs, u"Pw12"_qs, u"@@TEST@@"_qs)), u"@@NoTCP@@"_qs);
    EXPECT_EQ(customerList(c, u"DEPOT-PC1"_qs, u"Pw12"_qs), std::vector<QString>{u"@@NoTCP@@"_qs});
    EXPECT_TRUE(c.quietFor(200));
}

TEST_F(TransactionLinkTest, CustomerListStreamsEveryCustomerByCodeThenOkAndTheDate)
{
    registerWorkstations({{u"DEPOT-PC1"_qs, u"Pw12"_qs}});
    // Stored out of order on purpose. "C001" sorts before "C0010" because it is its beginning, and
    // "C0010" before "c002" because '1' comes before '2' in the fourth place.
    storeCustomers({{u"C003"_qs, u"Gamma"_qs},
                    {u"C001"_qs, u" Alpha"_qs},
                    {u"c002"_qs, u"Beta Trading Company Ltd."_qs},
                    {u"C0010"_qs, u"Delta"_qs}});
    {
        // The file's last change, with a fraction of a second that must not round up.
        QFile file(databasePath(DbFile::Current));
        // ReadWrite opens the file without emptying it, which WriteOnly alone would do, and
        // setFileTime needs an open file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Set after the last insert, since a later write would change the time again. The expected
        // reply shows 14:05:06 for 14:05:06.700.
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 2, 3), QTime(14, 5, 6, 700)),
                                     QFileDevice::FileModificationTime));
    }
    startService();
    TestClient c = connect();

    EXPECT_EQ(customerList(c, u"DEPOT-PC1"_qs, u"wrong"_qs), std::vector<QString>{u"@@WrongPassword@@"_qs});
    EXPECT_EQ(customerList(c, u"DEPOT-PC9"_qs, u"Pw12"_qs), std::vector<QString>{u"@@NoTCP@@"_qs});
    // customerList stops at the first reply with "@@", so customers sent after a refusal would
    // show up only here.
    EXPECT_TRUE(c.quietFor(200));

    const std::vector<QString> list = customerList(c, u"DEPOT-PC1"_qs, u"Pw12"_qs);
    // The 25-character name "Beta Trading Company Ltd." fills its width exactly and needs no
    // padding.
    const std::vector<QString> expected = {
        padRight(u"C001", 12) + padRight(u"Alpha", 25),
        padRight(u"C0010", 12) + padRight(u"Delta", 25),
        padRight(u"c002", 12) + u"Beta Trading Company Ltd."_qs, // letter case does not count in the order
        padRight(u"C003", 12) + padRight(u"Gamma", 25),
        u"@@OK@@03/02/2024 14:05:06"_qs, // at once followed by the moment of the last change
    };
    EXPECT_EQ(list, expected);
    EXPECT_TRUE(c.quietFor(200));
}

TEST_F(TransactionLinkTest, AnEmptyOrMissingCustomerTableGivesNoRecords)
{
    registerWorkstations({{u"DEPOT-PC1"_qs, u"Pw12"_qs}});
    startService();
    TestClient c = connect();
    EXPECT_EQ(customerList(c, u"DEPOT-PC1"_qs, u"Pw12"_qs), std::vector<QString>{u"@@NORECORDS@@"_qs});
    c.close();
    // The first service must be gone before storeCustomers opens the database file itself and
    // takes its handle out of programDatabases().
    server_.reset();

    // The table now exists but has no rows, and the answer must be the same as without a table.
    storeCustomers({});
    startService();
    TestClient d = connect();
    EXPECT_EQ(customerList(d, u"DEPOT-PC1"_qs, u"Pw12"_qs), std::vector<QString>{u"@@NORECORDS@@"_qs});
    EXPECT_TRUE(d.quietFor(200));
}

} // namespace transaction_link_test
