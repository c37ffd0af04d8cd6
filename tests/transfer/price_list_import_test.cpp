// The price-list import: the comma-separated file read into grid rows, each
// row looked up in a fake inventory module on loopback and written to the
// price list; the standard file written by the export read back in, with its
// signature, write-back test and the comparisons with the inventory module;
// a relative file name is taken from the program folder.
#include "transfer/TransferFixture.h"

#include "support/CurrentDirectoryElsewhere.h"
#include "support/OutsideReader.h"

#include "platform/engine/Recordset.h"
#include "platform/registry/RegionalSettings.h"
#include "platform/text/Numbers.h"
#include "transfer/PriceListExport.h"
#include "transfer/PriceListImport.h"

#include <QFileDevice>

namespace price_list_import_test {

using namespace cc::transfer;
using namespace cc::transfer::test;
using cc::test::awaitTask;
using cc::ui::Answer;

namespace {

// Shown once a verification has gone through. Tests compare the whole list of box texts with this
// one entry, so an extra question or error box fails them too.
const QString kDone = QStringLiteral("Verify Incoming-File has been successfully done. Now you may able to accept Price-List.");

// What the fake inventory module knows of an item. The brace lists below fill the fields by
// position, so reordering them here would silently swap units and principal there.
struct Item {
    QString description;
    QString smallestUnit;
    QString principal;
    QString largestUnit;
    QString content;
};

// Builds the fixed-width text of a found item. With dots as filler, the description starts at
// character 24, the smallest unit at 89, the principal at 128, the largest unit at 143 and the
// content at 158, counted from 0, 173 characters in all. leftJustified pads but does not cut here,
// so a value longer than its column would push the later ones out of place.
QString itemRecord(const Item &item)
{
    return QString(24, u'.') + item.description.leftJustified(50) + QString(15, u'.') +
           item.smallestUnit.leftJustified(24) + QString(15, u'.') + item.principal.leftJustified(15) +
           item.largestUnit.leftJustified(15) + item.content.leftJustified(15);
}

// The inventory module knows A1, B2 and C3.
QByteArray inventoryAnswer(const QString &request)
{
    // The content of A1 is written 12.00 and the others without decimals, so the import has to
    // read it as a number; the acceptance test expects 12 in the price list.
    static const std::map<QString, Item> items{
        {QStringLiteral("A1"), {QStringLiteral("First"), QStringLiteral("Bottle"), QStringLiteral("PA"), QStringLiteral("Crate"), QStringLiteral("12.00")}},
        {QStringLiteral("B2"), {QStringLiteral("Second"), QStringLiteral("Can"), QStringLiteral("PB"), QStringLiteral("Box"), QStringLiteral("6")}},
        {QStringLiteral("C3"), {QStringLiteral("Third"), QStringLiteral("Bag"), QStringLiteral("PC"), QStringLiteral("Sack"), QStringLiteral("25")}},
    };
    // Skips the command and the two characters between it and the code: a request ending in 02A1
    // gives A1.
    const QString code = request.mid(QStringLiteral("@@FIND:ServerMasterProductItem@@").size() + 2);
    const auto found = items.find(code);
    // A code outside the map gets the not-found mark with some text behind it, so the import has
    // to recognise the mark without the reply being equal to it.
    if (found == items.end())
        return FakeModule::reply(QStringLiteral("@@NOFINDITEM@@ whatever"));
    return FakeModule::reply(QStringLiteral("@@FoundItem@@") + itemRecord(found->second));
}

// Every item asked about is found.
QByteArray everyItemFound(const QString &)
{
    return FakeModule::reply(QStringLiteral("@@FoundItem@@")
                             + itemRecord({QStringLiteral("Item"), QStringLiteral("Can"), QStringLiteral("PA"),
                                           QStringLiteral("Box"), QStringLiteral("6")}));
}

// The item code of row r of a long file.
QString longFileCode(int r)
{
    // Zero-padded to five digits, row 1 gives IT00001 and row 1500 gives IT01500. The text order
    // of the codes is then the row order, which lets stored rows be compared with the file by
    // position.
    return QStringLiteral("IT%1").arg(r, 5, 10, QLatin1Char('0'));
}

// Common ground of the import tests: a fake inventory module, an import wired to it with a fixed
// date and time, and helpers to write a file and read the grid's statuses.
class PriceListImportTest : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        // The import's numbers are read by the regional settings, so these must be in place before
        // a test loads a file.
        cc::registry::EnsureRegionalSettings();
    }

