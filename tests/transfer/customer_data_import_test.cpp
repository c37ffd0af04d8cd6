// The customer-data import without its window, on a real current database:
// searching a file into rows, every verification status with the rows that
// give it, the division-name list, the missing master and division-row
// tables, the operator's interrupts, and the acceptance through the customer
// master data's own methods (customer rows, division rows, visit orders and
// the grid afterwards), including a hand-over that cannot be stored; a
// relative file name is taken from the program folder.
#include "transfer/CustomerImportFixture.h"

#include "support/AwaitTask.h"
#include "support/CurrentDirectoryElsewhere.h"
#include "support/OutletRecount.h"
#include "support/OutsideReader.h"

#include "platform/engine/Database.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/ImportSession.h"

#include <QElapsedTimer>

#include <map>

namespace customer_data_import_test {

using namespace cc::transfer;
using namespace cc::transfer::test;
using cc::test::awaitTask;
using cc::ui::Answer;

namespace {

// Keys, code and name: boxes 0-4, records of six values.
const QList<QStringList> kRows = {
    {u"SRX"_qs, u"S1"_qs, u"RT"_qs, u"N01"_qs},                // 1 SubRoute?
    {u"SR1$d$DIVX"_qs, u"S1"_qs, u"RT"_qs, u"N02"_qs},         // 2 Division?
    {u"SR1"_qs, u"SX"_qs, u"RT"_qs, u"N03"_qs},                // 3 Salesman?
    {u"SR1"_qs, u"S1"_qs, u"ZZ"_qs, u"N04"_qs},                // 4 Type ?
    {u"SR1"_qs, u"S1"_qs, u"RT$2"_qs, u"N05"_qs},              // 5 PriceSet ? (two price types)
    {u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"N-6"_qs},                // 6 Code?
    {u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"G1"_qs},                 // 7 Exist: a general customer already
    {u"SR1$D$DIV1"_qs, u"S1"_qs, u"RT$1"_qs, u"N08"_qs},       // 8 OK: new, held under DIV1
    {u"SR1$d$DIV2"_qs, u"S1"_qs, u"RT"_qs, u"n08"_qs},         // 9 OK1: row 8 adds the customer first
    {u"SR1$d$DIV1"_qs, u"S1"_qs, u"WS"_qs, u"G1"_qs},          // 10 OK1: a general customer's new division
    {u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"H1"_qs},                 // 11 OK2: held under DIV1, now general
    {u"SR1$d$DIV1"_qs, u"S1"_qs, u"RT"_qs, u"H1"_qs},          // 12 Exist: its own division
    {u"SR1$d$DIV2"_qs, u"S1"_qs, u"RT"_qs, u"E1"_qs},          // 13 Exist: a division row of it
    {u"SR2"_qs, u"S1"_qs, u"RT"_qs, u"ABCDEFGHIJKLM"_qs},      // 14 Code Length?
    {u"SR1$d$DIV2"_qs, u"S1"_qs, u"RT"_qs, u"N15"_qs},         // 15 OK: no earlier row adds it
    {u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"\"  N16\""_qs},          // 16 Code?: leading blanks
    {u"SR2"_qs, u"S1"_qs, u"RT"_qs, u"N17"_qs},                // 17 OK: new, general
    {u"SR2"_qs, u"S1"_qs, u"RT"_qs, u"N17"_qs},                // 18 OK, then Exist at acceptance
    {u"SR1$d$DIV1"_qs, u"S1"_qs, u"WS"_qs, u"G1"_qs},          // 19 OK1, then Exist at acceptance
};

const QStringList kVerified = {
    u"SubRoute?"_qs, u"Division?"_qs, u"Salesman?"_qs, u"Type ?"_qs, u"PriceSet ?"_qs, u"Code?"_qs, u"Exist"_qs,
    u"OK"_qs, u"OK1"_qs, u"OK1"_qs, u"OK2"_qs, u"Exist"_qs, u"Exist"_qs, u"Code Length?"_qs, u"OK"_qs,
    u"Code?"_qs, u"OK"_qs, u"OK"_qs, u"OK1"_qs,
};

class CustomerDataImportTest : public CustomerImportFixture {
protected:
    std::shared_ptr<CustomerDataImport> makeImport(CustomerDataImport::Services s)
    {
        auto import = CustomerDataImport::create(std::move(s));
        import->load();
        import->setColumnBox(5, false); // keys and the name
        return import;
    }

    QString sampleFile()
    {
        QByteArray text;
        for (int r = 0; r < kRows.size(); ++r)
            text += line(r + 1, kRows[r] + QStringList{QStringLiteral("Name %1").arg(r + 1)});
        const QString path = filePath(u"customers.csv"_qs);
        writeFile(path, text);
        return path;
    }

