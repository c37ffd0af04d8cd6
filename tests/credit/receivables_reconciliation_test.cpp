// The reconciliation of the sales-invoice receivables and the remaining credit
// it sets, on small encrypted files of both sides.
#include "support/DbTestSupport.h"

#include "credit/ReceivablesReconciliation.h"
#include "db/DatabaseFiles.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"

#include "support/AwaitTask.h"

namespace receivables_reconciliation_test {

using namespace cc::credit;
using cc::db::dataSuffix;

namespace {

// Table names on both sides carry the data suffix, so the tests build them here instead of writing
// them out.
QString sfx(const char *base)
{
    return QLatin1String(base) + dataSuffix();
}

// Three databases stand for the parties of a run: own holds the customers and their limits, si the
// receivable card and its summary, year the archive. A test seeds them through customer(),
// divisionRow() and card(), calls run(), and reads the tables back with count() and column() to
// see what the steps moved, removed or rebuilt.
class ReceivablesReconciliation : public cc::engine::test::DbTest {
protected:
    void SetUp() override
    {
        own = create(u"SvrSumCC.db"_qs);
        si = create(u"SvrSumSI.db"_qs);
        // This file gets no tables here; the archive table that the tests count afterwards is made
        // by the run itself.
        year = create(u"SvTrnSI2026.db"_qs);
        cc::schema::createTable(*own, cc::schema::customerLayout(), sfx("ServerMasterCustomer"));
        cc::schema::createTable(*own, cc::schema::customerMultiCreditLayout(),
                                sfx("ServerMasterCustomerMultiCreditLimitETC"));
        // The sibling's own tables, only the columns this server touches; its
        // DocumentNote is wider than the archive's.
        si->execute(QLatin1String("CREATE TABLE ") + sfx("DetailARCard")
                    + QLatin1String(" (ServerConfirmNumber Double, DateTRN DateTime, NumberTRN Text(20), "
                                    "CustomerCode Text(20), TypeOfTRN Integer, ReferenceNumber Text(20), "
                                    "DocumentName Text(20), DocumentNote Text(50), PaymentDate DateTime, "
                                    "SalesAmount Double, PaymentAmount Double, CreditNoteAmount Double, "
                                    "DebetNoteAmount Double, TaxAmount Double, CreditTerm Integer, "
                                    "GroupProduct Text(12))"));
        // The live summary is created from the layout of the pending summary, so both have the
        // same columns.
        cc::schema::createTable(*si, cc::schema::pendingARSummaryOutletLayout(), sfx("ARSummaryOutlet"));
    }

    // CreditRemains starts at 1, a value no expected result has, so a row the run did not reach is
    // easy to spot. The division is a QVariant so that a test can store Null.
    void customer(const QString &code, const QVariant &division, double limit, const QString &subRoute)
    {
        own->execute(QLatin1String("INSERT INTO ") + sfx("ServerMasterCustomer")
                         + QLatin1String(" (Code, Division, CreditLimit, CreditRemains, UnderSubRouteCode, "
                                         "HandleBySalesman, OutletType) VALUES (?, ?, ?, 1, ?, 'S1', 'T1')"),
                     {code, division, limit, subRoute});
    }

    // The credit limit of one customer in one product group, again with CreditRemains at 1. The
    // group may be Null.
    void divisionRow(const QString &code, const QVariant &group, double limit)
    {
        own->execute(QLatin1String("INSERT INTO ") + sfx("ServerMasterCustomerMultiCreditLimitETC")
                         + QLatin1String(" (Code, GroupCode, CreditLimit, CreditRemains, UnderSubRouteCode, "
                                         "HandleBySalesman, OutletType) VALUES (?, ?, ?, 1, 'R9', 'S9', 'T9')"),
                     {code, group, limit});
    }