    // Makes an import signed in as IMP1 that asks the fixture's own inventory module, unless a
    // test passes another link, such as one to a closed port. The fixed date and time let the
    // tests compare the stored validity and stamp exactly. The layout is left as created, which
    // the standard-file tests rely on; the comma-separated tests set theirs.
    std::shared_ptr<PriceListImport> make(std::optional<PeerLink> inventoryLink = std::nullopt)
    {
        PriceListImport::Services services;
        const PeerLink link = inventoryLink.value_or(inventory.link());
        // The link is captured by value because the lambda is called after this method has
        // returned, when the local variable is gone.
        services.inventory = [link] { return link; };
        auto import = PriceListImport::create(signedInAs(QStringLiteral("IMP1")), services);
        import->workingDate = [] { return QDate(2031, 5, 6); };
        import->timeOfDay = [] { return QTime(7, 8, 9); };
        PriceListImport::View view;
        // Counts in the fixture how often the import asks the window to empty its file name. The
        // lambda holds the fixture's address, so the import must not call it after the test has
        // ended.
        view.emptyFileName = [this] { ++fileNameEmptied; };
        import->setView(view);
        return import;
    }

    // Takes the statuses in grid order, so that one comparison checks the number of rows, their
    // order and their states together.
    QStringList statuses(const PriceListImport &import) const
    {
        QStringList out;
        for (const auto &row : import.rows())
            out << row.status;
        return out;
    }

    // Writes under the same name each time, so a second call in a test replaces the first file.
    // Returns the full path; the relative-name test ignores it and loads plain prices.csv instead.
    QString csv(const QByteArray &text)
    {
        const QString path = filePath(QStringLiteral("prices.csv"));
        writeFile(path, text);
        return path;
    }

    FakeModule inventory{inventoryAnswer};
    int fileNameEmptied = 0;
};

TEST(NormaliseNumberCell, KeepsRegionalNumbersAsReadAndMakesTheRestZero)
{
    // This test runs without the fixture, so it has to set up the regional settings itself.
    cc::registry::EnsureRegionalSettings();
    struct Case {
        const char *cell;
        const char *kept;
    };
    // A cell that reads as a number keeps its exact text, outer blanks included, as 15000 shows;
    // the value is taken from that text later. Words and empty cells become 0 and do not spoil the
    // record.
    const Case cases[] = {{"1.250", "1.250"}, {"12,5", "12,5"}, {"abc", "0"}, {"", "0"}, {" 15000 ", " 15000 "}};
    for (const Case &c : cases)
        EXPECT_EQ(NormaliseNumberCell(QLatin1String(c.cell)), QLatin1String(c.kept)) << c.cell;
}

TEST_F(PriceListImportTest, LoadReadsRecordsOverLineEndsAndDropsBadOnes)
{
    auto import = make();
    import->setLayout(PriceListImport::Layout::CommaSeparated);
    // A title line (rejected up to the blank line), a record over two lines, a
    // bad sequence (dropped up to the next blank line), a blank line inside a
    // record, and an unfinished record at the end.
    const QString path = csv("Seq, Itemcode, % Tax, P1, P2, P3, P4, P5, P6, P7, P8, P9, P10\n"
                             "\n"
                             "1, A1, 10, 1.250, 2, 3, 4, 5, 6\n"
                             "7, 8, 9, \"12,5\"\n"
                             "65001, X, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1\n"
                             "2, Z9, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1\n"
                             "\n"
                             "3, B2, 5\n"
                             "\n"
                             "65000, \"C3\", 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, abc\n"
                             "4, D4, 1, 1\n");
    awaitTask(import->load(path));
    // Two of the records survive. A1 has nine cells on its first line and four on the next, which
    // makes the thirteen of a sequence, a code, a tax and ten prices. 65001 is refused and takes
    // the Z9 line with it, B2 is cut off by the blank line, and D4 ends with the file.
    ASSERT_EQ(import->rows().size(), 2);
    EXPECT_EQ(import->rows()[0].itemCode.trimmed(), QLatin1String("A1"));
    // Index 0 of the numbers is the tax, so 1 to 10 are the prices P1 to P10. The quoted 12,5 has
    // to stay one cell in spite of its comma.
    EXPECT_EQ(import->rows()[0].numbers.value(1), QLatin1String("1.250"));
    EXPECT_EQ(import->rows()[0].numbers.value(10), QLatin1String("12,5"));
    // Compared without trimming, unlike A1: the quoted code must come out without its quotes and
    // without the blank before them.
    EXPECT_EQ(import->rows()[1].itemCode, QLatin1String("C3"));
    EXPECT_EQ(import->rows()[1].numbers.value(10), QLatin1String("0"));
    EXPECT_EQ(statuses(*import), (QStringList{QStringLiteral("Not Verified"), QStringLiteral("Not Verified")}));
    // The grid numbers its rows itself: the record came with sequence 65000, the highest the test
    // shows accepted, and stands as row 2.
    EXPECT_EQ(import->rows()[1].sequence, QLatin1String("2"));
    EXPECT_TRUE(import->verifyVisible());

    // Drops the boxes shown so far, so that the comparison below sees those of the second load and
    // no others.
    boxes->clear();
    awaitTask(import->load(filePath(QStringLiteral("missing.csv"))));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Unable to find file ") + filePath(QStringLiteral("missing.csv")) + QLatin1Char('.')});
}

