// The secondary sub-route import: the comma-separated file read into grid
// rows, the check of each row against the customers and the sub-route table
// of a fixture database, and the acceptance: each outlet appended to the visit
// order of its secondary sub-routes (the table made when missing) and the
// sub-route written into the customer's slot texts.
#include "transfer/TransferFixture.h"

#include "platform/registry/RegionalSettings.h"
#include "schema/Creators.h"
#include "transfer/SecondarySubRouteImport.h"
#include "transfer/SecondarySubRouteTables.h"

#include <QVariant>

namespace secondary_subroute_import_test {

using namespace cc::transfer;
using namespace cc::transfer::test;
using cc::test::awaitTask;
using cc::ui::Answer;

namespace {

// The exact text of the box that ends a completed check. The status test compares the whole list
// of messages with it, so one more box, or a changed word, fails that test.
const QString kDone =
    QStringLiteral("Verify Incoming-File has been successfully done. Now you may able to accept Price-List.");

// One customer row, filled by position in braces: code, then the salesman and primary sub-route
// that the check matches against a record, then the three slot texts. A list that stops after
// three values leaves the slots as null variants.
struct SeedCustomer {
    QString code;
    QString salesman;
    QString primary;
    // Null (no value): a row from before the slot columns.
    QVariant secondCC1;
    QVariant secondCC2;
    QVariant secondCC3;
};

// A record line: sequence, salesman, outlet, primary, then the secondary
// sub-routes by number (2 to 31), every other one a quoted blank.
QByteArray record(int sequence, const QString &salesman, const QString &outlet, const QString &primary,
                  const std::map<int, QString> &secondary)
{
    // Four leading values and thirty sub-routes make the 34 values of a record. Values are joined
    // as they come, so one that holds a comma must bring its own quotes, as "\"R, 5\"" does in the
    // load test.
    QStringList values{QString::number(sequence), salesman, outlet, primary};
    // Sub-route k is value k + 3 of the record: number 2 is the fifth value and number 31 the
    // thirty-fourth. A map entry outside 2 to 31 is silently left out.
    for (int k = 2; k <= 31; ++k) {
        const auto found = secondary.find(k);
        values << (found == secondary.end() ? QStringLiteral("\" \"") : found->second);
    }
    return values.join(QStringLiteral(", ")).toLatin1() + '\n';
}

// Fixture for the import run against the current database of TransferFixture. A test seeds
// customers, sub-routes and visit orders, takes an import from make(), then awaits load, verify
// and accept in that order, because accept works on the statuses that verify gave the rows.
// Answers to boxes are queued on `boxes` before the step that asks, and afterwards the tests read
// the tables back with sequence() and slotTexts().
class SecondarySubRouteImportTest : public TransferFixture {
protected:
    void SetUp() override
    {
        // The base comes first, as withCurrent below works on the database it provides. Both
        // master tables are made empty; the test that needs one of them missing drops it itself.
        TransferFixture::SetUp();
        cc::registry::EnsureRegionalSettings();
        withCurrent([](cc::engine::Database &db) {
            cc::schema::CreateCustomerTable(db, cc::db::dataSuffix());
            cc::schema::CreateGeographicTable(db, QStringLiteral("ServerGeographicSubRoute"), cc::db::dataSuffix());
        });
    }

    static QString customerTable() { return QStringLiteral("ServerMasterCustomer") + cc::db::dataSuffix(); }
    // The plain name, with no quoting. Codes may hold blanks or marks, so the statements in this
    // fixture put the name in square brackets.
    static QString sequenceTable(const QString &code) { return QStringLiteral("SubRouteSequence") + code + cc::db::dataSuffix(); }

    void seedCustomers(const QList<SeedCustomer> &customers)
    {
        // Name simply repeats the code. Only the table name is pasted into the statement; the
        // values are bound, so null slot variants need no text of their own and quotes in a value
        // do no harm.
        withCurrent([&](cc::engine::Database &db) {
            for (const SeedCustomer &c : customers)
                db.execute(QStringLiteral("Insert into %1 (Code, Name, HandleBySalesman, UnderSubRouteCode, SecondCC1, "
                                          "SecondCC2, SecondCC3) Values (?, ?, ?, ?, ?, ?, ?)")
                               .arg(customerTable()),
                           {c.code, c.code, c.salesman, c.primary, c.secondCC1, c.secondCC2, c.secondCC3});
        });
    }

    void seedSubRoutes(const QStringList &codes)
    {
        withCurrent([&](cc::engine::Database &db) {
            for (const QString &code : codes)
                db.execute(QStringLiteral("Insert into ServerGeographicSubRoute%1 (Code) Values (?)").arg(cc::db::dataSuffix()),
                           {code});
        });
    }