    // Tests fill this by position, so the order of the fields matters: {N1, C1, DIV1, 12, 0.0,
    // 1.0} is a payment of 1 with the other amounts 0 and no note. The amounts are QVariant
    // because one test row needs Null in them.
    struct Card {
        QString number, customer;
        QVariant group;
        int type;
        QVariant sales, payment = 0.0, credit = 0.0, debit = 0.0, tax = 0.0;
        QVariant note = {};
    };

    // The bound values follow the column list, not the struct: the note comes before the amounts
    // and the group comes last. DateTRN (46000) and PaymentDate (46010) differ so that a test can
    // tell which of them a moved row's date was taken from.
    void card(const Card &c)
    {
        si->execute(QLatin1String("INSERT INTO ") + sfx("DetailARCard")
                        + QLatin1String(" (ServerConfirmNumber, DateTRN, NumberTRN, CustomerCode, TypeOfTRN, "
                                        "DocumentNote, PaymentDate, SalesAmount, PaymentAmount, CreditNoteAmount, "
                                        "DebetNoteAmount, TaxAmount, CreditTerm, GroupProduct) "
                                        "VALUES (7, 46000, ?, ?, ?, ?, 46010, ?, ?, ?, ?, ?, 30, ?)"),
                    {c.number, c.customer, c.type, c.note, c.sales, c.payment, c.credit, c.debit, c.tax, c.group});
    }

    // The year text has to agree with archive(), because it ends the name of the archive table.
    ReconciliationFiles files() { return {own, si, year, u"2026"_qs}; }

    // Waits for the task to end, so the databases can be read as soon as this returns. A
    // ReconciliationFailed from a step comes out of this call. Without a progress argument the
    // callbacks are unset, and the run has to cope with that.
    ReconciliationOutcome run(ReconciliationFiles f, ReconciliationProgress progress = {})
    {
        return cc::test::awaitTask(ReconcileReceivables(std::move(f), std::move(progress)));
    }

    // The condition is appended as it stands and so must begin with a blank. Count(*) yields one
    // row even when nothing matches, which is why front() has a value to take.
    int count(cc::engine::Database &db, const QString &table, const QString &where = {}, const QVariantList &params = {})
    {
        return column(db, QLatin1String("Select Count(*) as N From ") + table + where, u"N"_qs, params).front().toInt();
    }

    // The year follows the data suffix, not the base name.
    QString archive() const { return sfx("DetailARCard") + QLatin1String("Year2026"); }