TEST_F(PriceListImportTest, VerifyLooksEveryRowUpAndAcceptWritesTheVerifiedOnes)
{
    // B2 is already in the price list, so the acceptance has to update one item and add another.
    // Its old texts differ from those of the inventory module, which makes every replaced column
    // visible.
    seedPrices({{QStringLiteral("B2"), QStringLiteral("Old"), 1, QStringLiteral("Old"), 1, QStringLiteral("Old"), QStringLiteral("PX")}});
    auto import = make();
    import->setLayout(PriceListImport::Layout::CommaSeparated);
    // One row for each outcome. A1 is plain; the tax 99,5 of B2 passes, since it counts as 99; the
    // 99.01 of C3 is above the limit; and the last code has 13 characters, too many.
    awaitTask(import->load(csv("1, A1, 10, 1.250, 2, 3, 4, 5, 6, 7, 8, 9, \"12,5\"\n"
                               "2, B2, \"99,5\", 20, 0, 0, 0, 0, 0, 0, 0, 0, 0\n"
                               "3, C3, 99.01, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0\n"
                               "4, TOOLONGCODE13, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1\n")));
    ASSERT_EQ(import->rows().size(), 4);
    // The rows are in the grid since the load, so the verification of a comma-separated list needs
    // no file name.
    awaitTask(import->verify(QString()));
    // A bad tax or code marks its own row and lets the verification go on to the end, unlike a
    // failed look-up, which stops it.
    EXPECT_EQ(statuses(*import), (QStringList{QStringLiteral("Verified"), QStringLiteral("Verified"),
                                              QStringLiteral("Tax?"), QStringLiteral("Code?")}));
    EXPECT_EQ(messageTexts(), QStringList{kDone});
    EXPECT_TRUE(import->acceptVisible());
    // The choice of list is locked while an acceptance is on offer, so that the list verified is
    // the one written.
    EXPECT_FALSE(import->internalEnabled());
    // Four rows, but three questions: a row can be turned down without the inventory module being
    // asked.
    ASSERT_EQ(inventory.requests().size(), 3);
    EXPECT_EQ(inventory.requests()[0].text, QLatin1String("@@FIND:ServerMasterProductItem@@02A1"));
    // Pins the request byte for byte: a ten-character head, the version tag, the password filled
    // up to twenty characters and then the command with the code. A change in any width would
    // break the exchange with a real inventory module.
    EXPECT_EQ(inventory.requests()[0].bytes,
              QByteArray(" 76       ") + cc::text::toCp1252(cc::net::makeVersionTag(cc::db::dataSuffix())) +
                  QByteArray("peer-pass           @@FIND:ServerMasterProductItem@@02A1"));

    boxes->clear();
    // The answer must be queued before the call, because the acceptance opens its question while
    // it runs.
    boxes->queueAnswer(Answer::Yes);
    awaitTask(import->accept());
    EXPECT_EQ(messageTexts().last(), QLatin1String("Import is successfully done."));
    EXPECT_EQ(statuses(*import), (QStringList{QStringLiteral("Saved"), QStringLiteral("Saved"), QStringLiteral("Tax?"),
                                              QStringLiteral("Code?")}));
    EXPECT_EQ(fileNameEmptied, 1);

    const auto rows = currentRows(priceTable());
    // Just the two verified rows are in the table; those marked Tax? and Code? are left out.
    ASSERT_EQ(rows.size(), 2u);
    const auto &a1 = rows[0];
    EXPECT_EQ(a1.at(QStringLiteral("Code")).toString(), QLatin1String("A1"));
    EXPECT_EQ(a1.at(QStringLiteral("Description")).toString(), QLatin1String("First"));
    EXPECT_EQ(a1.at(QStringLiteral("UnitInReport")).toString(), QLatin1String("Crate"));
    EXPECT_EQ(a1.at(QStringLiteral("SmallestUnit")).toString(), QLatin1String("Bottle"));
    EXPECT_EQ(a1.at(QStringLiteral("PrincipalCode")).toString(), QLatin1String("PA"));
    EXPECT_EQ(a1.at(QStringLiteral("ContainedSmallUnit")).toDouble(), 12);
    // The point is the decimal sign when the value is stored, so 1.250 becomes 1.25, while a comma
    // ends the number: 12,5 is stored as 12 and, further down, the tax 99,5 as 99.
    EXPECT_EQ(a1.at(QStringLiteral("Price1")).toDouble(), 1.25);
    EXPECT_EQ(a1.at(QStringLiteral("Price10")).toDouble(), 12);
    EXPECT_EQ(a1.at(QStringLiteral("TaxPersen")).toDouble(), 10);
    EXPECT_EQ(a1.at(QStringLiteral("UserID")).toString(), QLatin1String("IMP1"));
    // The stamp is day, month and two-digit year, then the time, from the fixed 6 May 2031 and
    // 07:08:09.
    EXPECT_EQ(a1.at(QStringLiteral("Stamp")).toString(), QLatin1String("06 05 31 07:08:09"));
    // An item new to the price list becomes valid on the working date.
    EXPECT_EQ(a1.at(QStringLiteral("ValidDate")).toDouble(), cc::text::dayNumber(QDate(2031, 5, 6)));
    // The existing item keeps its validity, takes everything else.
    const auto &b2 = rows[1];
    EXPECT_EQ(b2.at(QStringLiteral("Description")).toString(), QLatin1String("Second"));
    EXPECT_EQ(b2.at(QStringLiteral("TaxPersen")).toDouble(), 99);
    EXPECT_EQ(b2.at(QStringLiteral("PrincipalCode")).toString(), QLatin1String("PB"));
    EXPECT_EQ(b2.at(QStringLiteral("ValidDate")).toDouble(), cc::text::dayNumber(QDate(2020, 1, 2)));
}

