// The price-list export: the destination's name and password, the exported
// table with its columns, indexes and stamped rows in Code order, the internal
// list, the questions before an existing file is replaced, an old file that
// outlives a failed export and one given up at the program's end, and a
// relative name taken from the program folder.
#include "transfer/TransferFixture.h"

#include "support/CurrentDirectoryElsewhere.h"

#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/TableDef.h"
#include "platform/text/Numbers.h"
#include "transfer/ExportPart.h"
#include "transfer/PriceListExport.h"

namespace price_list_export_test {

using namespace cc::transfer;
using namespace cc::transfer::test;
using cc::test::awaitTask;
using cc::ui::Answer;

namespace {

TEST(ExportNaming, TheNameIsCutAfterItsFirstDot)
{
    struct Case {
        const char *name;
        const char *path;
    };
    const Case cases[] = {{"PRICES.OLD", "PRICES.123"}, {"PRICES", "PRICES.123"}, {"A.B.C", "A.123"}, {"dir/p.", "dir/p.123"}};
    for (const Case &c : cases)
        EXPECT_EQ(exportFilePath(QLatin1String(c.name), QStringLiteral("123")), QLatin1String(c.path)) << c.name;
}

class PriceListExportTest : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        seedPrices({{QStringLiteral("B2"), QStringLiteral("Second"), 20, QStringLiteral("Box"), 6, QStringLiteral("Can"), QStringLiteral("P2")},
                    {QStringLiteral("A1"), QStringLiteral("First"), 10.5, QStringLiteral("Crate"), 12, QStringLiteral("Bottle"), QString()}});
        seedPrices({{QStringLiteral("I9"), QStringLiteral("Internal"), 99, QStringLiteral("Pack"), 1, QStringLiteral("Piece"), QString()}},
                   true);
    }

    std::shared_ptr<PriceListExport> make()
    {
        auto exporter = PriceListExport::create(signedInAs(QStringLiteral("EXP1")));
        exporter->workingDate = [] { return QDate(2031, 5, 6); };
        exporter->timeOfDay = [] { return QTime(13, 14, 15); };
        PriceListExport::View view;
        view.emptyUserId = [this] { ++userIdEmptied; };
        exporter->setView(view);
        return exporter;
    }

    PriceListExport::Boxes boxesFor(const QString &name, bool internal = false)
    {
        return {filePath(name), QStringLiteral("XYZ"), QStringLiteral("pass"), internal};
    }

    int userIdEmptied = 0;
};

TEST_F(PriceListExportTest, WritesTheTableWithItsColumnsIndexesAndStampedRows)
{
    auto exporter = make();
    boxes->queueAnswer(Answer::OK);
    awaitTask(exporter->doExportNow(boxesFor(QStringLiteral("prices.old"))));
    EXPECT_EQ(messageTexts(), (QStringList{QStringLiteral("Are you sure to Export Price-List ?"),
                                            QStringLiteral("Export is successfully done.")}));
    const QString path = filePath(QStringLiteral("prices.XYZ"));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(cc::db::test::fileBytes(path).left(kSignatureSize), standardFileSignature());

    const QString password = QStringLiteral("pass") + cc::dataguard::passwordPieces().CurrentMidPart + QStringLiteral("pass");
    const bool opened = readStandardFile(path, password, [](cc::engine::Database &db) {
        ASSERT_EQ(db.tableNames(), QStringList{QStringLiteral("ServerMasterPriceListXYZ")});
        const cc::engine::TableDef def = db.tableDef(QStringLiteral("ServerMasterPriceListXYZ"));
        QStringList columns;
        for (const auto &field : def.fields())
            columns << field.name;
        EXPECT_EQ(columns.size(), 24);
        EXPECT_EQ(columns.first(), QLatin1String("Code"));
        EXPECT_EQ(columns.last(), QLatin1String("PrincipalCode"));
        QStringList indexes;
        for (const auto &index : def.indexes())
            indexes << index.name + QLatin1Char(':') + index.field;
        indexes.sort();
        EXPECT_EQ(indexes, (QStringList{QStringLiteral("Ndex1:DateFilter"), QStringLiteral("Ndex2:ValidDate"),
                                        QStringLiteral("Ndex3:ValidTime"), QStringLiteral("Ndex4:ThroughDate"),
                                        QStringLiteral("Ndex5:ThroughTime"), QStringLiteral("Ndex6:PrincipalCode"),
                                        QStringLiteral("Ndex:Code")}));
        const auto rows = allRows(db, QStringLiteral("ServerMasterPriceListXYZ"));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].at(QStringLiteral("Code")).toString(), QLatin1String("A1"));
        EXPECT_EQ(rows[0].at(QStringLiteral("Price1")).toDouble(), 10.5);
        EXPECT_EQ(rows[1].at(QStringLiteral("PrincipalCode")).toString(), QLatin1String("P2"));
        for (const auto &row : rows) {
            EXPECT_EQ(row.at(QStringLiteral("UserID")).toString(), QLatin1String("EXP1"));
            EXPECT_EQ(row.at(QStringLiteral("DateFilter")).toInt(), 0);
            EXPECT_EQ(row.at(QStringLiteral("ValidDate")).toDouble(), cc::text::dayNumber(QDate(2031, 5, 6)));
            EXPECT_EQ(row.at(QStringLiteral("ThroughDate")).toDouble(), cc::text::dayNumber(QDate(2031, 5, 6)));
            EXPECT_NEAR(row.at(QStringLiteral("ValidTime")).toDouble(), (13 * 3600 + 14 * 60 + 15) / 86400.0, 1e-9);
            EXPECT_EQ(row.at(QStringLiteral("Stamp")).toString(), QLatin1String("seeded"));
        }
    });
    EXPECT_TRUE(opened);
    // The typed text alone does not open it.
    EXPECT_FALSE(readStandardFile(path, QStringLiteral("pass"), [](cc::engine::Database &) {}));
}