    std::shared_ptr<cc::engine::Database> own, si, year;
};

const QVariant kGeneral = u"$general$"_qs;
// A default QVariant is bound as a database Null.
const QVariant kNull;

} // namespace

// One run covers all the steps, since later ones work on what earlier ones leave behind. Each
// invoice number below sets up a situation of its own, and the balances that remain add up to the
// final credit figures.
TEST_F(ReceivablesReconciliation, RepairsTheCardRebuildsTheSummaryAndSetsTheRemainingCredit)
{
    // The sub-route differs for each customer, so a summary row shows whose record it was filled
    // from.
    customer(u"C1"_qs, u"$general$"_qs, 1000, u"R1"_qs);
    customer(u"C2"_qs, u"$general$"_qs, 300, u"R2"_qs);
    customer(u"C3"_qs, u"$general$"_qs, 100, u"R3"_qs);
    customer(u"C4"_qs, u"$general$"_qs, 50, u"R4"_qs);
    divisionRow(u"C1"_qs, u"DIV1"_qs, 500);
    // Rows filed under no group are set too: to their limit, having no summary row.
    customer(u"C5"_qs, QVariant(), 700, u"R5"_qs);
    divisionRow(u"C5"_qs, QVariant(), 60);

    // Open with 200 + 20 = 220, the larger part of the 260 that C1 owes in the general group.
    card({u"N1"_qs, u"C1"_qs, kGeneral, 9, 200.0, 0.0, 0.0, 0.0, 20.0});
    card({u"N1"_qs, u"C1"_qs, kGeneral, 13, 100.0, 0.0, 0.0, 0.0, 10.0}); // loses sales and tax
    // With no sales amount there is nothing to clear, so the tax of 5 survives. It still stays out
    // of the balance, as the row is not an invoice.
    card({u"N1"_qs, u"C1"_qs, kGeneral, 13, 0.0, 0.0, 0.0, 0.0, 5.0});   // keeps its tax
    // Its payment of 1 must not lower the DIV1 balance, which stays at the 80 of N7.
    card({u"N1"_qs, u"C1"_qs, u"DIV1"_qs, 12, 0.0, 1.0});                   // invoice in another group: stays
    // 100 - 100.4 leaves -0.4, which is zero in whole units, so the invoice counts as settled
    // although the amounts are not equal.
    card({u"N2"_qs, u"C1"_qs, kGeneral, 9, 100.0, 100.4});                  // settled at whole units
    card({u"N2"_qs, u"C1"_qs, kGeneral, 12, 0.0, 100.4});                   // archived with it
    card({u"N2"_qs, u"C2"_qs, kGeneral, 9, 50.0});                          // same number, other customer: open
    card({u"N3"_qs, u"C2"_qs, kGeneral, 12, 0.0, 0.0, 15.0});               // parked, makes the pending summary
    card({u"N4"_qs, u"C2"_qs, kGeneral, 12, 0.0, 0.0, 5.0});                // parked, adds its credit note
    card({u"N5"_qs, u"C1"_qs, u"DIV1"_qs, 13, 0.0, 3.0});                   // no invoice: archived ...
    // The two N5 rows are in different groups, one of them Null, and still have to leave the card
    // together.
    card({u"N5"_qs, u"C1"_qs, kNull, 12, 0.0, 4.0});                        // ... with this one
    card({u"N6"_qs, u"C2"_qs, kGeneral, 9, 30.0});
    card({u"N6"_qs, u"C2"_qs, kGeneral, 9, 30.0});                          // duplicate: goes
    card({u"N6"_qs, u"C2"_qs, kGeneral, 16, 30.0});                         // other type: stays
    card({u"N6"_qs, u"C1"_qs, kGeneral, 9, 40.0});                          // other customer: stays
    card({u"N7"_qs, u"C1"_qs, u"DIV1"_qs, 16, 80.0, kNull, kNull, kNull, kNull}); // null sums count as 0
    card({u"N8"_qs, u"C4"_qs, kGeneral, 9, 90.0, 0.0, 0.0, 0.0, 10.0});     // open beyond the limit
    // Two summary rows from before the run. The one for C1 spells the group with a capital G and
    // has to be recognised all the same; the one for C3 has no card rows behind it. Their amounts
    // are far from the true ones, so a figure left standing would spoil the credit checked at the
    // end.
    si->execute(QLatin1String("INSERT INTO ") + sfx("ARSummaryOutlet")
                + QLatin1String(" (OutletCode, SubRouteCode, GroupProductCode, NumberOfInvoice, SalesAmount) VALUES "
                                "('C1', 'KEEP', '$General$', 9, 9999), ('C3', 'R3', '$general$', 1, 999)"));

    QStringList sections;
    ReconciliationProgress progress;
    // Capturing the local list by reference works because run() returns only after the task has
    // ended.
    progress.section = [&](const QString &text) { sections << text; };
    // Stops the test here on any other outcome, as the checks below read tables that a complete
    // run leaves behind.
    ASSERT_EQ(run(files(), progress), ReconciliationOutcome::Done);
    EXPECT_EQ(sections, (QStringList{u"AR Section"_qs, u"Credit-Remaining Updating..."_qs, QString()}));

    const QString cardT = sfx("DetailARCard");
    // Step 1.
    EXPECT_EQ(column(*si, QLatin1String("Select TaxAmount From ") + cardT
                              + QLatin1String(" Where TypeOfTRN = 13 Order by TaxAmount"), u"TaxAmount"_qs),
              (QVariantList{0.0, 5.0}));
    // Step 2 and 3: archived rows of N2 (C1) and N5, ToDayDate from PaymentDate.
    EXPECT_EQ(count(*year, archive()), 4);
    // 46010 is the PaymentDate that card() writes; with DateTRN it would be 46000.
    EXPECT_EQ(count(*year, archive(), u" Where NumberInv = 'N2' And CustomerCode = 'C1' And ToDayDate = 46010"_qs), 2);
    EXPECT_EQ(count(*year, archive(), u" Where NumberInv = 'N5'"_qs), 2);
    EXPECT_EQ(count(*si, cardT, u" Where NumberTRN = 'N2'"_qs), 1) << "the other customer's N2 stays";
    // The three general rows and the DIV1 row are all still there.
    EXPECT_EQ(count(*si, cardT, u" Where NumberTRN = 'N1'"_qs), 4);
    // Step 3: parked rows with their summary.
    EXPECT_EQ(count(*si, cardT, u" Where NumberTRN = 'N3' Or NumberTRN = 'N4' Or NumberTRN = 'N5'"_qs), 0);
    // The parked rows keep their original DateTRN.
    EXPECT_EQ(column(*si, QLatin1String("Select NumberTRN From ") + sfx("PendingDetailARCard")
                              + QLatin1String(" Where DateTRN = 46000 Order by NumberTRN"), u"NumberTRN"_qs),
              (QVariantList{u"N3"_qs, u"N4"_qs}));
    // Comparing the whole list also proves that N3 and N4 share one summary row, with 15 + 5 = 20.
    const auto pending = column(*si, QLatin1String("Select * From ") + sfx("PendingARSummaryOutlet"), u"CreditNoteAmount"_qs);
    EXPECT_EQ(pending, QVariantList{20.0});
    // R2 is the sub-route of customer C2, as the card rows carry none.
    EXPECT_EQ(column(*si, QLatin1String("Select * From ") + sfx("PendingARSummaryOutlet"), u"SubRouteCode"_qs),
              QVariantList{u"R2"_qs});
    // Step 4: duplicates within one customer only.
    EXPECT_EQ(count(*si, cardT, u" Where NumberTRN = 'N6'"_qs), 3);
    // Steps 5 and 6: rebuilt summary, the orphan gone, kept columns kept.
    const QString summary = sfx("ARSummaryOutlet");
    // KEEP instead of the customer's own R1 shows that the existing row was updated, not replaced.
    EXPECT_EQ(column(*si, QLatin1String("Select * From ") + summary
                              + QLatin1String(" Where OutletCode = 'C1' And GroupProductCode = '$general$'"),
                     u"SubRouteCode"_qs),
              QVariantList{u"KEEP"_qs});
    EXPECT_EQ(count(*si, summary, u" Where OutletCode = 'C3'"_qs), 0);
    // The open invoices of C2 are N2, N6 of type 9 and N6 of type 16; the duplicate N6 is no
    // longer counted.
    EXPECT_EQ(column(*si, QLatin1String("Select * From ") + summary
                              + QLatin1String(" Where OutletCode = 'C2'"), u"NumberOfInvoice"_qs),
              QVariantList{3});
    // The tax of N7 is Null on the card but is stored in the summary as 0.
    EXPECT_EQ(column(*si, QLatin1String("Select * From ") + summary
                              + QLatin1String(" Where GroupProductCode = 'DIV1'"), u"TaxAmount"_qs),
              QVariantList{0.0});

    // Steps 7 and 8.
    const struct {
        // The remaining credit is the limit less the rebuilt balance. A customer with limits in
        // both tables, such as C1, gets a separate figure in each.
        const char *table, *code;
        double remains;
    } expected[] = {
        {"ServerMasterCustomer", "C1", 1000 - 260},  // N1 220 + N6 40
        {"ServerMasterCustomer", "C2", 300 - 110},   // N2 50 + N6 30 + N6 (16) 30
        {"ServerMasterCustomer", "C3", 100},         // no summary row left: the limit
        {"ServerMasterCustomer", "C4", 50 - 100},    // not clamped
        {"ServerMasterCustomerMultiCreditLimitETC", "C1", 500 - 80},
        {"ServerMasterCustomer", "C5", 700},                    // Division null
        {"ServerMasterCustomerMultiCreditLimitETC", "C5", 60}, // GroupCode null
    };
    // The one-value list also requires that the code has a single row in that table.
    for (const auto &e : expected)
        EXPECT_EQ(column(*own, QLatin1String("Select CreditRemains From ") + sfx(e.table)
                                   + QLatin1String(" Where Code = ?"),
                         u"CreditRemains"_qs, {QString::fromLatin1(e.code)}),
                  QVariantList{e.remains})
            << e.table << " " << e.code;
}

// The card row is one that the first step would change, type 13 with a sales amount, so finding
// its 100 intact shows that not even that step ran.
TEST_F(ReceivablesReconciliation, OneSideMissingChangesNothing)
{
    customer(u"C1"_qs, u"$general$"_qs, 1000, u"R1"_qs);
    card({u"N1"_qs, u"C1"_qs, kGeneral, 13, 100.0, 0.0, 0.0, 0.0, 10.0});
    // The three passes share the same databases, so a change made in one pass would show up in the
    // next as well.
    for (ReconciliationFiles f : {ReconciliationFiles{nullptr, si, year, u"2026"_qs},
                                  ReconciliationFiles{own, nullptr, year, u"2026"_qs},
                                  ReconciliationFiles{own, si, nullptr, u"2026"_qs}}) {
        // A missing side is reported as an outcome, not thrown as ReconciliationFailed.
        EXPECT_EQ(run(f), ReconciliationOutcome::SideMissing);
        EXPECT_EQ(count(*si, sfx("DetailARCard"), u" Where SalesAmount = 100"_qs), 1);
        // Even the creation of the pending table has to wait until all the files are known to be
        // there.
        EXPECT_FALSE(si->tableExists(sfx("PendingDetailARCard")));
        EXPECT_EQ(column(*own, QLatin1String("Select CreditRemains From ") + sfx("ServerMasterCustomer"),
                         u"CreditRemains"_qs),
                  QVariantList{1.0});
    }
}

// The two rows of a settled invoice move as one unit. The first fits the archive and the second
// does not, so the failure must also undo whatever was done for the first.
TEST_F(ReceivablesReconciliation, AFailedMoveLeavesNoRowHalfMoved)
{
    customer(u"C1"_qs, u"$general$"_qs, 1000, u"R1"_qs);
    // Paid in full, 100 - 100 = 0, which makes N2 due for the archive in step 2.
    card({u"N2"_qs, u"C1"_qs, kGeneral, 9, 100.0, 100.0});
    // The archive's DocumentNote holds 20 characters: this row cannot be archived.
    card({u"N2"_qs, u"C1"_qs, kGeneral, 12, 0.0, 100.0, 0.0, 0.0, 0.0, QString(30, QLatin1Char('x'))});

    try {
        run(files());
        // Reached only when run() returns normally, which would mean that the failure was
        // swallowed.
        FAIL() << "the run went on past a failed move";
    } catch (const ReconciliationFailed &failed) {
        EXPECT_EQ(failed.step(), u"Step 2"_qs);
    }
    // Both rows are still on the card, including the one that could have been archived.
    EXPECT_EQ(count(*si, sfx("DetailARCard"), u" Where NumberTRN = 'N2'"_qs), 2);
    // The archive table exists by now but is empty, so no copy of a row is left on both sides.
    EXPECT_EQ(count(*year, archive()), 0);
    EXPECT_EQ(column(*own, QLatin1String("Select CreditRemains From ") + sfx("ServerMasterCustomer"), u"CreditRemains"_qs),
              QVariantList{1.0})
        << "later steps do not run";
}

} // namespace receivables_reconciliation_test