TEST_F(PriceListImportTest, AFailedLookUpStopsTheVerification)
{
    // Given no answer function, this module takes the request and never replies, which leaves the
    // import to its timeout.
    FakeModule silent;
    PeerLink refused = inventory.link();
    refused.port = FakeModule::closedPort();
    PeerLink quiet = silent.link();
    // Short, so that the case does not hold up the tests; the link is a copy, so the other cases
    // keep their own wait.
    quiet.answerTimeout = 300ms;
    struct Case {
        const char *name;
        PeerLink link;
        QString message;
        QStringList statuses;
    };
    // The statuses show where each run stopped. With ZZ unknown, A1 is already verified and B2
    // behind it is not reached; without a working connection the first row fails. A closed port
    // and a silent module give the same box.
    const QList<Case> cases{
        {"unknown item", inventory.link(),
         QStringLiteral("Unable to Find Item Code ZZ. Please Enter Item Master to continue."),
         {QStringLiteral("Verified"), QStringLiteral("Not Verified"), QStringLiteral("Not Verified")}},
        {"refused connection", refused, QStringLiteral("Unable to connect to KOV-IV."),
         {QStringLiteral("Not Verified"), QStringLiteral("Not Verified"), QStringLiteral("Not Verified")}},
        {"silent peer", quiet, QStringLiteral("Unable to connect to KOV-IV."),
         {QStringLiteral("Not Verified"), QStringLiteral("Not Verified"), QStringLiteral("Not Verified")}},
    };
    const QString path = csv("1, A1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1\n"
                             "2, ZZ, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1\n"
                             "3, B2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes->clear();
        auto import = make(c.link);
        import->setLayout(PriceListImport::Layout::CommaSeparated);
        awaitTask(import->load(path));
        awaitTask(import->verify(path));
        // One box and no more: the stop must not be followed by the message of success, nor by a
        // second box for the next row.
        EXPECT_EQ(messageTexts(), QStringList{c.message});
        EXPECT_EQ(statuses(*import), c.statuses);
        EXPECT_FALSE(import->acceptVisible());
    }
}

// The window closes while a look-up waits for an inventory module that does
// not answer: the question ends with the window, as its link closes, not at
// the end of the answer's wait, and the verification ends there, showing
// nothing more.
TEST_F(PriceListImportTest, ALookUpWaitingWhenTheWindowClosesEndsWithIt)
{
    FakeModule silent;
    PeerLink quiet = silent.link();
    quiet.answerTimeout = 10min; // the test would give up long before
    auto import = make(quiet);
    import->setLayout(PriceListImport::Layout::CommaSeparated);
    const QString path = csv("1, A1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1\n"
                             "2, B2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1\n");
    awaitTask(import->load(path));
    boxes->clear();
    // The task is kept and not awaited, so that the test can close the import halfway. It runs on
    // whenever turnsUntil turns the event loop.
    const QCoro::Task<> verifying = import->verify(path);
    // Closing before the request has arrived would test something else, so the test first waits
    // until the look-up is under way.
    ASSERT_TRUE(turnsUntil([&] { return silent.requests().size() == 1; })) << "no look-up was asked";

    import->close();
    EXPECT_TRUE(turnsUntil([&] { return verifying.isReady(); })) << "the look-up still waits for its answer";
    EXPECT_EQ(messageTexts(), QStringList()) << "a box after the window went";
    EXPECT_EQ(silent.requests().size(), 1) << "another item was looked up after the window went";
}

