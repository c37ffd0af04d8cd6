// The customer tax-properties import without its window: reading the file,
// the verdicts of verification against a real current database, the records
// handed over on acceptance, the operator's interrupt, the listeners, and a
// relative file name taken from the program folder.
#include "tax/TaxImportFixture.h"

#include "support/AwaitTask.h"
#include "support/CurrentDirectoryElsewhere.h"
#include "tax/TaxPropertiesImport.h"

namespace tax_properties_import_test {

using namespace cc::tax;
using cc::test::awaitTask;
using cc::ui::Answer;

namespace {

// Message boxes are answered from a queue, so a test queues its answers before it awaits the step
// that asks.
class TaxPropertiesImportTest : public test::TaxImportFixture {
protected:
    // The listener callbacks capture the fixture, so an import must not outlive its test. Left
    // out, the hand-over stays empty, which the import has to cope with.
    std::shared_ptr<TaxPropertiesImport> makeImport(TaxPropertiesImport::HandOver handOver = {})
    {
        TaxPropertiesImport::Services services;
        services.closeListeners = [this] { ++closes; };
        services.listenAgain = [this] { ++listens; };
        services.handOver = std::move(handOver);
        auto import = TaxPropertiesImport::create(std::move(services));
        import->load();
        return import;
    }

    // The statuses come in file order, so one list comparison checks both the verdicts and which
    // row got them.
    static QStringList statuses(const TaxPropertiesImport &import)
    {
        QStringList out;
        for (const TaxPropertiesImport::Row &row : import.rows())
            out << row.status;
        return out;
    }

