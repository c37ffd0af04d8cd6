// The transaction service's database bindings on the engine layer: the counter of
// confirmation numbers and the posting transaction, and the module-test look-ups.
#include "support/DbTestSupport.h"
#include "support/OfflineConnection.h"

#include "trnsvc/DatabaseLookups.h"
#include "trnsvc/DatabasePosting.h"
#include "trnsvc/TransactionRecord.h"
#include "trnsvc/TransactionDispatch.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "support/AwaitTask.h"

#include <QCoro/QCoroTask>

namespace database_bindings_test {

using namespace cc::net;
using namespace cc::trnsvc;
using cc::engine::Database;

namespace {

// The database already open, as the connection's slot holds it.
QCoro::Task<std::shared_ptr<Database>> databaseOf(std::shared_ptr<Database> db)
{
    co_return db;
}

// Gives each test an empty database, an opener that hands that database out, and one connection.
// Everything goes through the same open database, so the tests can look at the tables directly
// between two postings.
class DatabaseBindings : public cc::engine::test::DbTest
{
protected:
    void SetUp() override
    {
        db_ = create(QStringLiteral("SvrSumCC.TST"));
        // The connection argument is ignored: whichever connection asks gets db_. The lambda holds
        // this, so it must not be called after the fixture is gone.
        of_ = [this](Connection &) { return databaseOf(db_); };
        connection_ = cc::test::offlineConnection();
    }

    double storedNumber()
    {
        // Opens the table anew on each call, so the value is what the database holds now and not
        // what an earlier recordset read. The row count is checked here too, because a draw that
        // added a row instead of updating would leave the first row looking right.
        auto rows = db_->openRecordset(QStringLiteral("ConfirmNumberTRNTST"));
        EXPECT_EQ(rows->recordCount(), 1);
        return rows->value(QStringLiteral("ConfirmNumber")).toDouble();
    }

    int rowCount(const QString &table) { return db_->openRecordset(table)->recordCount(); }