TEST_F(PriceListImportTest, AStoppedVerificationWithdrawsAnEarlierOne)
{
    auto import = make();
    import->setLayout(PriceListImport::Layout::CommaSeparated);
    awaitTask(import->load(csv("1, A1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1\n2, B2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1\n")));
    awaitTask(import->verify(QString()));
    ASSERT_TRUE(import->acceptVisible());
    // From here on B2 is unknown and the other codes are answered as before, so the second
    // verification of the same rows fails where the first one passed.
    inventory.setAnswer([](const QString &request) {
        return request.endsWith(QLatin1String("B2")) ? FakeModule::reply(QStringLiteral("@@NOFINDITEM@@"))
                                                      : inventoryAnswer(request);
    });
    awaitTask(import->verify(QString()));
    EXPECT_FALSE(import->acceptVisible());
    // B2 was verified the first time and has lost that status, so a new verification does not
    // build on the results of an earlier one.
    EXPECT_EQ(statuses(*import), (QStringList{QStringLiteral("Verified"), QStringLiteral("Not Verified")}));
}

TEST_F(PriceListImportTest, TheListChosenAtTheVerificationIsTheOneWritten)
{
    auto import = make();
    import->setLayout(PriceListImport::Layout::CommaSeparated);
    import->setInternal(true);
    awaitTask(import->load(csv("1, A1, 5, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0\n")));
    awaitTask(import->verify(QString()));
    ASSERT_TRUE(import->acceptVisible());
    import->setInternal(false);  // locked until the acceptance ends
    // The attempt to switch is ignored without a box, and the internal list stays chosen.
    EXPECT_TRUE(import->internal());
    boxes->queueAnswer(Answer::Yes);
    awaitTask(import->accept());
    EXPECT_TRUE(currentRows(priceTable(true)).size() == 1u);
    // The other list's table must not even be created, which would happen if the import made its
    // table before settling which list it writes.
    withCurrent([](cc::engine::Database &db) { EXPECT_FALSE(db.tableExists(priceTable(false))); });
    EXPECT_TRUE(import->internalEnabled());

    // A No to the acceptance question writes nothing and withdraws it.
    awaitTask(import->verify(QString()));
    // The rows are still in the grid after the first acceptance, so they were verified again
    // without a load, and their status went from Saved back to Verified. The No has to leave it
    // there.
    boxes->queueAnswer(Answer::No);
    awaitTask(import->accept());
    EXPECT_FALSE(import->acceptVisible());
    EXPECT_EQ(statuses(*import), QStringList{QStringLiteral("Verified")});
}

// A file without record rows: the verification passes at once and the
// acceptance makes the missing table, writes nothing and reports success.
TEST_F(PriceListImportTest, AFileWithoutRowsMakesTheTableAndReportsSuccess)
{
    auto import = make();
    import->setLayout(PriceListImport::Layout::CommaSeparated);
    awaitTask(import->load(csv("")));
    ASSERT_TRUE(import->rows().empty());
    awaitTask(import->verify(QString()));
    ASSERT_TRUE(import->acceptVisible());
    boxes->clear();
    boxes->queueAnswer(Answer::Yes);
    awaitTask(import->accept());
    EXPECT_EQ(messageTexts().last(), QLatin1String("Import is successfully done."));
    withCurrent([](cc::engine::Database &db) { EXPECT_TRUE(db.tableExists(priceTable())); });
    EXPECT_TRUE(currentRows(priceTable()).empty());
}