    // A visit order of `outlets`, NoUrut 1, 2, 3 ...
    void seedSequence(const QString &code, const QStringList &outlets)
    {
        // Seeded rows carry RegistrationType 1 and the text 'seeded', while rows the import
        // appends carry 0 and a time stamp, so a comparison of whole rows tells the two apart. The
        // bracketed name suits only codes without a closing bracket.
        withCurrent([&](cc::engine::Database &db) {
            cc::schema::CreateSubRouteSequenceTable(db, cc::db::dataSuffix(), cc::schema::NodeCode{code});
            for (int i = 0; i < outlets.size(); ++i)
                db.execute(QStringLiteral("Insert into [%1] (NoUrut, OutletCode, RegistrationType, LastUpdate) "
                                          "Values (?, ?, 1, 'seeded')")
                               .arg(sequenceTable(code)),
                           {i + 1, outlets[i]});
        });
    }

    // A visit-order row as a value. The defaulted comparison lets a test compare a whole table
    // with a literal vector, so a wrong stamp or number fails it just as a wrong outlet does.
    struct SequenceRow {
        int noUrut;
        QString outlet;
        int registrationType;
        QString lastUpdate;
        bool operator==(const SequenceRow &) const = default;
    };
    // The rows of a visit order in NoUrut order; nothing when the table is missing.
    std::optional<std::vector<SequenceRow>> sequence(const QString &code)
    {
        // Stays without a value when the table is missing, which is how the tests prove that no
        // table was made. A caller that uses -> or * at once relies on the table being there.
        std::optional<std::vector<SequenceRow>> rows;
        withCurrent([&](cc::engine::Database &db) {
            if (!db.tableExists(sequenceTable(code)))
                return;
            // Set before the first row is read, so that a table with no rows gives an empty vector
            // and not the answer for a missing table.
            rows.emplace();
            const auto set = db.openRecordset(QStringLiteral("Select * from [%1] Order by NoUrut").arg(sequenceTable(code)),
                                              cc::engine::RecordsetType::Snapshot);
            for (; !set->eof(); set->moveNext())
                rows->push_back({set->value(QStringLiteral("NoUrut")).toInt(), set->value(QStringLiteral("OutletCode")).toString(),
                                 set->value(QStringLiteral("RegistrationType")).toInt(),
                                 set->value(QStringLiteral("LastUpdate")).toString()});
            set->close();
        });
        return rows;
    }

    SlotTexts slotTexts(const QString &customer)
    {
        // A null slot column is read as an empty string, and a customer that is not in the table
        // gives three empty texts as well; a test that expects empty texts cannot tell these cases
        // apart.
        SlotTexts texts;
        for (const auto &row : currentRows(customerTable()))
            if (row.at(QStringLiteral("Code")).toString() == customer)
                texts = {row.at(QStringLiteral("SecondCC1")).toString(), row.at(QStringLiteral("SecondCC2")).toString(),
                         row.at(QStringLiteral("SecondCC3")).toString()};
        return texts;
    }

    std::shared_ptr<SecondarySubRouteImport> make()
    {
        // The clock is pinned to 5 March 2004, 14:22:01, so each appended row carries the stamp
        // "05 03 04 14:22:01" (day, month, two-digit year, time). The view's callback captures the
        // fixture and counts into its field, so the import must not use that view after the test
        // has ended.
        auto import = SecondarySubRouteImport::create(signedInAs(QStringLiteral("IMP1")), {});
        import->workingDate = [] { return QDate(2004, 3, 5); };
        import->timeOfDay = [] { return QTime(14, 22, 1); };
        import->unlocked();
        SecondarySubRouteImport::View view;
        view.emptyFileName = [this] { ++fileNameEmptied; };
        import->setView(view);
        return import;
    }

    QStringList statuses(const SecondarySubRouteImport &import) const
    {
        // One status for each grid row, in grid order, so a single list comparison also checks the
        // number of rows.
        QStringList out;
        for (const auto &row : import.rows())
            out << row.status;
        return out;
    }

    QString csv(const QByteArray &text)
    {
        // The name is the same on each call, so a later text replaces the earlier file. A test
        // that needs two files at once has to name the second one itself.
        const QString path = filePath(QStringLiteral("subroutes.csv"));
        writeFile(path, text);
        return path;
    }

    // Loaded, checked and accepted with Yes.
    void importFile(SecondarySubRouteImport &import, const QByteArray &text)
    {
        // Each step is awaited before the next, since accept needs the statuses of a finished
        // check. A failed assertion on acceptVisible leaves only this helper, not the test that
        // called it. The boxes are not cleared here: the message of the check stays in the list,
        // which is why callers look at messageTexts().last().
        awaitTask(import.load(csv(text)));
        awaitTask(import.verify());
        ASSERT_TRUE(import.acceptVisible());
        boxes->queueAnswer(Answer::Yes);
        awaitTask(import.accept());
    }

