// The receivable balance over a sales-invoice file's DetailARCard, and the
// sales-invoice folder and password forms.
#include "support/DbTestSupport.h"

#include "credit/ReceivableBalances.h"
#include "credit/SalesInvoiceFiles.h"
#include "db/DatabaseFiles.h"

namespace receivable_balances_test {

using namespace cc::credit;

namespace {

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
    row(u"C1"_qs, u"$general$"_qs, 9, 200, 100, 20, 0, 20);
    row(u"C1"_qs, u"$general$"_qs, 16, 100, 0, 0, 0, 10);
    row(u"C1"_qs, u"$general$"_qs, 12, 0, 999, 0, 0, 0);  // settlement rows do not count
    row(u"C1"_qs, u"$general$"_qs, 13, 0, 0, 999, 0, 0);
    row(u"C1"_qs, u"DIV1"_qs, 9, 50, 0, 0, 5, 0);
    row(u"C2"_qs, u"$general$"_qs, 9, 70, 80, 0, 0, 0);

    EXPECT_DOUBLE_EQ(receivableBalance(*db, u"C1"_qs, u"$general$"_qs), 210);
    EXPECT_DOUBLE_EQ(receivableBalance(*db, u"C1"_qs, u"DIV1"_qs), 55);
    EXPECT_DOUBLE_EQ(receivableBalance(*db, u"C2"_qs, u"$general$"_qs), -10);
    EXPECT_DOUBLE_EQ(receivableBalance(*db, u"C3"_qs, u"$general$"_qs), 0) << "no invoice row";
    EXPECT_DOUBLE_EQ(receivableBalance(*db, u"C1' or '1'='1"_qs, u"$general$"_qs), 0);
}

TEST(SalesInvoiceFiles, TheFolderIsTheLocationCutAtItsLastBackslash)
{
    EXPECT_EQ(salesInvoiceFolder(u"C:\\ZUK\\SI\\SalesInvoice.exe"_qs), u"C:\\ZUK\\SI"_qs);
    EXPECT_EQ(salesInvoiceFolder(u"SI\\"_qs), u"SI"_qs);
    EXPECT_FALSE(salesInvoiceFolder(u""_qs));
    EXPECT_FALSE(salesInvoiceFolder(u"SalesInvoice.exe"_qs));
    EXPECT_TRUE(salesInvoiceDatabasePath(u"/tmp/si"_qs).endsWith(u"/tmp/si/SvrSI/SvrSumSI."_qs + cc::db::dataSuffix()));
}

TEST(SalesInvoiceFiles, ThePasswordWrapsThePieceInTheTrimmedLogin)
{
    EXPECT_EQ(salesInvoicePassword(u" abc  "_qs, u"XYZ"_qs), u"abcXYZabc"_qs);
    EXPECT_EQ(salesInvoicePassword(u""_qs, u"XYZ"_qs), u"XYZ"_qs);
}

} // namespace receivable_balances_test