// A row the price table refuses is not reported saved: the others are stored
// and the closing box counts the one that was not.
TEST_F(PriceListImportTest, ARowTheTableRefusesKeepsItsStatusAndIsCounted)
{
    // B2's description from the inventory module, "Second", is C3's already.
    seedPrices({{QStringLiteral("C3"), QStringLiteral("Second"), 1, QStringLiteral("Old"), 1, QStringLiteral("Old"), QStringLiteral("PX")}});
    // The unique index makes the database itself refuse B2, after a verification that had no
    // reason to object.
    withCurrent([](cc::engine::Database &db) {
        db.execute(QStringLiteral("CREATE UNIQUE INDEX OneDescription ON %1 (Description)").arg(priceTable()));
    });
    auto import = make();
    import->setLayout(PriceListImport::Layout::CommaSeparated);
    awaitTask(import->load(csv("1, A1, 10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0\n"
                               "2, B2, 10, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0\n")));
    awaitTask(import->verify(QString()));
    ASSERT_TRUE(import->acceptVisible());
    boxes->clear();
    boxes->queueAnswer(Answer::Yes);
    awaitTask(import->accept());
    EXPECT_EQ(messageTexts().last(),
              QLatin1String("Import is done, but 1 of 2 row(s) could not be saved; they keep their status."));
    // The refused row stays Verified, and the one before it is stored all the same, so a failure
    // does not undo its neighbours.
    EXPECT_EQ(statuses(*import), (QStringList{QStringLiteral("Saved"), QStringLiteral("Verified")}));
    const auto rows = currentRows(priceTable());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at(QStringLiteral("Code")).toString(), QLatin1String("A1"));
    EXPECT_EQ(rows[1].at(QStringLiteral("Code")).toString(), QLatin1String("C3"));
}

// Rows whose commit fails (another program holds the file) are not reported
// saved either, and a later acceptance stores them.
TEST_F(PriceListImportTest, RowsWhoseCommitFailsKeepTheirStatusAndAreCounted)
{
    auto import = make();
    import->setLayout(PriceListImport::Layout::CommaSeparated);
    awaitTask(import->load(csv("1, A1, 10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0\n"
                               "2, B2, 10, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0\n")));
    awaitTask(import->verify(QString()));
    boxes->clear();
    boxes->queueAnswer(Answer::Yes);
    {
        // Holds the database file during the acceptance only. The block ends the reader's life,
        // and with it the hold, before the table is read and the second acceptance runs.
        cc::engine::test::OutsideReader reader(cc::db::databasePath(cc::db::DbFile::Current),
                                               cc::db::test::mainPassword());
        awaitTask(import->accept());
    }
    EXPECT_EQ(messageTexts().last(),
              QLatin1String("Import is done, but 2 of 2 row(s) could not be saved; they keep their status."));
    EXPECT_EQ(statuses(*import), (QStringList{QStringLiteral("Verified"), QStringLiteral("Verified")}));
    withCurrent([](cc::engine::Database &db) {
        // Either outcome is right: the table may be missing, or it may exist without rows. What
        // must not be there is a row reported as not saved.
        EXPECT_FALSE(db.tableExists(priceTable()) && !allRows(db, priceTable()).empty());
    });

    awaitTask(import->verify(QString()));
    boxes->queueAnswer(Answer::Yes);
    awaitTask(import->accept());
    EXPECT_EQ(messageTexts().last(), QLatin1String("Import is successfully done."));
    EXPECT_EQ(currentRows(priceTable()).size(), 2u);
}

// The program ends while an acceptance runs: the window goes, and the exit
// runs the calls still posted and makes its last commit, with no further turn
// of the event loop. The acceptance ends there, after the run in hand, which
// that commit stores: it is not left waiting, the rows stored are the first
// ones of the file and the rest is not written.
TEST_F(PriceListImportTest, AtTheProgramsEndTheAcceptanceEndsAfterTheRunInHand)
{
    constexpr int kRows = 1500; // a dozen runs or so
    // The codes of the long file are unknown to the usual answer, so a single reply serves them
    // all.
    inventory.setAnswer(everyItemFound);
    QByteArray file;
    for (int r = 1; r <= kRows; ++r)
        file += QStringLiteral("%1, %2, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\n").arg(r).arg(longFileCode(r)).toLatin1();
    auto import = make();
    import->setLayout(PriceListImport::Layout::CommaSeparated);
    awaitTask(import->load(csv(file)));
    // Needs a longer wait than usual, as 1500 items are looked up one by one over loopback.
    awaitTask(import->verify(QString()), 60s);
    ASSERT_TRUE(import->acceptVisible());
    boxes->clear();
    boxes->queueAnswer(Answer::Yes);
    // Held without awaiting, so that the program's end can be played while the acceptance is still
    // running.
    const QCoro::Task<> accepting = import->accept();
    // Progress above 0 shows that rows have been written; the check after it makes sure that some
    // are still to come. Without both, the test could pass without ever interrupting anything.
    ASSERT_TRUE(turnsUntil([&] { return import->progress() > 0; }));
    ASSERT_LT(import->progress(), kRows) << "the acceptance ended before the program did";

    import->close();
    endAsTheProgramDoes();
    EXPECT_TRUE(accepting.isReady()) << "the acceptance was left waiting";
    // The acceptance question is the one box expected, so the ending must not claim a success or
    // count rows as unsaved.
    EXPECT_EQ(messageTexts(), QStringList{QLatin1String(importtext::kAcceptQuestion)}) << "no closing box";
    const auto rows = currentRows(priceTable());
    EXPECT_GT(rows.size(), 0u);
    EXPECT_LT(rows.size(), std::size_t(kRows));
    // Position 0 must hold IT00001, position 1 IT00002 and so on, which proves that the stored
    // rows are the start of the file without a gap. The first mismatch ends the test, so a shift
    // does not print hundreds of failures.
    for (std::size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows[i].at(QStringLiteral("Code")).toString(), longFileCode(int(i) + 1)) << "stored row " << i + 1;
}