    std::shared_ptr<Database> db_;
    DatabaseOf of_;
    ConnectionPtr connection_;
};

} // namespace

TEST_F(DatabaseBindings, TheCounterIsCreatedOnFirstUseAndKeepsOneRow)
{
    const QDate today(2024, 3, 5);
    {
        // The blanks around the suffix are trimmed, so this posting and the later ones given plain
        // TST share the table ConfirmNumberTRNTST that storedNumber() reads.
        DatabasePosting posting(db_, u" TST "_qs);
        posting.begin();
        EXPECT_EQ(NextConfirmNumber(*connection_, posting.confirmNumbers(), today), 1);
        posting.commit();
    }
    EXPECT_EQ(storedNumber(), 1.0);
    {
        // The inner scope matters: the posting is destroyed at its closing brace without a commit,
        // and only then is the stored number read. The draw gave 2, yet the table is back at 1.
        DatabasePosting posting(db_, u"TST"_qs);
        posting.begin();
        EXPECT_EQ(NextConfirmNumber(*connection_, posting.confirmNumbers(), today), 2);
        // Not committed: the draw is undone.
    }
    EXPECT_EQ(storedNumber(), 1.0);
    // Puts the counter on its highest value, so the next draw has to wrap to 1 in the real table
    // as well.
    db_->execute(QStringLiteral("UPDATE ConfirmNumberTRNTST SET ConfirmNumber = 999999"));
    {
        DatabasePosting posting(db_, u"TST"_qs);
        posting.begin();
        EXPECT_EQ(NextConfirmNumber(*connection_, posting.confirmNumbers(), today), 1);
        posting.commit();
    }
    EXPECT_EQ(storedNumber(), 1.0);
    auto row = db_->openRecordset(QStringLiteral("ConfirmNumberTRNTST"));
    // The date column holds a day number, so it is turned back into a date before it is compared
    // with the working day passed to the draw.
    EXPECT_EQ(cc::text::dateFromDayNumber(row->value(QStringLiteral("DateGetConfirm")).toDouble()), today);
}

TEST_F(DatabaseBindings, APostingStoresItsNumberAndItsRowsTogetherOrNeither)
{
    db_->execute(QStringLiteral("CREATE TABLE Card (Customer Text(20), Confirm Text(12))"));
    // Captured by reference in the installed work, so the same dispatch table can run one good
    // posting and then a failing one.
    bool fail = false;
    auto services = std::make_shared<TransactionServices>();
    services->openPosting = openDatabasePosting(of_, u"TST"_qs);
    services->workingDate = [] { return QDate(2024, 3, 5); };
    TransactionDispatch dispatch(services);
    // The work has two stages: the coroutine prepares and returns a function, and that function
    // does the writing. Rows are written only in the second stage, where postingDatabase() gives
    // the database of the running posting and the connection already carries its new number.
    install(dispatch, kPaymentKind, [&fail](ConnectionPtr, QString) -> QCoro::Task<PostingWrites> {
        co_return [&fail](Connection &c) {
            Database *database = postingDatabase(c);
            database->execute(QStringLiteral("INSERT INTO Card VALUES (?, ?)"),
                              {c.state<TransactionRecord>().transactionKey, confirmNumberText(c.confirmationNumber)});
            // Thrown after the insert on purpose: the row and the drawn number both exist by then,
            // so the posting has something to undo.
            if (fail)
                throw std::runtime_error("credit row is locked");
        };
    });
    const DispatchTablePtr table = dispatch.table();
    // The customer code stands behind MOD01 and 200 further characters; from there it reaches
    // transactionKey, which the work stores in Card.
    const QString payment = u"@@SendingARPayment@@MOD01"_qs + QString(200, u' ') + u"CUST1"_qs;

    cc::test::dispatchOn(table, payment, connection_);
    EXPECT_EQ(rowCount(u"Card"_qs), 1);
    EXPECT_EQ(storedNumber(), 1.0);
    EXPECT_EQ(db_->openRecordset(u"Card"_qs)->value(u"Confirm"_qs).toString(), u"C/CC/0000001"_qs);

    fail = true;
    // The same request again, now failing after its insert. The row count stays 1 and the counter
    // stays 1, so neither half of the posting survives alone.
    cc::test::dispatchOn(table, payment, connection_);
    EXPECT_EQ(rowCount(u"Card"_qs), 1);
    EXPECT_EQ(storedNumber(), 1.0);
    EXPECT_EQ(connection_->confirmationNumber, 1); // the number that was stored last
    // A failed posting must not leave its write step current, or later writes would run inside a
    // step that is already over.
    EXPECT_EQ(cc::engine::WriteStep::current(), nullptr);
}

TEST_F(DatabaseBindings, ModuleTestLookUpsCompareCodesAsTheEngineDoes)
{
    db_->execute(QStringLiteral("CREATE TABLE ServerMasterCustomerTST (Code Text(12), Name Text(50))"));
    db_->execute(QStringLiteral("CREATE TABLE ServerMasterInternalCustomerTST (Code Text(12), Name Text(50))"));
    db_->execute(QStringLiteral("CREATE TABLE ServerMasterManPowerTST (Code Text(12), Stamp Text(54))"));
    db_->execute(QStringLiteral("INSERT INTO ServerMasterCustomerTST VALUES ('C001', 'Shop')"));
    db_->execute(QStringLiteral("INSERT INTO ServerMasterInternalCustomerTST VALUES ('I001', 'Depot')"));
    db_->execute(QStringLiteral("INSERT INTO ServerMasterManPowerTST VALUES ('S1', 'E1L2L3')"));
    db_->execute(QStringLiteral("INSERT INTO ServerMasterManPowerTST VALUES ('S2', '   ')"));
    // Three kinds of stamp are set up: S1 has text, S2 only blanks, and S3 has none at all because
    // the column is left out and stays null.
    db_->execute(QStringLiteral("INSERT INTO ServerMasterManPowerTST (Code) VALUES ('S3')"));
    DatabaseModuleTests lookups(of_, u"TST"_qs);

    // Letter case does not count in the comparison: c001 finds the stored C001.
    EXPECT_TRUE(cc::test::awaitTask(lookups.customerExists(*connection_, u"c001"_qs)));
    // The quote characters are part of the code being looked up, so this text matches no row
    // instead of changing the condition.
    EXPECT_FALSE(cc::test::awaitTask(lookups.customerExists(*connection_, u"C001' OR '1'='1"_qs)));
    EXPECT_FALSE(cc::test::awaitTask(lookups.customerExists(*connection_, u"I001"_qs)));
    EXPECT_TRUE(cc::test::awaitTask(lookups.internalCustomerExists(*connection_, u"I001"_qs)));
    EXPECT_EQ(cc::test::awaitTask(lookups.manPowerStamp(*connection_, u"S1"_qs)), std::optional(u"E1L2L3"_qs));
    // An unknown code gives no value, while a known code without a stamp gives a null string; the
    // answers further down depend on this difference.
    EXPECT_EQ(cc::test::awaitTask(lookups.manPowerStamp(*connection_, u"S9"_qs)), std::nullopt);
    EXPECT_TRUE(cc::test::awaitTask(lookups.manPowerStamp(*connection_, u"S3"_qs))->isNull());
    // The man-power code starts after 20 characters, so C001 is followed by 16 blanks. A blank
    // stamp as for S2 reports a missing hierarchy, whereas the null stamp of S3 passes.
    EXPECT_EQ(cc::test::awaitTask(moduleTestAnswer(lookups, *connection_, u"C001                S2"_qs, false)),
              u"@@CCModule-Exists@@No-Hierarchy ManPower"_qs);
    EXPECT_EQ(cc::test::awaitTask(moduleTestAnswer(lookups, *connection_, u"C001                S3"_qs, false)),
              u"@@CCModule-Exists@@"_qs);

    // With the table gone the look-up itself fails. The answer is then the one for an unknown
    // man-power code, and no error reaches the caller.
    db_->execute(QStringLiteral("DROP TABLE ServerMasterManPowerTST"));
    EXPECT_EQ(cc::test::awaitTask(moduleTestAnswer(lookups, *connection_, u"C001                S1"_qs, false)),
              u"@@CCModule-Exists@@No-ManPower"_qs);
}

} // namespace database_bindings_test