    // How often the import asked its view to empty the file name: once after an acceptance that
    // ran to its end, not at all when it was cancelled or stopped on the way.
    int fileNameEmptied = 0;
};

// A slot is 20 characters whatever goes in, which lets slots be found by position. For 8 and
// "SR01": a blank, "8", six blanks, the code, eight blanks. Seven digits fill the number part to
// the full; an eighth is cut off at the end, so 12345678 is written as 1234567. Longer codes lose
// what follows their twelfth character.
TEST(ImportSlot, ABlankTheDigitsBlanksToEightThenTheCodeInTwelve)
{
    EXPECT_EQ(importSlot(8, QStringLiteral("SR01")), QStringLiteral(" 8      SR01        "));
    EXPECT_EQ(importSlot(1234567, QStringLiteral("CODE-LONGER-THAN-12")), QStringLiteral(" 1234567CODE-LONGER-"));
    EXPECT_EQ(importSlot(12345678, QStringLiteral("A")), QStringLiteral(" 1234567A           "));
}

TEST_F(SecondarySubRouteImportTest, LoadReadsRecordsOfThirtyFourValues)
{
    auto import = make();
    // One line; one record over two lines; a bad sequence that drops values up
    // to the next empty one; an empty line inside a record; 65000 accepted; an
    // unfinished record at the end.
    QByteArray one = record(1, QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("P1"), {{2, QStringLiteral("R2")}, {31, QStringLiteral("R31")}});
    // The quoted comma must stay inside its value: were it to split the record, the later values
    // would move by one. Sub-route 5 is then expected at index 3 of `secondary`.
    QByteArray two = record(2, QStringLiteral("S2"), QStringLiteral("C2"), QStringLiteral("P2"), {{5, QStringLiteral("\"R, 5\"")}});
    // The line end takes the place of the comma and the blank after it, so it has to end a value
    // just as a comma does, without ending the record.
    two.replace(QByteArrayLiteral("P2, "), QByteArrayLiteral("P2\n"));
    // The refused record and the next one, up to the empty line.
    const QByteArray bad = record(65001, QStringLiteral("S9"), QStringLiteral("C9"), QStringLiteral("P9"), {}) +
                           record(3, QStringLiteral("S9"), QStringLiteral("C9"), QStringLiteral("P9"), {}) + "\n";
    // Three values and then an empty line: the record that was begun is given up. Without that,
    // the values of `last` would be taken for its remaining 31 and the rows after it would be out
    // of step.
    const QByteArray broken = "4, S4, C4\n\n";
    const QByteArray last = record(65000, QStringLiteral("S5"), QStringLiteral("C5"), QStringLiteral("P5"), {});
    awaitTask(import->load(csv(one + two + bad + broken + last + "6, S6, C6\n")));
    // Only `one`, `two` and `last` become rows. The unfinished "6, S6, C6" at the end of the file
    // gives no row and is not padded out.
    ASSERT_EQ(import->rows().size(), 3);
    const auto &rows = import->rows();
    EXPECT_EQ(rows[0].outlet, QLatin1String("C1"));
    // Thirty entries for sub-routes 2 to 31, so sub-route k is at index k - 2: 2 at 0, 5 at 3 and
    // 31 at 29. A quoted blank keeps its place as a single blank.
    EXPECT_EQ(rows[0].secondary.size(), 30);
    EXPECT_EQ(rows[0].secondary.value(0), QLatin1String("R2"));
    EXPECT_EQ(rows[0].secondary.value(29), QLatin1String("R31"));
    EXPECT_EQ(rows[0].secondary.value(1), QLatin1String(" "));
    EXPECT_EQ(rows[1].primarySubRoute, QLatin1String("P2"));
    EXPECT_EQ(rows[1].secondary.value(3), QLatin1String("R, 5"));
    EXPECT_EQ(rows[2].salesman, QLatin1String("S5"));
    // The sequence shown is the row's place in the grid, not the number in the file: the third row
    // came with 65000 and shows 3.
    EXPECT_EQ((QStringList{rows[0].sequence, rows[1].sequence, rows[2].sequence}),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(statuses(*import), QStringList(3, QStringLiteral("Not Verified")));
    EXPECT_TRUE(import->verifyVisible());
    EXPECT_TRUE(import->gridVisible());
}

TEST_F(SecondarySubRouteImportTest, LoadNumbersTheThousandthRowWithAPointAndReportsAMissingFile)
{
    auto import = make();
    QByteArray text;
    // A thousand rows is the smallest file whose last number needs a thousands separator.
    for (int i = 1; i <= 1000; ++i)
        text += record(i, QStringLiteral("S"), QStringLiteral("C"), QStringLiteral("P"), {});
    awaitTask(import->load(csv(text)));
    ASSERT_EQ(import->rows().size(), 1000);
    EXPECT_EQ(import->rows().last().sequence, QLatin1String("1.000"));

    const QString missing = filePath(QStringLiteral("missing.csv"));
    awaitTask(import->load(missing));
    // A missing file is told in a box and leaves the rows of the previous load in place, unlike
    // the empty file below, which replaces them with none.
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Unable to find file ") + missing + QLatin1Char('.')});
    EXPECT_EQ(import->rows().size(), 1000);

    // An empty file: an empty grid, shown.
    awaitTask(import->load(csv("")));
    EXPECT_TRUE(import->rows().isEmpty());
    EXPECT_TRUE(import->gridVisible());
}

TEST_F(SecondarySubRouteImportTest, TheCheckGivesEachRowItsStatus)
{
    seedCustomers({{QStringLiteral("C1"), QStringLiteral("S1"), QStringLiteral("P1")},
                   {QStringLiteral("C2"), QStringLiteral("S2"), QStringLiteral("P2")}});
    seedSubRoutes({QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("P1")});
    struct Case {
        QByteArray line;
        const char *status;
    };
    const Case cases[] = {
        {record(1, QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("P1"), {{2, QStringLiteral("R1")}, {31, QStringLiteral("R2")}}), "Verified"},
        // Nothing but quoted blanks: nothing to check.
        {record(2, QStringLiteral("s1"), QStringLiteral("c1"), QStringLiteral("p1"), {}), "Verified"},
        {record(3, QStringLiteral("S2"), QStringLiteral("C1"), QStringLiteral("P1"), {{2, QStringLiteral("XX")}}), "Key ??"},
        {record(4, QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("P2"), {}), "Key ??"},
        {record(5, QStringLiteral("S1"), QStringLiteral("C9"), QStringLiteral("P1"), {}), "Key ??"},
        {record(6, QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("P1"), {{2, QStringLiteral("XX")}}), "Sub 2 ??"},
        // Only the first missing one is told.
        {record(7, QStringLiteral("S2"), QStringLiteral("C2"), QStringLiteral("P2"), {{3, QStringLiteral("R1")}, {12, QStringLiteral("X12")}, {20, QStringLiteral("X20")}}), "Sub 12 ??"},
        {record(8, QStringLiteral("S2"), QStringLiteral("C2"), QStringLiteral("P2"), {{31, QStringLiteral("O'Brien")}}), "Sub 31 ??"},
    };
    QByteArray text;
    QStringList expected;
    for (const Case &c : cases) {
        text += c.line;
        expected << QLatin1String(c.status);
    }
    auto import = make();
    awaitTask(import->load(csv(text)));
    awaitTask(import->verify());
    EXPECT_EQ(statuses(*import), expected);
    // Failed rows are told by their status alone; the one box is the closing message. Acceptance
    // is offered although six of the eight rows failed, and progress counts the failed rows too.
    EXPECT_EQ(messageTexts(), QStringList{kDone});
    EXPECT_TRUE(import->acceptVisible());
    EXPECT_EQ(import->progress(), int(std::size(cases)));
}

TEST_F(SecondarySubRouteImportTest, ACheckWithoutTheMasterTablesStopsAndOffersNoAcceptance)
{
    // Only the sub-route table goes; the customers stay, so keys can still be checked and the
    // check stops where it first has to look up a sub-route.
    withCurrent([](cc::engine::Database &db) { db.execute(QStringLiteral("DROP TABLE ServerGeographicSubRoute") + cc::db::dataSuffix()); });
    seedCustomers({{QStringLiteral("C1"), QStringLiteral("S1"), QStringLiteral("P1")}});
    auto import = make();
    awaitTask(import->load(csv(record(1, QStringLiteral("S9"), QStringLiteral("C1"), QStringLiteral("P1"), {{2, QStringLiteral("R1")}}) +
                               record(2, QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("P1"), {{2, QStringLiteral("R1")}}) +
                               record(3, QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("P1"), {}))));
    awaitTask(import->verify());
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Please enter Master Database to continue.")});
    // Row 1 fails on its salesman and needs no sub-route table. Row 2 passes its key, needs the
    // table and stops the check. Row 3 is never reached, although it names no sub-route and would
    // not have needed the table.
    EXPECT_EQ(statuses(*import), (QStringList{QStringLiteral("Key ??"), QStringLiteral("Not Verified"), QStringLiteral("Not Verified")}));
    EXPECT_FALSE(import->acceptVisible());
}

// The current database now carries another log-in's password: its open shows
// the Retry / Cancel box.
void replaceCurrentDatabase()
{
    // Closed before the file is removed, because a database still open in the engine could go on
    // serving the old content. What a test has seeded is gone with the old file, so the tests that
    // call this look only at the import and the boxes afterwards.
    cc::engine::Engine::instance().closeAll();
    QFile::remove(cc::db::databasePath(cc::db::DbFile::Current));
    cc::db::test::createWith(cc::db::databasePath(cc::db::DbFile::Current), cc::db::test::localPassword());
}

TEST_F(SecondarySubRouteImportTest, ACancelledDatabaseBoxAbandonsTheCheck)
{
    auto import = make();
    awaitTask(import->load(csv(record(1, QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("P1"), {}))));
    replaceCurrentDatabase();
    boxes->queueAnswer(Answer::Cancel);
    awaitTask(import->verify());
    // The Retry / Cancel box is the only one: an abandoned check shows no closing message, leaves
    // the row unverified and must not stay marked as running.
    ASSERT_EQ(boxes->messages().size(), 1u);
    EXPECT_EQ(boxes->messages().front().request.buttons, cc::ui::Buttons::RetryCancel);
    EXPECT_EQ(statuses(*import), QStringList{QStringLiteral("Not Verified")});
    EXPECT_FALSE(import->acceptVisible());
    EXPECT_FALSE(import->running());
}

TEST_F(SecondarySubRouteImportTest, ACancelledDatabaseBoxAbandonsTheAcceptance)
{
    seedCustomers({{QStringLiteral("C1"), QStringLiteral("S1"), QStringLiteral("P1")}});
    seedSubRoutes({QStringLiteral("R1")});
    auto import = make();
    awaitTask(import->load(csv(record(1, QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("P1"), {{2, QStringLiteral("R1")}}))));
    awaitTask(import->verify());
    ASSERT_TRUE(import->acceptVisible());
    replaceCurrentDatabase();
    // Drops the closing message of the check, so that the count below covers the acceptance alone.
    // The answers are used in order: Yes for the question, Cancel for the database box.
    boxes->clear();
    boxes->queueAnswer(Answer::Yes);
    boxes->queueAnswer(Answer::Cancel);
    awaitTask(import->accept());
    ASSERT_EQ(boxes->messages().size(), 2u);
    EXPECT_EQ(boxes->messages().back().request.buttons, cc::ui::Buttons::RetryCancel);
    EXPECT_EQ(statuses(*import), QStringList{QStringLiteral("Verified")});
    EXPECT_TRUE(import->windowEnabled());
    EXPECT_FALSE(import->running());
    // The file name stays, as nothing was stored, and the row is still "Verified".
    EXPECT_EQ(fileNameEmptied, 0);
}

TEST_F(SecondarySubRouteImportTest, AcceptanceAppendsTheOutletAndWritesItsSlots)
{
    // Ten slots of 20 characters make 200; SecondCC3 has 20 more. The filler shows up any
    // character that the import changes outside the slots it should write.
    const QString x200(200, u'x');
    const QString x220(220, u'x');
    // C1 holds slot texts in full, C2 none (a row from before the slot columns),
    // C3 fails its key.
    seedCustomers({{QStringLiteral("C1"), QStringLiteral("S1"), QStringLiteral("P1"), x200, x200, x220},
                   {QStringLiteral("C2"), QStringLiteral("S2"), QStringLiteral("P2")},
                   {QStringLiteral("C3"), QStringLiteral("S3"), QStringLiteral("P3")}});
    // The sub-routes at the edges of the three texts: 2 and 11 are the first and last slot of
    // SecondCC1, 12 and 21 of SecondCC2, 22 and 31 of SecondCC3. A slot position wrong by one
    // would land in a neighbouring slot or text.
    const QStringList codes{QStringLiteral("A2"),  QStringLiteral("A11"), QStringLiteral("A12"),
                            QStringLiteral("A21"), QStringLiteral("A22"), QStringLiteral("A31")};
    seedSubRoutes(codes + QStringList{QStringLiteral("P1"), QStringLiteral("SEVEN")});
    seedSequence(QStringLiteral("SEVEN"), {QStringLiteral("O1"), QStringLiteral("O2"), QStringLiteral("O3"),
                                           QStringLiteral("O4"), QStringLiteral("O5"), QStringLiteral("O6"),
                                           QStringLiteral("O7")});
    const std::map<int, QString> c1{{2, QStringLiteral("A2")},   {11, QStringLiteral("A11")}, {12, QStringLiteral("A12")},
                                    {21, QStringLiteral("A21")}, {22, QStringLiteral("A22")}, {31, QStringLiteral("A31")}};
    auto import = make();
    importFile(*import, record(1, QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("P1"), c1) +
                            record(2, QStringLiteral("S2"), QStringLiteral("C2"), QStringLiteral("P2"),
                                   {{5, QStringLiteral("SEVEN")}, {7, QStringLiteral("SEVEN")}}) +
                            record(3, QStringLiteral("S9"), QStringLiteral("C3"), QStringLiteral("P3"), {{2, QStringLiteral("A2")}}));
    EXPECT_EQ(messageTexts().last(), QLatin1String("Import is successfully done."));
    EXPECT_EQ(statuses(*import), (QStringList{QStringLiteral("Saved"), QStringLiteral("Saved"), QStringLiteral("Key ??")}));
    EXPECT_EQ(fileNameEmptied, 1);
    // An acceptance uses up the check: the file has to be verified again before it can be accepted
    // once more.
    EXPECT_FALSE(import->acceptVisible());
    EXPECT_TRUE(import->windowEnabled());
    EXPECT_FALSE(import->progressVisible());

    // New tables for C1's sub-routes, C1 their first stop.
    const QString stamp = QStringLiteral("05 03 04 14:22:01");
    for (const QString &code : codes)
        EXPECT_EQ(sequence(code), (std::vector<SequenceRow>{{1, QStringLiteral("C1"), 0, stamp}})) << code.toStdString();
    // The primary sub-route is never appended.
    EXPECT_FALSE(sequence(QStringLiteral("P1")).has_value());
    // C2 after the seven stops, once although the record names SEVEN twice.
    const auto seven = sequence(QStringLiteral("SEVEN"));
    ASSERT_TRUE(seven.has_value());
    ASSERT_EQ(seven->size(), 8u);
    // The seeded stops are numbered 1 to 7, so C2 gets 8, and the same 8 is written into its slot
    // text below.
    EXPECT_EQ(seven->back(), (SequenceRow{8, QStringLiteral("C2"), 0, stamp}));

    // Sub-route k in slot k - 1: SecondCC1 holds 2 to 11, SecondCC2 12 to 21,
    // SecondCC3 22 to 31; SecondCC3's last 20 characters are never touched.
    const SlotTexts one = slotTexts(QStringLiteral("C1"));
    const QString first = importSlot(1, QStringLiteral("A2"));
    // Slot 1, eight untouched slots (160 characters), then slot 10 for sub-route 11. The number in
    // each slot is the outlet's place in that sub-route, 1 here because each table is new.
    EXPECT_EQ(one.secondCC1, QStringLiteral(" 1      A2          ") + QString(160, u'x') + importSlot(1, QStringLiteral("A11")));
    EXPECT_EQ(one.secondCC2, importSlot(1, QStringLiteral("A12")) + QString(160, u'x') + importSlot(1, QStringLiteral("A21")));
    EXPECT_EQ(one.secondCC3, importSlot(1, QStringLiteral("A22")) + QString(160, u'x') + importSlot(1, QStringLiteral("A31")) +
                                 QString(20, u'x'));
    EXPECT_EQ(one.secondCC1.left(20), first);
    // C2's empty texts are padded first; sub-route 5 goes to slot 4.
    const SlotTexts two = slotTexts(QStringLiteral("C2"));
    // Three blank slots (60), slot 4 with place 8, then six blank slots (120). Sub-route 7 also
    // names SEVEN, but C2 is in that visit order by then, so slot 6 stays blank.
    EXPECT_EQ(two.secondCC1, QString(60, u' ') + QStringLiteral(" 8      SEVEN       ") + QString(120, u' '));
    EXPECT_EQ(two.secondCC2, QString(200, u' '));
    EXPECT_EQ(two.secondCC3, QString(220, u' '));
    // The row that failed its key wrote nothing.
    EXPECT_EQ(slotTexts(QStringLiteral("C3")).secondCC1, QString());

    // A second acceptance of the same file, checked again, adds nothing.
    awaitTask(import->verify());
    EXPECT_EQ(statuses(*import), (QStringList{QStringLiteral("Verified"), QStringLiteral("Verified"), QStringLiteral("Key ??")}));
    boxes->queueAnswer(Answer::Yes);
    awaitTask(import->accept());
    EXPECT_EQ(messageTexts().last(), QLatin1String("Import is successfully done."));
    // Rows marked "Saved" go back to "Verified" when checked again, so the second acceptance does
    // work through them; it adds nothing because each outlet is already in its visit order.
    EXPECT_EQ(sequence(QStringLiteral("SEVEN"))->size(), 8u);
    EXPECT_EQ(sequence(QStringLiteral("A2"))->size(), 1u);
    EXPECT_EQ(slotTexts(QStringLiteral("C1")).secondCC1, one.secondCC1);
}

TEST_F(SecondarySubRouteImportTest, AnOutletAlreadyInASequenceKeepsItsPlaceAndSlot)
{
    seedCustomers({{QStringLiteral("C1"), QStringLiteral("S1"), QStringLiteral("P1"), QString(200, u'-'), QString(200, u'-'),
                    QString(220, u'-')}});
    seedSubRoutes({QStringLiteral("R1"), QStringLiteral("R2")});
    // C1 is already the second stop of R1, while R2 has no table yet, so one record covers both
    // ways.
    seedSequence(QStringLiteral("R1"), {QStringLiteral("C0"), QStringLiteral("C1")});
    auto import = make();
    importFile(*import, record(1, QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("P1"),
                               {{2, QStringLiteral("R1")}, {3, QStringLiteral("R2")}}));
    EXPECT_EQ(sequence(QStringLiteral("R1"))->size(), 2u);
    EXPECT_EQ(sequence(QStringLiteral("R2"))->size(), 1u);
    // Slot 1 keeps its dashes, as nothing was appended to R1. Slot 2 gets place 1 in the new R2,
    // and the remaining eight slots (160 characters) are left alone.
    EXPECT_EQ(slotTexts(QStringLiteral("C1")).secondCC1,
              QString(20, u'-') + importSlot(1, QStringLiteral("R2")) + QString(160, u'-'));
    EXPECT_EQ(statuses(*import), QStringList{QStringLiteral("Saved")});
}

TEST_F(SecondarySubRouteImportTest, ACustomerGoneSinceTheCheckGetsItsSequenceRowsOnly)
{
    seedCustomers({{QStringLiteral("C1"), QStringLiteral("S1"), QStringLiteral("P1")}});
    seedSubRoutes({QStringLiteral("R1")});
    auto import = make();
    awaitTask(import->load(csv(record(1, QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("P1"), {{2, QStringLiteral("R1")}}))));
    awaitTask(import->verify());
    // The customer goes after the check. The acceptance relies on the status given then and does
    // not check the key again: the outlet still enters the visit order, there is no slot text to
    // write, and the row counts as saved.
    withCurrent([](cc::engine::Database &db) { db.execute(QStringLiteral("Delete from ServerMasterCustomer") + cc::db::dataSuffix()); });
    boxes->queueAnswer(Answer::Yes);
    awaitTask(import->accept());
    EXPECT_EQ(sequence(QStringLiteral("R1"))->size(), 1u);
    EXPECT_EQ(statuses(*import), QStringList{QStringLiteral("Saved")});
}

TEST_F(SecondarySubRouteImportTest, ASequenceTableThatCannotBeMadeStopsTheAcceptance)
{
    // A sub-route code that cannot name a table passes the check (it is in the
    // sub-route table) and stops the acceptance at its row, whose other
    // sub-routes are undone; the rows before it stay stored.
    seedCustomers({{QStringLiteral("C1"), QStringLiteral("S1"), QStringLiteral("P1")},
                   {QStringLiteral("C2"), QStringLiteral("S2"), QStringLiteral("P2")},
                   {QStringLiteral("C3"), QStringLiteral("S3"), QStringLiteral("P3")}});
    // The brackets in R[1] are what prevents a table name from being made of it; the check only
    // looks for the code among the sub-routes and so lets it through.
    seedSubRoutes({QStringLiteral("R1"), QStringLiteral("R[1]")});
    auto import = make();
    awaitTask(import->load(csv(record(1, QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("P1"), {{2, QStringLiteral("R1")}}) +
                               record(2, QStringLiteral("S2"), QStringLiteral("C2"), QStringLiteral("P2"),
                                      {{2, QStringLiteral("R1")}, {3, QStringLiteral("R[1]")}}) +
                               record(3, QStringLiteral("S3"), QStringLiteral("C3"), QStringLiteral("P3"), {{2, QStringLiteral("R1")}}))));
    awaitTask(import->verify());
    ASSERT_EQ(statuses(*import), QStringList(3, QStringLiteral("Verified")));
    boxes->clear();
    boxes->queueAnswer(Answer::Yes);
    awaitTask(import->accept());
    // The first message is the question and the second the stop; the boxes were cleared after the
    // check so that these two indexes hold.
    ASSERT_EQ(messageTexts().size(), 2);
    EXPECT_EQ(messageTexts()[1], QLatin1String("Unable to make the sequence table of Sub-Route R[1] (Outlet C2).\n\n"
                                               "Import stops here; the rows marked 'Saved' have been stored."));
    // Each row is stored whole or not at all. Row 2 had R1 before the bad code, and that append is
    // undone: R1 holds C1 alone. Row 3 is good but is not tried after the stop. Both keep
    // "Verified", yet acceptance is withdrawn and the file name stays.
    EXPECT_EQ(statuses(*import), (QStringList{QStringLiteral("Saved"), QStringLiteral("Verified"), QStringLiteral("Verified")}));
    EXPECT_EQ(sequence(QStringLiteral("R1")), (std::vector<SequenceRow>{{1, QStringLiteral("C1"), 0, QStringLiteral("05 03 04 14:22:01")}}));
    EXPECT_EQ(slotTexts(QStringLiteral("C2")).secondCC1, QString());
    EXPECT_TRUE(import->windowEnabled());
    EXPECT_FALSE(import->acceptVisible());
    EXPECT_EQ(fileNameEmptied, 0);
}

TEST_F(SecondarySubRouteImportTest, ACodeWithBlanksOrMarksFillsItsOwnSequenceTable)
{
    // Legal sub-route codes that, in a table name left unquoted, would read the
    // decoy SubRouteSequenceSR (which holds every outlet already) as "SR" and
    // an alias, or break the statement.
    const struct {
        QString code;
        QString outlet;
    } cases[] = {
        {QStringLiteral("SR X"), QStringLiteral("C1")},  {QStringLiteral("SR 01"), QStringLiteral("C2")},
        {QStringLiteral("SR-01"), QStringLiteral("C3")}, {QStringLiteral("A(1)"), QStringLiteral("C4")},
        {QStringLiteral("SR1"), QStringLiteral("C5")},
    };
    QList<SeedCustomer> customers;
    QStringList codes;
    QByteArray file;
    for (const auto &c : cases) {
        customers << SeedCustomer{c.outlet, QStringLiteral("S1"), QStringLiteral("P1")};
        codes << c.code;
        // The code has just been added to the list, so its size is the record's number, 1 to 5.
        file += record(int(codes.size()), QStringLiteral("S1"), c.outlet, QStringLiteral("P1"), {{2, c.code}});
    }
    seedCustomers(customers);
    seedSubRoutes(codes);
    const QStringList decoys{QStringLiteral("SubRouteSequenceSR"), QStringLiteral("SubRouteSequenceA")};
    withCurrent([&](cc::engine::Database &db) {
        // The decoys are named without the data suffix and hold all five outlets. An import that
        // read a decoy by mistake would find its outlet already there and append nothing, so the
        // test would miss the row it expects in the code's own table.
        for (const QString &decoy : decoys) {
            db.execute(QStringLiteral("Create Table %1 (NoUrut Integer, OutletCode Text(12), RegistrationType Integer, "
                                      "LastUpdate Text(20))")
                           .arg(decoy));
            for (int i = 0; i < int(std::size(cases)); ++i)
                db.execute(QStringLiteral("Insert into %1 (NoUrut, OutletCode) Values (?, ?)").arg(decoy),
                           {i + 1, cases[i].outlet});
        }
    });

    auto import = make();
    importFile(*import, file);
    EXPECT_EQ(messageTexts().last(), QLatin1String("Import is successfully done."));
    EXPECT_EQ(statuses(*import), QStringList(int(std::size(cases)), QStringLiteral("Saved")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // Place 1 in a table of its own: a number that carried on from the decoy's five rows would
        // be 6.
        EXPECT_EQ(sequence(c.code), (std::vector<SequenceRow>{{1, c.outlet, 0, QStringLiteral("05 03 04 14:22:01")}}));
        EXPECT_EQ(slotTexts(c.outlet).secondCC1.left(20), importSlot(1, c.code));
    }
    withCurrent([&](cc::engine::Database &db) {
        for (const QString &decoy : decoys) {
            const auto rows = db.openRecordset(QStringLiteral("Select Count(*) from %1").arg(decoy),
                                               cc::engine::RecordsetType::Snapshot);
            // Still one row for each case, so nothing was appended to a decoy either.
            EXPECT_EQ(rows->value(0).toInt(), int(std::size(cases))) << decoy.toStdString();
            rows->close();
        }
    });
}

TEST_F(SecondarySubRouteImportTest, NoToTheQuestionWritesNothingAndOnlyVerifiedRowsAreAccepted)
{
    seedCustomers({{QStringLiteral("C1"), QStringLiteral("S1"), QStringLiteral("P1")}});
    seedSubRoutes({QStringLiteral("R1")});
    auto import = make();
    // The second record names R9, which is not seeded, so one row can be accepted and one cannot.
    awaitTask(import->load(csv(record(1, QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("P1"), {{2, QStringLiteral("R1")}}) +
                               record(2, QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("P1"), {{2, QStringLiteral("R9")}}))));
    awaitTask(import->verify());
    boxes->clear();
    boxes->queueAnswer(Answer::No);
    awaitTask(import->accept());
    ASSERT_EQ(boxes->messages().size(), 1u);
    EXPECT_EQ(boxes->messages().front().request.text,
              QLatin1String("You have selected to 'Accept-Now'.\n Secondary Sub-Route will be added.\n\nDo you want to continue?"));
    EXPECT_EQ(boxes->messages().front().request.defaultAnswer, Answer::No);
    // Answering No withdraws the acceptance as well, which is why the test verifies again before
    // it goes on. No table was made for R1 either, so the question comes before the first write.
    EXPECT_FALSE(import->acceptVisible());
    EXPECT_FALSE(sequence(QStringLiteral("R1")).has_value());

    // A changed file name also withdraws the acceptance.
    awaitTask(import->verify());
    import->fileNameChanged();
    EXPECT_FALSE(import->acceptVisible());
    awaitTask(import->verify());
    boxes->queueAnswer(Answer::Yes);
    awaitTask(import->accept());
    EXPECT_EQ(statuses(*import), (QStringList{QStringLiteral("Saved"), QStringLiteral("Sub 2 ??")}));
    // Here progress ends at 1 with two rows in the grid: the row that failed its check is not
    // counted, whereas the check itself counts each row.
    EXPECT_EQ(import->progress(), 1);
}

} // namespace

} // namespace secondary_subroute_import_test