// Adds a real export to the fixture, so the standard file under test is in the form the export
// writes today, not a copy kept by hand.
class StandardFileImportTest : public PriceListImportTest {
protected:
    // Exports the seeded price list with the log-in password, as the export
    // window offers it, into `name`.
    QString exported(const QString &name)
    {
        // Signed in under another name than the import, so a UserID of IMP1 in the table shows
        // that the import wrote the row.
        auto exporter = PriceListExport::create(signedInAs(QStringLiteral("EXP1")));
        boxes->queueAnswer(Answer::OK);
        awaitTask(exporter->doExportNow({filePath(name), cc::db::dataSuffix(), cc::db::test::kLogin, false}));
        // Removes the export's own boxes, so that the tests can compare the full list of the
        // import's messages.
        boxes->clear();
        return exportFilePath(filePath(name), cc::db::dataSuffix());
    }
};

TEST_F(StandardFileImportTest, AnExportedFileImportsAgain)
{
    // A1 differs from the inventory module in the case of its description alone, which raises no
    // question. B2 must pass as well, although its n/a, 99 and x are not the module's Box, 6 and
    // Can.
    seedPrices({{QStringLiteral("A1"), QStringLiteral("first"), 10, QStringLiteral("Crate"), 12, QStringLiteral("Bottle"), QStringLiteral("PA")},
                {QStringLiteral("B2"), QStringLiteral("Second"), 20, QStringLiteral("n/a"), 99, QStringLiteral("x"), QString()}});
    const QString path = exported(QStringLiteral("round"));
    // With the table gone, rows found afterwards can only come from the import, and both items
    // count as new.
    withCurrent([](cc::engine::Database &db) { db.execute(QStringLiteral("DROP TABLE ") + priceTable()); });

    auto import = make();
    // A standard file needs no load before it: the verification reads the file by itself.
    awaitTask(import->verify(path));
    EXPECT_EQ(messageTexts(), QStringList{kDone});
    ASSERT_TRUE(import->acceptVisible());
    boxes->queueAnswer(Answer::Yes);
    awaitTask(import->accept());
    EXPECT_EQ(messageTexts().last(), QLatin1String("Import is successfully done."));
    const auto rows = currentRows(priceTable());
    ASSERT_EQ(rows.size(), 2u);
    // The description is the one in the file, in small letters; a comma-separated list has none
    // and takes the inventory module's.
    EXPECT_EQ(rows[0].at(QStringLiteral("Description")).toString(), QLatin1String("first"));
    EXPECT_EQ(rows[0].at(QStringLiteral("Price1")).toDouble(), 10);
    EXPECT_EQ(rows[0].at(QStringLiteral("UserID")).toString(), QLatin1String("IMP1"));
    EXPECT_EQ(rows[0].at(QStringLiteral("Stamp")).toString(), QLatin1String("06 05 31 07:08:09"));
    EXPECT_EQ(rows[1].at(QStringLiteral("ValidDate")).toDouble(), cc::text::dayNumber(QDate(2031, 5, 6)));
}

TEST_F(StandardFileImportTest, RelativeNamesAreReadFromTheProgramFolder)
{
    seedPrices({{QStringLiteral("A1"), QStringLiteral("First"), 10, QStringLiteral("Crate"), 12, QStringLiteral("Bottle"), QStringLiteral("PA")}});
    const cc::test::CurrentDirectoryElsewhere elsewhere;
    // The same names in the current directory hold what the program folder's do not.
    writeFile(elsewhere.filePath(QStringLiteral("prices.csv")), "1, C3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1\n");
    // Read by mistake, this file would be turned down for its signature, and the prices.csv beside
    // it would give one row with C3 in place of two beginning with A1.
    writeFile(elsewhere.filePath(QStringLiteral("round.") + cc::db::dataSuffix()), QByteArray(100, 'x'));
    exported(QStringLiteral("round"));

    auto import = make();
    import->setLayout(PriceListImport::Layout::CommaSeparated);
    csv("1, A1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1\n2, B2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1\n");
    awaitTask(import->load(QStringLiteral("prices.csv")));
    ASSERT_EQ(import->rows().size(), 2);
    EXPECT_EQ(import->rows()[0].itemCode.trimmed(), QLatin1String("A1"));

    auto standard = make();
    awaitTask(standard->verify(QStringLiteral("round.") + cc::db::dataSuffix()));
    EXPECT_EQ(messageTexts(), QStringList{kDone});
    EXPECT_TRUE(standard->acceptVisible());
}