    static QStringList statuses(const CustomerDataImport &import)
    {
        QStringList out;
        for (const CustomerDataImport::Row &row : import.rows())
            out << row.status;
        return out;
    }

    // Search and verify the sample file with OK to the question.
    std::shared_ptr<CustomerDataImport> verified(CustomerDataImport::Services s)
    {
        auto import = makeImport(std::move(s));
        awaitTask(import->search(sampleFile()));
        boxes->queueAnswer(Answer::OK);
        awaitTask(import->verify());
        return import;
    }

    // The customers the folder came with stand in no open-outlet counter (the
    // folder has none): their types are taken away, so that every counter
    // can be checked against its rows.
    void untypeStoredCustomers()
    {
        withCurrent([](cc::engine::Database &db) {
            db.execute(u"UPDATE "_qs + table(cc::schema::customerLayout()) + u" SET OutletType = Null"_qs);
        });
    }

    // Two new customers, N08 under DIV1 and N17 general, a division row of
    // N08 and one of the stored general customer G1: "OK", "OK1", "OK", "OK1".
    QString countedFile()
    {
        const QString path = filePath(u"counted.csv"_qs);
        writeFile(path, line(1, {u"SR1$D$DIV1"_qs, u"S1"_qs, u"RT"_qs, u"N08"_qs, u"Name 1"_qs})
                            + line(2, {u"SR1$d$DIV2"_qs, u"S1"_qs, u"RT"_qs, u"N08"_qs, u"Name 2"_qs})
                            + line(3, {u"SR2"_qs, u"S1"_qs, u"RT"_qs, u"N17"_qs, u"Name 3"_qs})
                            + line(4, {u"SR1$d$DIV1"_qs, u"S1"_qs, u"WS"_qs, u"G1"_qs, u"Name 4"_qs}));
        return path;
    }

    // The acceptance stopped at `row`, which could not be saved: its box
    // after the question, the rows showing `shown`, the grid and Search given
    // back and Accept withdrawn.
    void expectStoppedAt(const CustomerDataImport &import, int row, const QStringList &shown)
    {
        ASSERT_EQ(boxes->messages().size(), 2);
        EXPECT_EQ(boxes->messages()[1].request.text,
                  QStringLiteral("Row %1 could not be saved. The acceptance has stopped; the rows after it keep "
                                 "their status.")
                      .arg(row));
        EXPECT_EQ(statuses(import), shown);
        EXPECT_TRUE(import.gridEnabled());
        EXPECT_TRUE(import.searchEnabled());
        EXPECT_FALSE(import.acceptEnabled());
    }

    // The file searched and verified, OK to the question.
    void searchAndVerify(CustomerDataImport &import, const QString &path)
    {
        awaitTask(import.search(path));
        boxes->queueAnswer(Answer::OK);
        awaitTask(import.verify());
    }

    QStringList sequence(const QString &subRoute)
    {
        QStringList out;
        withCurrent([&](cc::engine::Database &db) {
            const QString table = u"SubRouteSequence"_qs + subRoute + cc::db::dataSuffix();
            if (!db.tableExists(table))
                return;
            const auto set = db.openRecordset(u"Select OutletCode From "_qs + table + u" Order by NoUrut"_qs,
                                              cc::engine::RecordsetType::Snapshot);
            for (; !set->eof(); set->moveNext())
                out << set->value(0).toString();
            set->close();
        });
        return out;
    }

    std::map<QString, QVariant> customer(const QString &code)
    {
        for (const auto &row : currentRows(table(cc::schema::customerLayout())))
            if (row.at(u"Code"_qs).toString() == code)
                return row;
        return {};
    }