TEST_F(PriceListExportTest, TheInternalListGoesUnderItsOwnName)
{
    auto exporter = make();
    boxes->queueAnswer(Answer::OK);
    awaitTask(exporter->doExportNow(boxesFor(QStringLiteral("internal"), true)));
    const QString password = QStringLiteral("pass") + cc::dataguard::passwordPieces().CurrentMidPart + QStringLiteral("pass");
    EXPECT_TRUE(readStandardFile(filePath(QStringLiteral("internal.XYZ")), password, [](cc::engine::Database &db) {
        const auto rows = allRows(db, QStringLiteral("ServerMasterInternalPriceListXYZ"));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at(QStringLiteral("Code")).toString(), QLatin1String("I9"));
    }));
}

TEST_F(PriceListExportTest, AnExistingFileIsReplacedOnlyAfterOkAndOutlivesAFailure)
{
    const QString path = filePath(QStringLiteral("keep.XYZ"));
    writeFile(path, "old contents");
    auto exporter = make();

    boxes->queueAnswer(Answer::OK);
    boxes->queueAnswer(Answer::Cancel);
    awaitTask(exporter->doExportNow(boxesFor(QStringLiteral("keep"))));
    EXPECT_EQ(messageTexts().last(), QLatin1String("Destination file exists. Do you want to over-write ?"));
    EXPECT_EQ(cc::db::test::fileBytes(path), QByteArray("old contents"));

    // The database part cannot be made (its name is taken by a folder): the old file stays.
    QDir(folder.path()).mkpath(QStringLiteral("keep.XYZ.db~/inside"));
    boxes->clear();
    boxes->queueAnswer(Answer::OK);
    boxes->queueAnswer(Answer::OK);
    awaitTask(exporter->doExportNow(boxesFor(QStringLiteral("keep"))));
    EXPECT_EQ(messageTexts().last(),
              QLatin1String("Unable to create the file. Please select right directory and filename to continue."));
    EXPECT_EQ(cc::db::test::fileBytes(path), QByteArray("old contents"));

    QDir(filePath(QStringLiteral("keep.XYZ.db~"))).removeRecursively();
    boxes->clear();
    boxes->queueAnswer(Answer::OK);
    boxes->queueAnswer(Answer::OK);
    awaitTask(exporter->doExportNow(boxesFor(QStringLiteral("keep"))));
    EXPECT_EQ(messageTexts().last(), QLatin1String("Export is successfully done."));
    EXPECT_EQ(cc::db::test::fileBytes(path).left(kSignatureSize), standardFileSignature());
}