    int closes = 0;
    int listens = 0;
};

} // namespace

TEST_F(TaxPropertiesImportTest, SearchVerifyAndAcceptJudgeEachRowAndHandOverTheGoodOnes)
{
    QStringList handed;
    // The record is taken by value, so the coroutine keeps its own copy. The list it appends to is
    // captured by reference and has to outlive the import.
    auto import = makeImport([&](QString record) -> QCoro::Task<bool> {
        handed << record;
        co_return !record.startsWith(u"C003"_qs); // this one is not stored
    });
    EXPECT_EQ(closes, 1);

    awaitTask(import->search(writeFile(sampleFile())));
    ASSERT_EQ(import->rows().size(), 5);
    EXPECT_TRUE(import->fileLoaded());
    EXPECT_TRUE(import->verifyEnabled());
    EXPECT_FALSE(import->acceptEnabled());
    EXPECT_EQ(statuses(*import), QStringList(5, u"Not Verified"_qs));
    EXPECT_EQ(import->rows()[2].sequence, u"3"_qs);
    // The name contains a comma and must stay in one cell. The sequence number is held apart from
    // the cells, so the name, third in the file, is cell 1.
    EXPECT_EQ(import->rows()[2].cells.value(1).trimmed(), u"Sumber, Rejeki"_qs);
    EXPECT_EQ(import->endSequence(), u"5"_qs);

    boxes->queueAnswer(Answer::OK);
    awaitTask(import->verify());
    // Only the two OK rows go on to acceptance. The others keep their verdicts there, which is why
    // two records are handed over for five rows.
    EXPECT_EQ(statuses(*import), (QStringList{u"Code?"_qs, u"Exist"_qs, u"OK"_qs, u"OK"_qs, u"Code?"_qs}));
    EXPECT_TRUE(import->fileVerified());
    EXPECT_TRUE(import->acceptEnabled());

    // This drops the boxes of the verification, so the indexes below count only those of the
    // acceptance.
    boxes->clear();
    boxes->queueAnswer(Answer::OK);
    awaitTask(import->accept());
    EXPECT_EQ(statuses(*import), (QStringList{u"Code?"_qs, u"Exist"_qs, u"Saved"_qs, u"OK"_qs, u"Code?"_qs}));
    ASSERT_EQ(handed.size(), 2);
    const QString record = handed[0];
    // The slots have fixed widths and no separators: the name starts at 20 after the code, the
    // address at 70 = 20 + 50, and the last slot ends at 230 + 20 = 250.
    ASSERT_EQ(record.size(), 250);
    EXPECT_EQ(record.mid(0, 20), u"C001"_qs.leftJustified(20));
    EXPECT_EQ(record.mid(20, 50), u"Sumber, Rejeki"_qs.leftJustified(50));
    EXPECT_EQ(record.mid(70, 50), u"Jl. Merdeka 10"_qs.leftJustified(50));
    EXPECT_EQ(record.mid(170, 20), u"Bandung"_qs.leftJustified(20));
    EXPECT_EQ(record.mid(230, 20), u"40111"_qs.leftJustified(20));
    // The end tells that one row was not stored; the import is over.
    ASSERT_EQ(boxes->messages().size(), 2);
    EXPECT_TRUE(boxes->messages()[1].request.text.startsWith(u"1 of 2"_qs)) << qPrintable(boxes->messages()[1].request.text);
    // The rows stay readable with their final statuses, but the file no longer counts as loaded,
    // so the same rows cannot be accepted twice.
    EXPECT_FALSE(import->fileLoaded());
    EXPECT_FALSE(import->verifyEnabled());
    EXPECT_FALSE(import->acceptEnabled());

    import->close();
    import->close();
    // Two closes must start the listeners once only, so the second one has to do nothing.
    EXPECT_EQ(listens, 1);
}

TEST_F(TaxPropertiesImportTest, WithoutAHandOverNoRowIsMarkedSaved)
{
    auto import = makeImport();
    awaitTask(import->search(writeFile(sampleFile())));
    boxes->queueAnswer(Answer::OK);
    awaitTask(import->verify());
    boxes->queueAnswer(Answer::OK);
    awaitTask(import->accept());
    EXPECT_EQ(statuses(*import), (QStringList{u"Code?"_qs, u"Exist"_qs, u"OK"_qs, u"OK"_qs, u"Code?"_qs}));
    // With nothing to store them, both good rows count as not stored and stay at OK, so the
    // message says "2 of 2" rather than reporting success.
    EXPECT_TRUE(boxes->messages().last().request.text.startsWith(u"2 of 2"_qs));
}

TEST_F(TaxPropertiesImportTest, EscDuringVerificationIsAnsweredAfterTheNextGoodRow)
{
    auto import = makeImport();
    awaitTask(import->search(writeFile(sampleFile())));
    import->escPressed();
    boxes->queueAnswer(Answer::OK); // verify
    // Answers are used in the order they were queued. Esc was pressed before the verification
    // began, so the press has to survive its start.
    boxes->queueAnswer(Answer::No); // "Interrupt !. Continue ?"
    awaitTask(import->verify());
    ASSERT_EQ(boxes->messages().size(), 2);
    EXPECT_EQ(boxes->messages()[1].request.text, u"Interrupt !. Continue ?"_qs);
    // The first two rows fail and raise no question. It comes after row 3, the first OK, and No
    // leaves rows 4 and 5 unjudged.
    EXPECT_EQ(statuses(*import),
              (QStringList{u"Code?"_qs, u"Exist"_qs, u"OK"_qs, u"Not Verified"_qs, u"Not Verified"_qs}));
    // A verification that was broken off still counts as done, so the file can be verified while
    // some rows have no verdict.
    EXPECT_TRUE(import->fileVerified());
    EXPECT_FALSE(import->escStripVisible());
}

TEST_F(TaxPropertiesImportTest, ARelativeNameIsReadFromTheProgramFolder)
{
    // This has to live until the search has run, because the bare file name is resolved then.
    const cc::test::CurrentDirectoryElsewhere elsewhere;
    QFile decoy(elsewhere.filePath(u"tax.csv"_qs));
    ASSERT_TRUE(decoy.open(QIODevice::WriteOnly));
    // The decoy has one row and the sample five, so the row count below tells which of the two
    // files was read.
    decoy.write(" 1 , C009 , Other , a1 , a2 , ct , rg , cy , 11111\n");
    decoy.close();
    writeFile(sampleFile());
    auto import = makeImport();
    awaitTask(import->search(u"tax.csv"_qs));
    EXPECT_TRUE(import->fileLoaded());
    EXPECT_EQ(import->rows().size(), 5);
}

TEST_F(TaxPropertiesImportTest, MissingFilesEmptyFilesAndANewNameLeaveNothingToVerify)
{
    auto import = makeImport();
    const QString missing = QDir(folder.path()).filePath(u"none.csv"_qs);
    awaitTask(import->search(missing));
    ASSERT_EQ(boxes->messages().size(), 1);
    EXPECT_EQ(boxes->messages()[0].request.text, u"Unable to find file "_qs + missing + u"."_qs);
    EXPECT_FALSE(import->fileLoaded());

    // An empty file is found, so the grid appears, but without rows it does not count as loaded
    // and there is nothing to verify.
    awaitTask(import->search(writeFile("", u"empty.csv"_qs)));
    EXPECT_TRUE(import->gridVisible());
    EXPECT_TRUE(import->rows().isEmpty());
    EXPECT_FALSE(import->fileLoaded());
    EXPECT_FALSE(import->verifyEnabled());

    awaitTask(import->search(writeFile(sampleFile())));
    EXPECT_TRUE(import->verifyEnabled());
    import->fileNameChanged();
    // A new name drops the rows at once; otherwise the operator could verify rows that came from a
    // different file than the one named.
    EXPECT_FALSE(import->gridVisible());
    EXPECT_TRUE(import->rows().isEmpty());
    EXPECT_FALSE(import->fileLoaded());
    EXPECT_FALSE(import->verifyEnabled());
    boxes->clear();
    awaitTask(import->verify()); // nothing loaded: no question
    EXPECT_TRUE(boxes->messages().isEmpty());
}

} // namespace tax_properties_import_test
