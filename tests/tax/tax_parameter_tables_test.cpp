// The two tax-invoice parameter tables in a real encrypted file: the default
// row of the start-up step, the saves, and the number request's draw.
#include "support/DbTestSupport.h"

#include "platform/engine/Recordset.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"
#include "tax/InvoiceParameterTable.h"
#include "tax/TaxInvoiceParameterTable.h"

namespace tax_parameter_tables_test {

using namespace cc::tax;

namespace {

// Googletest builds a new fixture object for each test, so the counters and row counts below begin
// from the database that SetUp opened for that test alone.
class TaxParameterTables : public cc::engine::test::DbTest {
protected:
    void SetUp() override { db = create(); }

    // The code and the date are fixed, so two calls give equal values and a test can compare a
    // stored row with a second call.
    TaxInvoiceParameters defaults() const { return defaultTaxInvoiceParameters(u"ACME"_qs, QDate(2024, 3, 5)); }

    // The table must exist before this is called. The set is closed before returning, so no
    // recordset stays open into the caller's next write step.
    int rows(const QString &table)
    {
        auto set = db->openRecordset(table);
        const int count = set->recordCount();
        set->close();
        return count;
    }

    // Inside a write step, as the handlers run it.
    template <class Writes>
    void step(Writes writes)
    {
        // Callers assign to their own locals inside the callable and check them on the next line,
        // so it has to have run by the time this returns.
        cc::engine::writeStep(u"test"_qs, writes);
    }