    QStringList divisionRowsOf(const QString &code)
    {
        QStringList out;
        for (const auto &row : currentRows(table(cc::schema::customerMultiCreditLayout())))
            if (row.at(u"Code"_qs).toString().compare(code, Qt::CaseInsensitive) == 0)
                out << row.at(u"GroupCode"_qs).toString() + u"="_qs + row.at(u"Description"_qs).toString();
        out.sort();
        return out;
    }
};

} // namespace

TEST_F(CustomerDataImportTest, SearchLoadsTheChosenColumnsIntoRows)
{
    auto import = makeImport(services());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(import->columnBoxes().valueCount(), 6);
    awaitTask(import->search(sampleFile()));
    ASSERT_EQ(import->rows().size(), kRows.size());
    EXPECT_TRUE(import->fileLoaded());
    EXPECT_TRUE(import->verifyEnabled());
    EXPECT_FALSE(import->acceptEnabled());
    EXPECT_EQ(statuses(*import), QStringList(kRows.size(), u"Not Verified"_qs));
    const CustomerDataImport::Row &row = import->rows()[15];
    EXPECT_EQ(row.sequence, u"16"_qs);
    EXPECT_EQ(row.cells[customercol::kCode - kFirstCellColumn], u"  N16"_qs);
    EXPECT_EQ(row.cells[6 - kFirstCellColumn], u"Name 16"_qs);
    EXPECT_TRUE(row.cells[7 - kFirstCellColumn].isEmpty());

    import->close();
    import->close();
    EXPECT_EQ(listens, 1);
}

TEST_F(CustomerDataImportTest, ARelativeNameIsReadFromTheProgramFolder)
{
    const cc::test::CurrentDirectoryElsewhere elsewhere;
    writeFile(elsewhere.filePath(u"customers.csv"_qs), line(1, {u"SR9"_qs, u"S9"_qs, u"RT"_qs, u"X1"_qs, u"Other"_qs}));
    sampleFile();
    auto import = makeImport(services());
    awaitTask(import->search(u" customers.csv "_qs));
    EXPECT_EQ(import->rows().size(), kRows.size());
}

TEST_F(CustomerDataImportTest, MissingEmptyAndOverlongFiles)
{
    auto import = makeImport(services());
    const QString missing = filePath(u"none.csv"_qs);
    awaitTask(import->search(u"  "_qs + missing + u" "_qs));
    ASSERT_EQ(boxes->messages().size(), 1);
    EXPECT_EQ(boxes->messages()[0].request.text, u"Unable to find file "_qs + missing + u"."_qs);
    EXPECT_FALSE(import->fileLoaded());

    const QString empty = filePath(u"empty.csv"_qs);
    writeFile(empty, QByteArray());
    awaitTask(import->search(empty));
    EXPECT_TRUE(import->gridVisible());
    EXPECT_TRUE(import->rows().isEmpty());
    EXPECT_FALSE(import->fileLoaded());
    EXPECT_FALSE(import->verifyEnabled());

    QByteArray big;
    for (int r = 1; r <= 9000; ++r)
        big += line(r, {u"SR1"_qs, u"S1"_qs, u"RT"_qs, QStringLiteral("C%1").arg(r), u"Name"_qs});
    const QString bigFile = filePath(u"big.csv"_qs);
    writeFile(bigFile, big);
    boxes->clear();
    awaitTask(import->search(bigFile));
    ASSERT_EQ(boxes->messages().size(), 1);
    EXPECT_EQ(boxes->messages()[0].request.text,
              u"Max. Import is set to 9000 records. Please separate the file to be imported."_qs);
    EXPECT_EQ(import->rows().size(), 8998);
    EXPECT_TRUE(import->fileLoaded());

    import->fileNameChanged();
    EXPECT_FALSE(import->gridVisible());
    EXPECT_FALSE(import->fileLoaded());
    EXPECT_FALSE(import->verifyEnabled());
    boxes->clear();
    awaitTask(import->verify()); // nothing loaded: no question
    EXPECT_TRUE(boxes->messages().isEmpty());
}

TEST_F(CustomerDataImportTest, EveryRowGetsTheFirstStatusThatApplies)
{
    auto import = verified(services());
    ASSERT_EQ(boxes->messages().size(), 1);
    EXPECT_EQ(boxes->messages()[0].request.text, u"ZUK(R) will verify your list of data. Do you want to continue ?"_qs);
    EXPECT_EQ(statuses(*import), kVerified);
    EXPECT_TRUE(import->fileVerified());
    EXPECT_TRUE(import->acceptEnabled());
    EXPECT_FALSE(import->escStripVisible());
    const QStringList &names = import->divisionNames();
    ASSERT_GE(names.size(), kRows.size() + 1);
    EXPECT_EQ(names[1], u"General"_qs);
    EXPECT_EQ(names[2], QString()) << "an unknown division has no name";
    EXPECT_EQ(names[8], u"Division One"_qs);
    EXPECT_EQ(names[9], u"Division Two"_qs);
    EXPECT_EQ(names[11], u"General"_qs);
    EXPECT_TRUE(handed.isEmpty());
}

TEST_F(CustomerDataImportTest, AMissingDivisionRowTableIsMadeWithItsFullLayout)
{
    withCurrent([](cc::engine::Database &db) { db.execute(u"DROP TABLE "_qs + table(cc::schema::customerMultiCreditLayout())); });
    auto import = verified(services());
    EXPECT_EQ(import->rows()[9].status, u"OK1"_qs);
    EXPECT_EQ(import->rows()[12].status, u"OK1"_qs) << "E1's division row went with the table";
    withCurrent([](cc::engine::Database &db) {
        const QString name = table(cc::schema::customerMultiCreditLayout());
        ASSERT_TRUE(db.tableExists(name));
        const auto set = db.openRecordset(name, cc::engine::RecordsetType::Snapshot);
        EXPECT_EQ(set->fieldCount(), int(cc::schema::customerMultiCreditLayout().columns.size()));
        EXPECT_GE(set->fieldIndex(u"LastUpdate"_qs), 0);
        set->close();
    });
}

TEST_F(CustomerDataImportTest, WithoutTheMasterTablesNothingIsVerified)
{
    withCurrent([](cc::engine::Database &db) {
        db.execute(u"DROP TABLE "_qs + table(cc::schema::codeTableLayout(cc::schema::CodeTable::OutletType)));
    });
    auto import = verified(services());
    ASSERT_EQ(boxes->messages().size(), 2);
    EXPECT_EQ(boxes->messages()[1].request.text,
              u"No Record found in your Master DataBase. You must enter your SubRoute, Salesman, or Outlet Type to "
              "Continue."_qs);
    EXPECT_EQ(statuses(*import), QStringList(kRows.size(), u"Not Verified"_qs));
    EXPECT_FALSE(import->fileVerified());
    EXPECT_FALSE(import->acceptEnabled());
}

TEST_F(CustomerDataImportTest, EscDuringVerificationIsAnsweredAtTheNextGoodRow)
{
    auto import = makeImport(services());
    awaitTask(import->search(sampleFile()));
    import->escPressed();
    boxes->queueAnswer(Answer::OK); // verify
    boxes->queueAnswer(Answer::No); // "Interrupt !. Continue ?"
    awaitTask(import->verify());
    ASSERT_EQ(boxes->messages().size(), 2);
    EXPECT_EQ(boxes->messages()[1].request.text, u"Interrupt !. Continue ?"_qs);
    QStringList expected = kVerified.mid(0, 8);
    expected += QStringList(kRows.size() - 8, u"Not Verified"_qs);
    EXPECT_EQ(statuses(*import), expected);
    EXPECT_TRUE(import->fileVerified());
}

TEST_F(CustomerDataImportTest, AcceptanceStoresCustomersDivisionRowsAndVisitOrders)
{
    auto import = verified(services());
    boxes->clear();
    boxes->queueAnswer(Answer::OK);
    awaitTask(import->accept());
    ASSERT_EQ(boxes->messages().size(), 1);
    EXPECT_EQ(boxes->messages()[0].request.text,
              u"This Facility will Update your Customer's Database with new one and/or append.\n\nDo you want to "
              "continue ?"_qs);

    QStringList expected = kVerified;
    for (int row : {8, 9, 10, 11, 15, 17})
        expected[row - 1] = u"Saved"_qs;
    expected[17] = u"Exist"_qs; // the second N17
    expected[18] = u"Exist"_qs; // G1's DIV1 row came with row 10
    EXPECT_EQ(statuses(*import), expected);
    EXPECT_FALSE(import->fileLoaded());
    EXPECT_FALSE(import->fileVerified());
    EXPECT_TRUE(import->searchEnabled());
    EXPECT_FALSE(import->verifyEnabled());
    EXPECT_FALSE(import->acceptEnabled());
    EXPECT_TRUE(import->gridEnabled());

    // New customers: N08 held under DIV1 with its division rows, N15 under
    // DIV2, N17 general; each appended to its sub-route's visit order.
    EXPECT_EQ(customer(u"N08"_qs).at(u"Division"_qs).toString(), u"DIV1"_qs);
    EXPECT_EQ(customer(u"N08"_qs).at(u"MonthlyIntervalCollectCycle"_qs).toDouble(), 1) << "the price set";
    EXPECT_EQ(divisionRowsOf(u"N08"_qs), (QStringList{u"DIV1=Division One"_qs, u"DIV2=Division Two"_qs}));
    EXPECT_EQ(customer(u"N15"_qs).at(u"Division"_qs).toString(), u"DIV2"_qs);
    EXPECT_EQ(customer(u"N17"_qs).at(u"Division"_qs).toString(), u"$general$"_qs);
    EXPECT_EQ(customer(u"N17"_qs).at(u"Name"_qs).toString(), u"Name 17"_qs) << "the first N17 row";
    EXPECT_EQ(customer(u"N17"_qs).at(u"Address1"_qs).toString(), u"0"_qs) << "a column the file did not carry";
    EXPECT_EQ(divisionRowsOf(u"G1"_qs), (QStringList{u"DIV1=Division One"_qs}));
    EXPECT_EQ(customer(u"G1"_qs).at(u"Name"_qs).toString(), u"General One"_qs) << "a division row leaves the customer";

    // The overwrite: H1 becomes general in SR1; what the file does not carry stays.
    const auto h1 = customer(u"H1"_qs);
    EXPECT_EQ(h1.at(u"Division"_qs).toString(), u"$general$"_qs);
    EXPECT_EQ(h1.at(u"UnderSubRouteCode"_qs).toString(), u"SR1"_qs);
    EXPECT_EQ(h1.at(u"Name"_qs).toString(), u"Name 11"_qs);
    EXPECT_EQ(h1.at(u"Address1"_qs).toString(), u"Held Street 9"_qs);
    EXPECT_EQ(h1.at(u"WeeklyCC"_qs).toDouble(), 3);
    EXPECT_EQ(h1.at(u"WeeklyIntervalCC"_qs).toDouble(), 4);
    EXPECT_EQ(h1.at(u"SecondCC1"_qs).toString().trimmed(), u"kept-slot"_qs);

    // SR1 had two outlets: N08 and N15 appended, H1 placed at the first stop;
    // SR2's visit order was made for N17.
    EXPECT_EQ(sequence(u"SR1"_qs), (QStringList{u"H1"_qs, u"OLD1"_qs, u"OLD2"_qs, u"N08"_qs, u"N15"_qs}));
    EXPECT_EQ(sequence(u"SR2"_qs), (QStringList{u"N17"_qs}));

    // What went over: a new customer's previous assignment is "@@New@@", the
    // overwritten one's is its stored one, never the division marker.
    ASSERT_GE(handed.size(), 4);
    EXPECT_EQ(handed[0].size(), 2366);
    EXPECT_EQ(handed[0].mid(16 + 1180, 60), cc::text::padRight(u"@@New@@"_qs, 20).repeated(3));
    const QString h1Record = handed[3];
    EXPECT_EQ(h1Record.mid(16, 20).trimmed(), u"H1"_qs);
    EXPECT_EQ(h1Record.mid(16 + 1180, 60),
              cc::text::padRight(u"WS"_qs, 20) + cc::text::padRight(u"S1"_qs, 20) + cc::text::padRight(u"SR2"_qs, 20));

    // A second round of the same file finds everything there.
    auto again = verified(services());
    EXPECT_EQ(again->rows()[7].status, u"Exist"_qs);
    EXPECT_EQ(again->rows()[8].status, u"Exist"_qs);
    EXPECT_EQ(again->rows()[10].status, u"Exist"_qs);
}

// E1 was stored without an outlet type, sub-route or salesman: the overwrite
// that gives it RT in SR1 under S1 is stored, and RT is counted once at its new
// place (the blank type it leaves had no count to lose). Its division row DIV2,
// without a type as well, takes RT with it and is counted where it stands:
// under no sub-route and no salesman.
TEST_F(CustomerDataImportTest, AnOverwriteOfACustomerWithoutAnOutletTypeIsStoredAndCounted)
{
    auto import = makeImport(services());
    const QString path = filePath(u"untyped.csv"_qs);
    writeFile(path, line(1, {u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"E1"_qs, u"Else Again"_qs}));
    awaitTask(import->search(path));
    boxes->queueAnswer(Answer::OK);
    awaitTask(import->verify());
    ASSERT_EQ(statuses(*import), QStringList{u"OK2"_qs});
    boxes->clear();
    boxes->queueAnswer(Answer::OK);
    awaitTask(import->accept());
    EXPECT_EQ(statuses(*import), QStringList{u"Saved"_qs});
    EXPECT_EQ(boxes->messages().size(), 1) << "no row that could not be saved";
    EXPECT_EQ(customer(u"E1"_qs).at(u"OutletType"_qs).toString(), u"RT"_qs);

    std::map<QString, std::map<QString, double>> counters;
    withCurrent([&](cc::engine::Database &db) {
        for (const QString &table : db.tableNames())
            if (table.startsWith(u"OutletPosition"_qs)) {
                const auto set = db.openRecordset(u"Select KeyCode, TotalOpenOutlets from "_qs + table,
                                                  cc::engine::RecordsetType::Snapshot);
                for (auto &rows = counters[table]; !set->eof(); set->moveNext())
                    rows[set->value(0).toString()] = set->value(1).toDouble();
                set->close();
            }
    });
    // SR1 has no parents: its route, stock point, depot and area tables are
    // named by their prefix alone. S1 has no place in the hierarchy.
    const std::map<QString, double> rt{{u"RT"_qs, 1}};
    const std::map<QString, std::map<QString, double>> expected{
        {u"OutletPositionSubRouteSR1ZCC"_qs, rt}, {u"OutletPositionRouteZCC"_qs, rt},
        {u"OutletPositionStockPointZCC"_qs, rt},  {u"OutletPositionDepoZCC"_qs, rt},
        {u"OutletPositionAreaZCC"_qs, rt},        {u"OutletPositionSalesmanS1ZCC"_qs, rt},
        {u"OutletPositionSalesmanZCC"_qs, rt}};
    EXPECT_EQ(counters, expected);
}

// Every row the acceptance stores counts where it stands: a new customer
// under a division with its general row and its division row, a division row
// of its own ("OK1") too, a general customer once. The customers the folder
// came with stand in no counter: their types are taken away first.
TEST_F(CustomerDataImportTest, AcceptedRowsAndDivisionRowsAreCountedWhereTheyStand)
{
    untypeStoredCustomers();
    auto import = makeImport(services());
    searchAndVerify(*import, countedFile());
    ASSERT_EQ(statuses(*import), (QStringList{u"OK"_qs, u"OK1"_qs, u"OK"_qs, u"OK1"_qs}));
    boxes->queueAnswer(Answer::OK);
    awaitTask(import->accept());
    ASSERT_EQ(statuses(*import), QStringList(4, u"Saved"_qs));

    withCurrent([](cc::engine::Database &db) {
        EXPECT_TRUE(cc::test::countersMatchTheirRows(db, cc::db::dataSuffix()));
        const cc::test::OutletCounts stored = cc::test::storedOutletCounts(db);
        const auto s1 = stored.find(u"OutletPositionSalesmanS1"_qs + cc::db::dataSuffix());
        ASSERT_NE(s1, stored.end());
        EXPECT_EQ(s1->second, (std::map<QString, double>{{u"RT"_qs, 4}, {u"WS"_qs, 1}}))
            << "N08 thrice (its general row, DIV1 and DIV2), N17 once, G1's DIV1 row once";
    });
}

// Rows whose commit fails (another program holds the file) keep their
// status, and the box names the first of them: nothing of them is stored,
// neither the customers nor their division rows, visit orders or counters. A
// later acceptance stores them, each counted once where it stands.
TEST_F(CustomerDataImportTest, RowsWhoseCommitFailsKeepTheirStatusAndALaterAcceptanceStoresThem)
{
    untypeStoredCustomers();
    const QStringList g1Rows = divisionRowsOf(u"G1"_qs);
    auto import = makeImport(services());
    searchAndVerify(*import, countedFile());
    const QStringList verifiedStatuses{u"OK"_qs, u"OK1"_qs, u"OK"_qs, u"OK1"_qs};
    ASSERT_EQ(statuses(*import), verifiedStatuses);
    boxes->clear();
    boxes->queueAnswer(Answer::OK);
    {
        cc::engine::test::OutsideReader reader(cc::db::databasePath(cc::db::DbFile::Current),
                                               cc::db::test::mainPassword());
        awaitTask(import->accept());
    }
    ASSERT_NO_FATAL_FAILURE(expectStoppedAt(*import, 1, verifiedStatuses));
    EXPECT_TRUE(customer(u"N08"_qs).empty());
    EXPECT_TRUE(customer(u"N17"_qs).empty());
    EXPECT_EQ(divisionRowsOf(u"N08"_qs), QStringList{});
    EXPECT_EQ(divisionRowsOf(u"G1"_qs), g1Rows);
    EXPECT_EQ(sequence(u"SR2"_qs), QStringList{});
    withCurrent([](cc::engine::Database &db) {
        EXPECT_TRUE(cc::test::countersMatchTheirRows(db, cc::db::dataSuffix()));
        for (const auto &[counter, counts] : cc::test::storedOutletCounts(db))
            for (const auto &[key, count] : counts)
                EXPECT_EQ(count, 0) << qPrintable(counter) << " " << qPrintable(key) << ": nothing was stored";
    });

    searchAndVerify(*import, countedFile());
    ASSERT_EQ(statuses(*import), verifiedStatuses);
    boxes->queueAnswer(Answer::OK);
    awaitTask(import->accept());
    EXPECT_EQ(statuses(*import), QStringList(4, u"Saved"_qs));
    EXPECT_FALSE(customer(u"N08"_qs).empty());
    EXPECT_FALSE(customer(u"N17"_qs).empty());
    EXPECT_EQ(sequence(u"SR2"_qs), QStringList{u"N17"_qs});
    withCurrent([](cc::engine::Database &db) {
        EXPECT_TRUE(cc::test::countersMatchTheirRows(db, cc::db::dataSuffix()));
        const cc::test::OutletCounts stored = cc::test::storedOutletCounts(db);
        const auto s1 = stored.find(u"OutletPositionSalesmanS1"_qs + cc::db::dataSuffix());
        ASSERT_NE(s1, stored.end());
        EXPECT_EQ(s1->second, (std::map<QString, double>{{u"RT"_qs, 4}, {u"WS"_qs, 1}}));
    });
}

// The program ends while an acceptance runs: the window goes, and the exit
// runs the calls still posted and makes its last commit, with no further turn
// of the event loop. The acceptance ends there, after the run in hand, which
// that commit stores: it is not left waiting, the customers stored are the
// first ones of the file, each in its visit order and counted, and the rest
// is not written.
TEST_F(CustomerDataImportTest, AtTheProgramsEndTheAcceptanceEndsAfterTheRunInHand)
{
    constexpr int kRows = 600; // a dozen runs or so
    untypeStoredCustomers();
    const auto code = [](int r) { return QStringLiteral("N%1").arg(r, 4, 10, QLatin1Char('0')); };
    QByteArray lines;
    for (int r = 1; r <= kRows; ++r)
        lines += line(r, {u"SR1"_qs, u"S1"_qs, u"RT"_qs, code(r), u"Name"_qs});
    const QString path = filePath(u"many.csv"_qs);
    writeFile(path, lines);
    auto import = makeImport(services());
    searchAndVerify(*import, path);
    ASSERT_EQ(statuses(*import), QStringList(kRows, u"OK"_qs));
    boxes->clear();
    boxes->queueAnswer(Answer::OK);
    const QCoro::Task<> accepting = import->accept();
    ASSERT_TRUE(turnsUntil([&] { return import->rows().first().status == u"Saved"_qs; }));
    ASSERT_NE(import->rows().last().status, u"Saved"_qs) << "the acceptance ended before the program did";

    import->close();
    endAsTheProgramDoes();
    EXPECT_TRUE(accepting.isReady()) << "the acceptance was left waiting";
    EXPECT_EQ(boxes->messages().size(), 1) << "no box after the question";
    QStringList stored;
    for (const auto &row : currentRows(table(cc::schema::customerLayout())))
        if (row.at(u"Code"_qs).toString().startsWith(u'N'))
            stored << row.at(u"Code"_qs).toString();
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_LT(stored.size(), kRows);
    for (int i = 0; i < stored.size(); ++i)
        ASSERT_EQ(stored[i], code(i + 1)) << "stored customer " << i + 1;
    EXPECT_EQ(sequence(u"SR1"_qs), QStringList({u"OLD1"_qs, u"OLD2"_qs}) + stored);
    withCurrent([](cc::engine::Database &db) { EXPECT_TRUE(cc::test::countersMatchTheirRows(db, cc::db::dataSuffix())); });
}

TEST_F(CustomerDataImportTest, EscDuringAcceptanceStopsAfterTheRowInHand)
{
    auto import = verified(services());
    import->escPressed();
    boxes->queueAnswer(Answer::OK);  // accept
    boxes->queueAnswer(Answer::Yes); // stop
    awaitTask(import->accept());
    ASSERT_EQ(boxes->messages().size(), 3);
    EXPECT_EQ(boxes->messages()[2].request.text, u"You Press 'ESC' key. Do you want me to stop operation ?"_qs);
    EXPECT_EQ(boxes->messages()[2].request.defaultAnswer, Answer::No);
    EXPECT_EQ(statuses(*import), kVerified) << "the Esc is answered after row 1; every later row keeps its status";
    EXPECT_FALSE(import->fileVerified());
    EXPECT_TRUE(import->searchEnabled());
    EXPECT_TRUE(handed.isEmpty());
}

TEST_F(CustomerDataImportTest, ARowThatCannotBeStoredStopsTheAcceptance)
{
    CustomerDataImport::Services s = services();
    int calls = 0;
    s.handOverCustomer = [&calls](QString, QString) -> QCoro::Task<cc::db::WrittenStep> {
        ++calls;
        co_return cc::db::WrittenStep{};
    };
    auto import = verified(std::move(s));
    boxes->clear();
    boxes->queueAnswer(Answer::OK);
    awaitTask(import->accept());
    EXPECT_EQ(calls, 1);
    ASSERT_NO_FATAL_FAILURE(expectStoppedAt(*import, 8, kVerified));
    EXPECT_TRUE(customer(u"N08"_qs).empty());
}

// The rows handed over one after the other between two turns of the event
// loop share one commit, and a row that cannot be saved in the middle of such
// a run stops the acceptance as it would alone: the rows before it are stored
// and shown, the rows after it are neither handed over nor changed.
TEST_F(CustomerDataImportTest, TheRowsOfARunShareOneCommit)
{
    auto import = verified(services());
    boxes->clear();
    boxes->queueAnswer(Answer::OK);
    const qint64 before = cc::engine::GroupCommit::commitCount();
    QElapsedTimer took;
    took.start();
    awaitTask(import->accept());
    const qint64 elapsed = took.elapsed();
    const qint64 commits = cc::engine::GroupCommit::commitCount() - before;
    // Eight rows handed over, seven written: the second N17 finds its customer.
    ASSERT_EQ(handed.size(), 8);
    EXPECT_EQ(import->rows()[17].status, u"Exist"_qs);
    // A run ends once it has lasted its longest: seven rows in seven runs
    // means six rows that took that long each. Faster than that, some run
    // held two rows or more, and they must have shared its commit. (A build
    // with sanitizers on a loaded machine can be slower.)
    if (elapsed < 6 * cc::ui::kLongestImportRun.count())
        EXPECT_LT(commits, 7) << "a commit for every row written";
    else
        EXPECT_LE(commits, 7) << "more commits than rows written";
    EXPECT_EQ(import->rows()[16].status, u"Saved"_qs);
}

TEST_F(CustomerDataImportTest, ARowThatCannotBeStoredInARunStopsAfterTheRowsBeforeIt)
{
    CustomerDataImport::Services s = services();
    s.handOverCustomer = [stores = s.handOverCustomer](QString record,
                                                       QString status) -> QCoro::Task<cc::db::WrittenStep> {
        if (record.mid(16, 20).trimmed() == u"N15"_qs)
            co_return cc::db::WrittenStep{};
        co_return co_await stores(std::move(record), std::move(status));
    };
    auto import = verified(std::move(s));
    boxes->clear();
    boxes->queueAnswer(Answer::OK);
    awaitTask(import->accept());
    QStringList expected = kVerified;
    for (int row : {8, 9, 10, 11})
        expected[row - 1] = u"Saved"_qs;
    ASSERT_NO_FATAL_FAILURE(expectStoppedAt(*import, 15, expected));
    EXPECT_FALSE(customer(u"N08"_qs).empty());
    EXPECT_TRUE(customer(u"N15"_qs).empty());
    EXPECT_TRUE(customer(u"N17"_qs).empty()) << "a row after the one that could not be saved";
    EXPECT_EQ(sequence(u"SR2"_qs), QStringList{});
}

TEST_F(CustomerDataImportTest, AcceptanceNeedsAFinishedVerificationAndAnOK)
{
    auto import = makeImport(services());
    awaitTask(import->search(sampleFile()));
    awaitTask(import->accept());
    EXPECT_TRUE(boxes->messages().isEmpty());

    boxes->queueAnswer(Answer::OK);
    awaitTask(import->verify());
    boxes->queueAnswer(Answer::Cancel);
    awaitTask(import->accept());
    EXPECT_EQ(statuses(*import), kVerified);
    EXPECT_TRUE(import->fileVerified()) << "Cancel leaves the verification standing";
    EXPECT_TRUE(handed.isEmpty());
}

TEST_F(CustomerDataImportTest, CancelAtTheDatabaseBoxAbandonsTheStepNotTheProgram)
{
    auto import = makeImport(services());
    awaitTask(import->search(sampleFile()));
    cc::engine::Engine::instance().closeAll();
    writeFile(cc::db::databasePath(cc::db::DbFile::Current), QByteArray(4096, 'x'));
    boxes->queueAnswer(Answer::OK);     // verify
    boxes->queueAnswer(Answer::Cancel); // the database box
    awaitTask(import->verify());
    ASSERT_GE(boxes->messages().size(), 2);
    EXPECT_EQ(boxes->messages()[1].request.buttons, cc::ui::Buttons::RetryCancel);
    EXPECT_TRUE(boxes->messages()[1].request.text.startsWith(u"Somebody attempt to access"_qs));
    EXPECT_EQ(statuses(*import), QStringList(kRows.size(), u"Not Verified"_qs));
    EXPECT_FALSE(import->fileVerified());
    EXPECT_FALSE(import->running());
    EXPECT_TRUE(import->verifyEnabled()) << "the operator may try again";
}

} // namespace customer_data_import_test
