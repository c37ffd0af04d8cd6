// The transaction table on the installation's own database files in a temporary
// program folder: a posting stores its number and rows in the current database, the
// module tests read the current database through the slot's opener. (The work-station
// check and the customer code list on these files: tests/net/userid/transaction_link_test.cpp.)
#include "support/DbFilesTestSupport.h"
#include "support/OfflineConnection.h"

#include "db/Openers.h"
#include "trnsvc/ConfirmNumberTable.h"
#include "trnsvc/DatabasePosting.h"
#include "trnsvc/InstallationServices.h"
#include "trnsvc/TransactionRecord.h"
#include "trnsvc/TransactionDispatch.h"
#include "platform/engine/Recordset.h"
#include "support/AwaitTask.h"

#include <QCoro/QCoroTask>
#include <QFileInfo>

namespace installation_services_test {

using namespace cc::net;
using namespace cc::trnsvc;

namespace {

// The base class supplies the installation's files; this one adds connections of the transaction
// family on a chosen slot. The slot decides which set of open databases a connection uses, so two
// slots give two independent views of the same files.
class InstallationServices : public cc::db::test::DbFilesTest {
protected:
    ConnectionPtr transactionConnection(int slot)
    {
        return cc::test::offlineConnection(Family::Transaction, slot);
    }
};

} // namespace

TEST_F(InstallationServices, APostingStoresItsNumberAndRowsInTheCurrentDatabase)
{
    // The working date comes in as a function and is fixed here, so the postings do not depend on
    // the day the test runs.
    TransactionDispatch dispatch(installationTransactionServices([] { return QDate(2031, 3, 14); }));
    install(dispatch, kPaymentKind, [](ConnectionPtr, QString) -> QCoro::Task<PostingWrites> {
        co_return [](Connection &c) {
            cc::engine::Database *db = postingDatabase(c);
            // The first payment creates the table inside its own posting and the second finds it
            // there, so the work can run any number of times on the same files.
            if (!db->tableExists(u"Card"_qs))
                db->execute(u"CREATE TABLE Card (Customer Text(20), Confirm Text(12))"_qs);
            db->execute(u"INSERT INTO Card VALUES (?, ?)"_qs,
                        {c.state<TransactionRecord>().transactionKey, confirmNumberText(c.confirmationNumber)});
        };
    });
    const DispatchTablePtr table = dispatch.table();
    const ConnectionPtr connection = transactionConnection(1);
    // Both payments go over one connection, one after the other, and draw 1 and then 2.
    for (int i = 0; i < 2; ++i) {
        cc::test::dispatchOn(table, u"@@SendingARPayment@@MOD01"_qs + QString(200, u' ') + u"CUST1"_qs, connection);
    }
    EXPECT_EQ(connection->confirmationNumber, 2);

    // Reading through slot 2 opens the database separately from slot 1, which did the writing. The
    // rows seen here have therefore been committed to the file and are not just visible to the
    // writer.
    const ConnectionPtr reader = transactionConnection(2);
    cc::test::awaitTask(cc::db::OpenFileCustomerOnlineTRN(cc::db::slotDatabases(*reader)));
    cc::engine::Database &db = *cc::db::slotDatabases(*reader).TrnDatabase;
    // Sorting by the zero-padded text is sorting by number, so the first row must be C/CC/0000001.
    auto cards = db.openRecordset(u"SELECT Confirm FROM Card ORDER BY Confirm"_qs, cc::engine::RecordsetType::Snapshot);
    ASSERT_EQ(cards->recordCount(), 2);
    EXPECT_EQ(cards->value(0).toString(), u"C/CC/0000001"_qs);
    // The suffix is taken from the installation, as the postings do, because the counter's table
    // name is built from it.
    auto counter = db.openRecordset(confirmNumberTableName(cc::db::dataSuffix()));
    EXPECT_EQ(counter->value(u"ConfirmNumber"_qs).toDouble(), 2.0);
    EXPECT_TRUE(QFileInfo(installationTestServices().currentDatabaseFile).isFile());
}

TEST_F(InstallationServices, ModuleTestsReadTheSlotsCurrentDatabase)
{
    const TestServices services = installationTestServices();
    const ConnectionPtr connection = transactionConnection(1);
    // No customer table yet: the look-up fails and the outlet counts as unknown.
    EXPECT_EQ(cc::test::awaitTask(moduleTestAnswer(*services.moduleTests, *connection, u"C1"_qs, false)),
              u"@@CCModule-Exists@@No-Outlet"_qs);

    // The test does not open this database itself: the look-up above has done so for the slot,
    // failing only on the missing table. Without that earlier call there would be nothing to
    // dereference here.
    cc::engine::Database &current = *cc::db::slotDatabases(*connection).TrnDatabase;
    const QString suffix = cc::db::dataSuffix();
    current.execute(u"CREATE TABLE ServerMasterCustomer%1 (Code Text(12), Name Text(50))"_qs.arg(suffix));
    current.execute(u"CREATE TABLE ServerMasterManPower%1 (Code Text(12), Stamp Text(54))"_qs.arg(suffix));
    current.execute(u"INSERT INTO ServerMasterCustomer%1 VALUES ('C1', 'Shop')"_qs.arg(suffix));
    current.execute(u"INSERT INTO ServerMasterManPower%1 VALUES ('S1', 'E1')"_qs.arg(suffix));
    // C1 is padded with 18 blanks to 20 characters, so that S1 is read as the man-power code. Both
    // tables now exist and both codes are found, which leaves nothing behind the Exists text.
    EXPECT_EQ(cc::test::awaitTask(moduleTestAnswer(*services.moduleTests, *connection, u"C1                  S1"_qs, false)),
              u"@@CCModule-Exists@@"_qs);
}

} // namespace installation_services_test