TEST_F(StandardFileImportTest, TheFileIsCheckedBeforeAnyItem)
{
    seedPrices({{QStringLiteral("A1"), QStringLiteral("First"), 10, QStringLiteral("Crate"), 12, QStringLiteral("Bottle"), QString()}});
    const QString good = exported(QStringLiteral("good"));
    const QString readOnly = filePath(QStringLiteral("readonly.dat"));
    QFile::copy(good, readOnly);
    // The verification also needs to write to the file, so one that can only be read has to be
    // turned away.
    QFile(readOnly).setPermissions(QFileDevice::ReadOwner);
    const QString wrong = filePath(QStringLiteral("wrong.dat"));
    writeFile(wrong, QByteArray(100, 'x'));
    const QString shortFile = filePath(QStringLiteral("short.dat"));
    // The signature is right and three bytes follow, so this gets past the signature check and
    // fails for want of a whole record.
    writeFile(shortFile, standardFileSignature() + "abc");
    struct Case {
        const char *name;
        QString path;
        QString message;
    };
    QList<Case> cases{
        {"wrong signature", wrong, QStringLiteral("This is not an ZUK-File. Unable to continue.")},
        {"shorter than a record", shortFile, QStringLiteral("No Price List to be imported.")},
    };
    // A user who may write any file (root) cannot see the read-only case.
    if (QFile probe(readOnly); !probe.open(QIODevice::ReadWrite))
        cases.append({"read-only", readOnly,
                      QStringLiteral("Unable to open the file. Please release the write-protected tab to continue.")});
    // A folder in place of the file cannot be opened either.
    cases.append({"a folder", folder.path(),
                  QStringLiteral("Unable to open the file. Please release the write-protected tab to continue.")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes->clear();
        auto import = make();
        awaitTask(import->verify(c.path));
        EXPECT_EQ(messageTexts(), QStringList{c.message});
        EXPECT_FALSE(import->acceptVisible());
    }
    // Holds for the cases together: a file that fails these checks must not cost a single look-up.
    EXPECT_TRUE(inventory.requests().isEmpty());
    // The test for write access must leave the file's bytes as they were, also when the
    // verification then stops.
    EXPECT_EQ(cc::db::test::fileBytes(shortFile), standardFileSignature() + "abc");
}

TEST_F(StandardFileImportTest, ADifferentDescriptionIsAskedAndADifferentUnitStops)
{
    // The blanks and capitals of A1's description and the small letters of its unit are not
    // differences, so the single question below has to be about B2.
    seedPrices({{QStringLiteral("A1"), QStringLiteral(" FIRST "), 10, QStringLiteral("crate"), 12, QStringLiteral("Bottle"), QString()},
                {QStringLiteral("B2"), QStringLiteral("Other name"), 20, QStringLiteral("Box"), 6, QStringLiteral("Can"), QString()}});
    const QString path = exported(QStringLiteral("desc"));

    auto import = make();
    // A No to the description question ends the verification, and no message of success follows
    // it.
    boxes->queueAnswer(Answer::No);
    awaitTask(import->verify(path));
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_EQ(messageTexts()[0], QLatin1String("Different Product description.\n\n Incoming Product Description is... "
                                               "Other name, and \n Your KOV-IV Product Description is Second !\n\n "
                                               "Do you want to accept it, anyway?"));
    EXPECT_FALSE(import->acceptVisible());

    boxes->clear();
    boxes->queueAnswer(Answer::Yes);
    awaitTask(import->verify(path));
    EXPECT_EQ(messageTexts().last(), kDone);
    EXPECT_TRUE(import->acceptVisible());

    // C3 agrees with the inventory module in its description and units, but holds 20 to a Sack
    // where the module says 25.
    seedPrices({{QStringLiteral("C3"), QStringLiteral("Third"), 1, QStringLiteral("Sack"), 20, QStringLiteral("Bag"), QString()}});
    const QString content = exported(QStringLiteral("content"));
    boxes->clear();
    boxes->queueAnswer(Answer::Yes);
    awaitTask(import->verify(content));
    // Only the start of the text is compared, up to the incoming 20. A different content is final:
    // the queued Yes does not get the list accepted.
    EXPECT_TRUE(messageTexts().last().startsWith(QLatin1String("Different Product content.\n\n Incoming Content is... 20, and")));
    EXPECT_FALSE(import->acceptVisible());
}

} // namespace

} // namespace price_list_import_test