// The program ends while an export writes: the window goes, and the exit runs
// the calls still posted and makes its last commit, with no further turn of
// the event loop. The export ends there without writing on: it is not left
// waiting, the destination is the earlier file, and neither its part nor the
// part's journal nor the note of the part is left.
TEST_F(PriceListExportTest, AtTheProgramsEndAnExportIsGivenUpLeavingTheEarlierFile)
{
    constexpr int kRows = 5000; // several runs
    withCurrent([](cc::engine::Database &db) { seedNumberedPriceRows(db, priceTable(), kRows); });
    const QString path = filePath(QStringLiteral("cut.XYZ"));
    writeFile(path, "earlier export");
    auto exporter = make();
    int copied = 0;
    PriceListExport::View view;
    view.progress = [&copied](int value, int) { copied = value; };
    exporter->setView(view);
    boxes->queueAnswer(Answer::OK);
    boxes->queueAnswer(Answer::OK);
    const QCoro::Task<> exporting = exporter->doExportNow(boxesFor(QStringLiteral("cut")));
    ASSERT_TRUE(turnsUntil([&] { return copied > 0; }));
    ASSERT_LT(copied, kRows) << "the export ended before the program did";
    const QString part = exportPartPath(path);
    EXPECT_TRUE(QFile::exists(part));
    EXPECT_EQ(unfinishedExportPart(), part);

    exporter->close();
    endAsTheProgramDoes();
    EXPECT_TRUE(exporting.isReady()) << "the export was left waiting";
    EXPECT_EQ(messageTexts(), (QStringList{QLatin1String(exporttext::kSure), QLatin1String(exporttext::kOverwrite)}))
        << "no closing box";
    EXPECT_EQ(cc::db::test::fileBytes(path), QByteArray("earlier export"));
    EXPECT_FALSE(QFile::exists(part));
    EXPECT_FALSE(QFile::exists(part + QStringLiteral("-journal")));
    EXPECT_EQ(unfinishedExportPart(), QString());
}

TEST_F(PriceListExportTest, BoxChecksAndAMissingSource)
{
    auto exporter = make();
    struct Case {
        const char *name;
        PriceListExport::Boxes boxes;
        QString message;
    };
    const QList<Case> cases{
        {"no extension", {filePath(QStringLiteral("a")), QStringLiteral("  "), QStringLiteral("p"), false},
         QStringLiteral("You must enter 'Destination-Extention' to continue.")},
        {"extension with a quote", {filePath(QStringLiteral("a")), QStringLiteral("x'y"), QStringLiteral("p"), false},
         QStringLiteral("You must enter 'Destination-Extention' to continue.")},
        {"no password", {filePath(QStringLiteral("a")), QStringLiteral("XYZ"), QStringLiteral(" "), false},
         QStringLiteral("You must enter 'Destination-Password' to continue.")},
    };
    for (const Case &c : cases) {
        boxes->clear();
        awaitTask(exporter->doExportNow(c.boxes));
        EXPECT_EQ(messageTexts(), QStringList{c.message}) << c.name;
    }

    withCurrent([](cc::engine::Database &db) { db.execute(QStringLiteral("DROP TABLE ") + priceTable()); });
    boxes->clear();
    boxes->queueAnswer(Answer::OK);
    awaitTask(exporter->doExportNow(boxesFor(QStringLiteral("none"))));
    EXPECT_EQ(messageTexts().last(), QLatin1String("No Price List to be exported."));
    EXPECT_EQ(userIdEmptied, 1);
    EXPECT_FALSE(QFile::exists(filePath(QStringLiteral("none.XYZ"))));
}

TEST_F(PriceListExportTest, ARelativeNameIsWrittenIntoTheProgramFolder)
{
    const cc::test::CurrentDirectoryElsewhere elsewhere;
    QDir(folder.path()).mkpath(QStringLiteral("out"));
    QDir().mkpath(QStringLiteral("out"));
    struct Case {
        const char *typed;
        const char *written;
    };
    const Case cases[] = {{"exp5", "exp5.XYZ"}, {" out/exp6 ", "out/exp6.XYZ"}};
    auto exporter = make();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        boxes->clear();
        boxes->queueAnswer(Answer::OK);
        awaitTask(exporter->doExportNow({QLatin1String(c.typed), QStringLiteral("XYZ"), QStringLiteral("pass"), false}));
        EXPECT_EQ(messageTexts().last(), QLatin1String("Export is successfully done."));
        EXPECT_EQ(cc::db::test::fileBytes(filePath(QLatin1String(c.written))).left(kSignatureSize),
                  standardFileSignature());
        EXPECT_FALSE(QFile::exists(elsewhere.filePath(QLatin1String(c.written))));
    }
}

} // namespace

} // namespace price_list_export_test
