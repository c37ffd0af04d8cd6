// The receivable balance over a sales-invoice file's DetailARCard, and the
// modules' folders, files and password forms.
#include "support/DbTestSupport.h"
#include "support/TextPrinters.h"

#include "credit/ReceivableBalances.h"
#include "credit/SalesInvoiceFiles.h"
#include "db/DatabaseFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

namespace receivable_balances_test {

using namespace cc::credit;

namespace {

// Holds one DetailARCard table with just the columns the balance needs. A test fills it through
// row() and asks receivableBalance() for one customer and one product group at a time, so rows of
// several customers can sit side by side in the same table.
class ReceivableBalances : public cc::engine::test::DbTest {
protected:
    void SetUp() override
    {
        db = create();
        db->execute(QLatin1String("CREATE TABLE DetailARCard") + cc::db::dataSuffix()
                    + QLatin1String(" (NumberTRN Text(20), CustomerCode Text(20), GroupProduct Text(12), "
                                    "TypeOfTRN Integer, SalesAmount Double, PaymentAmount Double, "
                                    "CreditNoteAmount Double, DebetNoteAmount Double, TaxAmount Double)"));
    }

    // The INSERT names no columns, so the values must stay in the order of the CREATE TABLE in
    // SetUp(). NumberTRN is N1 for all rows, which leaves customer, group and type to tell them
    // apart.
    void row(const QString &customer, const QString &group, int type, double sales, double payment, double credit,
             double debit, double tax)
    {
        db->execute(QLatin1String("INSERT INTO DetailARCard") + cc::db::dataSuffix()
                        + QLatin1String(" VALUES ('N1', ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {customer, group, type, sales, payment, credit, debit, tax});
    }

    std::shared_ptr<cc::engine::Database> db;
};

} // namespace

TEST_F(ReceivableBalances, InvoiceRowsAloneMakeTheBalance)
{
    // Sales and tax add, payment and credit note subtract: 200 + 20 - 100 - 20 = 100. The type 16
    // row below adds 100 + 10, which makes the 210 expected for this group.
    row(u"C1"_qs, u"$general$"_qs, 9, 200, 100, 20, 0, 20);
    row(u"C1"_qs, u"$general$"_qs, 16, 100, 0, 0, 0, 10);
    // The 999 is large enough to show at once: counting this row would turn 210 into -789.
    row(u"C1"_qs, u"$general$"_qs, 12, 0, 999, 0, 0, 0);  // settlement rows do not count
    row(u"C1"_qs, u"$general$"_qs, 13, 0, 0, 999, 0, 0);
    // A debit note raises the balance, 50 + 5 = 55, and the row stays out of the customer's
    // general balance.
    row(u"C1"_qs, u"DIV1"_qs, 9, 50, 0, 0, 5, 0);
    row(u"C2"_qs, u"$general$"_qs, 9, 70, 80, 0, 0, 0);

    EXPECT_DOUBLE_EQ(receivableBalance(*db, u"C1"_qs, u"$general$"_qs), 210);
    EXPECT_DOUBLE_EQ(receivableBalance(*db, u"C1"_qs, u"DIV1"_qs), 55);
    // An overpaid invoice gives a negative balance, 70 - 80 = -10; it is not cut off at zero.
    EXPECT_DOUBLE_EQ(receivableBalance(*db, u"C2"_qs, u"$general$"_qs), -10);
    EXPECT_DOUBLE_EQ(receivableBalance(*db, u"C3"_qs, u"$general$"_qs), 0) << "no invoice row";
    // The quotes have to remain part of the customer code, which then matches no row. Pasted into
    // the statement as text, the Or could let other rows into the sum.
    EXPECT_DOUBLE_EQ(receivableBalance(*db, u"C1' or '1'='1"_qs, u"$general$"_qs), 0);
}

TEST(SalesInvoiceFiles, TheFolderIsTheLocationCutAtItsLastSeparator)
{
    const struct {
        QString location;
        // No value means that the location has no separator and so names no folder, as with a bare
        // SalesInvoice.exe.
        std::optional<QString> folder;
    } cases[] = {
        {u"C:\\ZUK\\SI\\SalesInvoice.exe"_qs, u"C:\\ZUK\\SI"_qs},
        {u"SI\\"_qs, u"SI"_qs},
        // This server records its own path with slashes.
        {u"/srv/zuk/cc/ccserver.Exe"_qs, u"/srv/zuk/cc"_qs},
        {u"/srv/zuk/si/"_qs, u"/srv/zuk/si"_qs},
        // Whichever separator comes last.
        {u"C:/ZUK\\SI/SalesInvoice.exe"_qs, u"C:/ZUK\\SI"_qs},
        {u"C:\\ZUK/SI\\SalesInvoice.exe"_qs, u"C:\\ZUK/SI"_qs},
        {u""_qs, std::nullopt},
        {u"SalesInvoice.exe"_qs, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(moduleFolder(c.location), c.folder) << c.location.toStdString();
    // Compares the end of the path, with forward slashes between the parts.
    EXPECT_TRUE(salesInvoiceDatabasePath(u"/tmp/si"_qs).endsWith(u"/tmp/si/SvrSI/SvrSumSI."_qs + cc::db::dataSuffix()));
}

// The modules' files are named without regard to letter case: each part of a
// path is found as the folder holds it, and kept as asked where it is missing.
TEST(SalesInvoiceFiles, TheFilesAreFoundInTheLetterCaseTheFolderHolds)
{
    QTemporaryDir root;
    const QString sfx = cc::db::dataSuffix();
    const QDir folder(root.path());
    // Spellings differ on purpose from those the path functions ask for. The year file is left
    // out, so the last case below shows a folder that is found and a file name that is kept as
    // asked.
    for (const QString &held : {u"MainlocalZOTA."_qs + sfx, u"svrcc/SVRSUMCC."_qs + sfx, u"MAINLOCALSI."_qs + sfx,
                                u"SvrSI/SvrSumSI."_qs + sfx}) {
        // QFile creates a file but not its folder, so the parent has to exist before the open.
        ASSERT_TRUE(folder.mkpath(QFileInfo(folder.filePath(held)).path()));
        QFile file(folder.filePath(held));
        // Opening for writing is enough to create the file. It stays empty because the lookup is
        // about names.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The path functions run while this table is being filled, so it must come after the loop that
    // creates the files.
    const struct {
        QString asked;
        QString found;
    } cases[] = {
        {callsCycleLocalDatabasePath(root.path()), folder.filePath(u"MainlocalZOTA."_qs + sfx)},
        {callsCycleDatabasePath(root.path()), folder.filePath(u"svrcc/SVRSUMCC."_qs + sfx)},
        {siblingLocalDatabasePath(root.path()), folder.filePath(u"MAINLOCALSI."_qs + sfx)},
        {salesInvoiceDatabasePath(root.path()), folder.filePath(u"SvrSI/SvrSumSI."_qs + sfx)},
        {salesInvoiceYearDatabasePath(root.path(), u"2031"_qs), folder.filePath(u"SvrSI/SvTrnSI2031."_qs + sfx)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.asked, c.found);
}

// The login is trimmed before it is used on both sides: " abc  " with the piece XYZ gives
// abcXYZabc, with no blanks inside.
TEST(SalesInvoiceFiles, ThePasswordWrapsThePieceInTheTrimmedLogin)
{
    EXPECT_EQ(salesInvoicePassword(u" abc  "_qs, u"XYZ"_qs), u"abcXYZabc"_qs);
    EXPECT_EQ(salesInvoicePassword(u""_qs, u"XYZ"_qs), u"XYZ"_qs);
}

} // namespace receivable_balances_test