    std::shared_ptr<cc::engine::Database> db;
};

} // namespace

TEST_F(TaxParameterTables, StartUpCreatesTheTableWithTheDefaultRowAndLeavesARowAlone)
{
    step([&] { EXPECT_TRUE(ensureTaxInvoiceParameterRow(*db, defaults())); });
    const QString table = taxInvoiceParameterTableName();
    const cc::engine::TableDef made = db->tableDef(table);
    EXPECT_EQ(made.fields().size(), 22);
    EXPECT_TRUE(made.indexes().empty());
    const std::optional<TaxInvoiceParameters> row = readTaxInvoiceParameters(*db);
    ASSERT_TRUE(row);
    EXPECT_EQ(*row, defaults());
    // The date is held as text, not as a date value: QDate(2024, 3, 5) becomes "05 Mar 2024".
    EXPECT_EQ(row->taxAssingDate, u"05 Mar 2024"_qs);
    EXPECT_EQ(row->cnNumberEnd, u"999999999"_qs);

    // One field is made to differ from the defaults, so a second start-up step that wrote over the
    // row would show up as "ACME" again.
    TaxInvoiceParameters edited = *row;
    edited.companyName = u"Edited"_qs;
    step([&] { saveTaxInvoiceParameters(*db, edited); });
    step([&] { EXPECT_FALSE(ensureTaxInvoiceParameterRow(*db, defaults())); });
    EXPECT_EQ(readTaxInvoiceParameters(*db)->companyName, u"Edited"_qs);
    EXPECT_EQ(rows(table), 1);
    // The invoice parameters come only with their first save.
    EXPECT_FALSE(db->tableExists(invoiceParameterTableName()));
}

TEST_F(TaxParameterTables, AnOlderEmptyTableGetsTheDefaultRowInTheColumnsItHas)
{
    // The table as it stood before the invoice options and the credit notes.
    const cc::engine::TableDef full =
        cc::schema::tableDefOf(cc::schema::taxInvoiceParameterLayout(), taxInvoiceParameterTableName());
    // Only the first 15 columns are copied, in layout order, so the default row has to be written
    // without the later ones. A column inserted early in the layout would change what this table
    // holds.
    cc::engine::TableDef older(full.name());
    for (int i = 0; i < 15; ++i)
        older.addField(full.fields()[i]);
    db->appendTableDef(older);
    step([&] { EXPECT_TRUE(ensureTaxInvoiceParameterRow(*db, defaults())); });
    // The columns are read by name from a plain recordset, so the check does not lean on how
    // readTaxInvoiceParameters treats columns the table lacks.
    auto set = db->openRecordset(taxInvoiceParameterTableName());
    ASSERT_EQ(set->recordCount(), 1);
    EXPECT_EQ(set->value(u"CompanyName"_qs).toString(), u"ACME"_qs);
    EXPECT_EQ(set->value(u"TaxProperty2"_qs).toString(), u"TaxProperty"_qs);
    set->close();
}

TEST_F(TaxParameterTables, SavesEditTheOneRowCutTextsAndKeepIssuedNumbers)
{
    TaxInvoiceParameters sent = defaults();
    sent.city = QString(30, u'B');        // a 50-character slot for a 20-character column
    sent.numberStart = u"100"_qs;
    sent.numberEnd = u"999"_qs;
    sent.numberUsed = 1000;               // above the end: the start
    sent.cnNumberUsed = 3;
    step([&] { saveTaxInvoiceParameters(*db, sent); });
    TaxInvoiceParameters row = *readTaxInvoiceParameters(*db);
    EXPECT_EQ(row.city, QString(20, u'B'));
    // No row was stored yet, so there is no issued number to keep: 1000 is above 999 and falls
    // back to the start, 100.
    EXPECT_EQ(row.numberUsed, 100);
    EXPECT_EQ(row.cnNumberUsed, 3);

    // Draws move the counters on; a save of what was read before them does not take them back.
    step([&] { takeTaxInvoiceParameters(*db, defaults(), TaxNumberKind::TaxInvoice); });
    step([&] { takeTaxInvoiceParameters(*db, defaults(), TaxNumberKind::CreditNote); });
    // This copy still holds the counters 100 and 3, while the two draws have moved the stored ones
    // to 101 and 4.
    const TaxInvoiceParameters stale = row;
    step([&] { saveTaxInvoiceParameters(*db, stale); });
    row = *readTaxInvoiceParameters(*db);
    EXPECT_EQ(row.numberUsed, 101);
    EXPECT_EQ(row.cnNumberUsed, 4);
    // A new range stores what is sent.
    TaxInvoiceParameters moved = stale;
    // With the range changed, the stored 101 no longer holds the counter up, and 10 is kept
    // although it lies below the new start.
    moved.numberStart = u"5000"_qs;
    moved.numberEnd = u"6000"_qs;
    moved.numberUsed = 10;
    step([&] { saveTaxInvoiceParameters(*db, moved); });
    EXPECT_EQ(readTaxInvoiceParameters(*db)->numberUsed, 10);
    EXPECT_EQ(rows(taxInvoiceParameterTableName()), 1);
}

TEST_F(TaxParameterTables, TheNumberRequestAddsTheDefaultRowAndDrawsEachKind)
{
    TaxInvoiceParameters row;
    // Without a kind the call adds the missing row but draws nothing, so both counters come back
    // as the defaults have them.
    step([&] { row = takeTaxInvoiceParameters(*db, defaults(), std::nullopt); });
    EXPECT_EQ(row, defaults());
    // The returned row already carries the number just drawn: the counter goes from 0 to 1, and 1
    // is the number to use.
    step([&] { row = takeTaxInvoiceParameters(*db, defaults(), TaxNumberKind::TaxInvoice); });
    EXPECT_EQ(row.numberUsed, 1);
    step([&] { row = takeTaxInvoiceParameters(*db, defaults(), TaxNumberKind::TaxInvoice); });
    EXPECT_EQ(row.numberUsed, 2);
    EXPECT_EQ(row.cnNumberUsed, 0);
    step([&] { row = takeTaxInvoiceParameters(*db, defaults(), TaxNumberKind::CreditNote); });
    EXPECT_EQ(row.cnNumberUsed, 1);
    EXPECT_EQ(row.numberUsed, 2);
    // The returned row must match the stored one, or the next request could hand out the same
    // number again.
    EXPECT_EQ(*readTaxInvoiceParameters(*db), row);
    EXPECT_EQ(rows(taxInvoiceParameterTableName()), 1);
}

TEST_F(TaxParameterTables, InvoiceParametersComeWithTheFirstSaveAndStayOneRow)
{
    // Reading before the first save gives an empty optional, so callers must test the result
    // before using it.
    EXPECT_FALSE(readInvoiceParameters(*db));
    step([&] { saveInvoiceParameters(*db, {2.5, QDate(2024, 3, 5), u"U1"_qs, u"PC1"_qs}); });
    // All four values differ from the first save, so a column left unwritten would fail the
    // comparison below.
    step([&] { saveInvoiceParameters(*db, {0.5, QDate(2024, 3, 6), u"U2"_qs, u"PC2"_qs}); });
    EXPECT_EQ(rows(invoiceParameterTableName()), 1);
    EXPECT_EQ(*readInvoiceParameters(*db), (InvoiceParameters{0.5, QDate(2024, 3, 6), u"U2"_qs, u"PC2"_qs}));
}

} // namespace tax_parameter_tables_test
