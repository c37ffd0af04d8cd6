// The acceptance of imported customer rows through the three public methods,
// on a program folder's current database: "OK" (new), "OK2" (overwrite) and
// "OK1" (division row) customer rows, and tax-properties rows.
#include "support/AwaitTask.h"
#include "support/DbFilesTestSupport.h"
#include "CustomerRecordText.h"

#include "db/DatabaseFiles.h"
#include "master/customers/CustomerImport.h"
#include "master/customers/CustomerTable.h"
#include "master/customers/CustomerTaxTable.h"
#include "master/customers/DivisionRowTable.h"

#include <QDir>

namespace customer_import_test {

using namespace cc::master::customers;
using namespace cc::master::customers::test;
using cc::test::awaitTask;

namespace {

// Handed to the import through its services, so the tests do not depend on the day they run.
const QDate kWorkingDate(2004, 3, 5);

// Every test starts with a new current database file. Rows go in through the public import methods
// and are checked through read, which opens the file separately.
class CustomerImportTest : public cc::db::test::DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        QDir(folder.path()).mkpath(QLatin1String(cc::db::kDataFolder));
        // The file is created in the data folder, which therefore has to exist first. It is closed
        // again at once so that later opens begin from the file itself.
        auto current = cc::engine::Engine::instance().defaultWorkspace()->createDatabase(
            cc::db::databasePath(cc::db::DbFile::Current), cc::db::creationConnectText(cc::db::test::mainPassword()));
        current->close();
        cc::engine::Engine::instance().closeAll();
    }

    // Puts the marker and the full record together as a client would. The result is the status
    // text, Exist for a refused overwrite, or no value when the record is not acceptable.
    std::optional<QString> accept(const CustomerFields &f, const QString &status)
    {
        return awaitTask(AcceptCustDataFromImportFacility(addCustomers(f), status, services));
    }

    // The stored rows, read on a handle of its own.
    template <class Read>
    auto read(Read reading)
    {
        auto db = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            cc::db::databasePath(cc::db::DbFile::Current), false, false,
            cc::db::openConnectText(cc::db::test::mainPassword()));
        // The result is taken by value before the handle closes, so a reading must return data
        // that does not depend on the open database.
        auto value = reading(*db);
        db->close();
        return value;
    }

    ImportServices services{[] { return kWorkingDate; }, {}};
};

// Saves the same code three times. The plain status stores the first row and refuses the second;
// the status ending in OK2 lets the third through and comes back unchanged.
TEST_F(CustomerImportTest, NewRowsAreStoredOnceAndOverwrittenOnlyWhenTheStatusSaysSo)
{
    CustomerFields f;
    f.taxBlock = taxBlock(QStringLiteral("PT Sinar"), QStringLiteral("Jakarta"));
    EXPECT_EQ(accept(f, QStringLiteral("Saved")), QStringLiteral("Saved"));

    CustomerFields again = f;
    again.name = QStringLiteral("Second");
    again.taxBlock = taxBlock(QStringLiteral("PT Other"), QStringLiteral("Bogor"));
    EXPECT_EQ(accept(again, QStringLiteral("Saved")), QStringLiteral("Exist"));
    EXPECT_EQ(read([](auto &db) { return findCustomer(db, QStringLiteral("C001"))->name; }), QStringLiteral("Toko Sinar"));
    EXPECT_EQ(read([](auto &db) { return ReadCustomerTaxProperties(db, QStringLiteral("C001")).left(8); }),
              QStringLiteral("PT Sinar")) << "a refused row stores no tax properties";

    EXPECT_EQ(accept(again, QStringLiteral("SavedOK2")), QStringLiteral("SavedOK2"));
    EXPECT_EQ(read([](auto &db) { return findCustomer(db, QStringLiteral("C001"))->name; }), QStringLiteral("Second"));

    // The code C001 exists already, but a blank division yields no value at all instead of Exist.
    CustomerFields blank;
    blank.division.clear();
    EXPECT_EQ(accept(blank, QStringLiteral("Saved")), std::nullopt);
}

// Unlike the customer row, a division row is overwritten without any special status. Exist here
// only says that the row was there before: the limit goes from 5000 to 7000 although the second
// call returns it.
TEST_F(CustomerImportTest, DivisionRowsReportWhetherTheyWereNew)
{
    CustomerFields f;
    f.division = QStringLiteral("D1");
    f.weeklyCC = QStringLiteral("4");
    EXPECT_EQ(awaitTask(AcceptCustDataFromImportFacilityToMultiCycle(addCustomers(f), services)), QStringLiteral("Saved"));
    f.creditLimit = QStringLiteral("7000");
    EXPECT_EQ(awaitTask(AcceptCustDataFromImportFacilityToMultiCycle(addCustomers(f), services)), QStringLiteral("Exist"));
    // The optional is dereferenced without a check, so this line relies on the first call having
    // stored the row.
    const DivisionRow row = read([](auto &db) { return *findDivisionRow(db, QStringLiteral("C001"), QStringLiteral("D1")); });
    EXPECT_EQ(row.creditLimit, 7000) << "an existing row is overwritten";
    // The record carries 4 in weeklyCC, which an ordinary save would store as this ratio; an
    // import leaves it at 0.
    EXPECT_EQ(row.bgRatio, 0);
    EXPECT_FALSE(read([](auto &db) { return findCustomer(db, QStringLiteral("C001")).has_value(); }));
}

TEST_F(CustomerImportTest, TaxRowsAreInsertedThenOverwritten)
{
    // A tax row is the code in 20 characters followed by 230 characters of properties, here 150
    // and 80.
    const QString first = cc::text::padRight(QStringLiteral("C009"), 20) + cc::text::padRight(QStringLiteral("Name One"), 150)
                          + cc::text::padRight(QStringLiteral("City"), 80);
    EXPECT_TRUE(awaitTask(AcceptTaxCustDataFromImportFacility(first)));
    // This row ends after the name. The stored text is still padded to 230, so City from the first
    // row must be gone: the overwrite replaces the whole text and merges nothing.
    const QString second = cc::text::padRight(QStringLiteral("C009"), 20) + QStringLiteral("Name Two");
    EXPECT_TRUE(awaitTask(AcceptTaxCustDataFromImportFacility(second)));
    const QString stored = read([](auto &db) { return ReadCustomerTaxProperties(db, QStringLiteral("C009")); });
    EXPECT_EQ(stored, cc::text::padRight(QStringLiteral("Name Two"), 230));
    // A row of blanks has no customer code and is turned down.
    EXPECT_FALSE(awaitTask(AcceptTaxCustDataFromImportFacility(QStringLiteral("   "))));
}

} // namespace

} // namespace customer_import_test
