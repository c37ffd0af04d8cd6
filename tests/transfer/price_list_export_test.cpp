// The price-list export: the destination's name and password, the exported
// table with its columns, indexes and stamped rows in Code order, the internal
// list, the questions before an existing file is replaced, an old file that
// outlives a failed export and one given up at the program's end, a relative
// name taken from the program folder, the list as it stood at one moment
// whatever is written to it during the export, a part whose writes fail
// beside a client's write that is stored, a part that cannot be removed kept
// noted until a start removes it, and what a kill in the middle of a commit
// left of a part removed at the next start.
#include "transfer/TransferFixture.h"

#include "support/CurrentDirectoryElsewhere.h"

#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/DiscardedFile.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/SetJournal.h"
#include "platform/engine/Statement.h"
#include "platform/engine/TableDef.h"
#include "platform/text/Numbers.h"
#include "transfer/ExportPart.h"
#include "transfer/PriceListExport.h"

#include <QProcess>

#include <unistd.h>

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
    EXPECT_EQ(unfinishedExportParts(), QStringList{part});

    exporter->close();
    endAsTheProgramDoes();
    EXPECT_TRUE(exporting.isReady()) << "the export was left waiting";
    EXPECT_EQ(messageTexts(), (QStringList{QLatin1String(exporttext::kSure), QLatin1String(exporttext::kOverwrite)}))
        << "no closing box";
    EXPECT_EQ(cc::db::test::fileBytes(path), QByteArray("earlier export"));
    EXPECT_FALSE(QFile::exists(part));
    EXPECT_FALSE(QFile::exists(part + QStringLiteral("-journal")));
    EXPECT_EQ(unfinishedExportParts(), QStringList());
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

// The export file read back: its integrity check and each code's Price1.
struct ExportedFile {
    bool opened = false;
    QString integrity;
    std::map<QString, double> prices;
};

ExportedFile readExportedFile(const QString &path, const QString &table)
{
    ExportedFile file;
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("exported.db"));
    if (!extractDatabase(path, copy))
        return file;
    try {
        auto db = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            copy, false, false, cc::db::openConnectText(exportFilePassword(QStringLiteral("pass"))));
        file.opened = true;
        file.integrity = cc::engine::scalarSql(cc::engine::FileConnection::find(copy)->db(),
                                               QStringLiteral("PRAGMA integrity_check"))
                             .toString();
        const auto rows = db->openRecordset(QStringLiteral("Select Code, Price1 from %1 Order by Code").arg(table),
                                            cc::engine::RecordsetType::Snapshot);
        for (; !rows->eof(); rows->moveNext())
            file.prices[rows->value(0).toString()] = rows->value(1).toDouble();
        rows->close();
        db->close();
    } catch (const cc::engine::DbError &error) {
        ADD_FAILURE() << qPrintable(error.description());
    }
    return file;
}

// Each code's Price1 in the current database's price list.
std::map<QString, double> listedPrices(cc::engine::Database &db, const QString &table)
{
    std::map<QString, double> prices;
    const auto rows = db.openRecordset(QStringLiteral("Select Code, Price1 from %1").arg(table),
                                       cc::engine::RecordsetType::Snapshot);
    for (; !rows->eof(); rows->moveNext())
        prices[rows->value(0).toString()] = rows->value(1).toDouble();
    rows->close();
    return prices;
}

// An export under way, driven by the test: a handle of the current database of
// the test's own (a client's, beside the window's), and the rows copied so far.
class ExportUnderWay : public PriceListExportTest {
protected:
    void TearDown() override
    {
        if (client)
            client->close();
        PriceListExportTest::TearDown();
    }

    // Starts the export into `name` (in the program folder); `afterFirstRun`
    // runs once, as soon as the first run of rows has been written.
    QCoro::Task<> start(const QString &name, std::function<void()> afterFirstRun)
    {
        const QString current = cc::db::databasePath(cc::db::DbFile::Current);
        const QString password = cc::db::openConnectText(cc::db::test::mainPassword());
        client = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(current, false, false, password);
        exporter = make();
        PriceListExport::View view;
        view.progress = [this, afterFirstRun = std::move(afterFirstRun)](int value, int) {
            copied = value;
            if (value > 0 && !firstRunSeen) {
                firstRunSeen = true;
                afterFirstRun();
            }
        };
        exporter->setView(view);
        boxes->queueAnswer(Answer::OK); // "Are you sure ...?"
        return exporter->doExportNow(boxesFor(name));
    }

    // A client's write step on the current database.
    cc::engine::CommitTicket clientWrites(const std::function<void(cc::engine::Database &)> &writes)
    {
        return cc::engine::writeStep(QStringLiteral("ClientWrites"), [&] { writes(*client); });
    }

    std::shared_ptr<cc::engine::Database> client;
    std::shared_ptr<PriceListExport> exporter;
    int copied = 0;
    bool firstRunSeen = false;
};

// Clients write to the price list while the export writes its runs: after the
// first run one write step changes Price1 of the first and the last row,
// deletes a row near the end and adds a code. The file holds the list as it
// stood before that step or after it, never a mix of the two.
TEST_F(ExportUnderWay, WritesDuringTheExportLeaveTheFileAllBeforeOrAllAfter)
{
    constexpr int kRows = 20000;
    withCurrent([](cc::engine::Database &db) { seedNumberedPriceRows(db, priceTable(), kRows); });
    std::map<QString, double> before;
    std::map<QString, double> after;
    cc::engine::CommitTicket stored;
    const QCoro::Task<> exporting = start(QStringLiteral("moment"), [&] {
        before = listedPrices(*client, priceTable());
        const QString update = QStringLiteral("UPDATE %1 SET Price1 = 1 WHERE Code = ?").arg(priceTable());
        stored = clientWrites([&](cc::engine::Database &db) {
            db.execute(update, {numberedPriceCode(1)});
            db.execute(update, {numberedPriceCode(kRows)});
            db.execute(QStringLiteral("DELETE FROM %1 WHERE Code = ?").arg(priceTable()),
                       {numberedPriceCode(kRows - 1)});
            seedPriceRows(db, priceTable(), {{QStringLiteral("IT5"), QStringLiteral("Added"), 7}});
        });
        after = listedPrices(*client, priceTable());
    });
    ASSERT_TRUE(turnsUntil([&] { return exporting.isReady(); }));
    ASSERT_TRUE(firstRunSeen);
    ASSERT_EQ(messageTexts().last(), QLatin1String(exporttext::kDone));
    ASSERT_EQ(before.size(), std::size_t(kRows));
    ASSERT_NE(before, after);
    EXPECT_TRUE(stored.stored()) << qPrintable(stored.failure());

    const ExportedFile file
        = readExportedFile(filePath(QStringLiteral("moment.XYZ")), priceListBaseName(false) + QStringLiteral("XYZ"));
    ASSERT_TRUE(file.opened);
    EXPECT_EQ(file.integrity, QLatin1String("ok"));
    const bool allBefore = file.prices == before;
    const bool allAfter = file.prices == after;
    EXPECT_TRUE(allBefore || allAfter) << "rows: " << file.prices.size() << "; first "
                                       << file.prices.at(numberedPriceCode(1)) << ", last "
                                       << file.prices.at(numberedPriceCode(kRows))
                                       << ", deleted row there: " << file.prices.count(numberedPriceCode(kRows - 1))
                                       << ", added row there: " << file.prices.count(QStringLiteral("IT5"));
}

// The part's writes fail (its folder removed, or its file full) after a run,
// while a client writes to the current database in the same turn: the
// client's write is stored and confirmed; the export ends with its box, and
// nothing of the part is left.
TEST_F(ExportUnderWay, AFailingPartFailsTheExportAndNoClientsWrite)
{
    constexpr int kRows = 5000; // several runs
    withCurrent([](cc::engine::Database &db) { seedNumberedPriceRows(db, priceTable(), kRows); });
    enum class Failure { FolderRemoved, FileFull };
    const struct {
        const char *what;
        Failure failure;
    } cases[] = {{"folder removed", Failure::FolderRemoved}, {"file full", Failure::FileFull}};
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        const QString out = QStringLiteral("out%1").arg(round);
        ASSERT_TRUE(QDir(folder.path()).mkpath(out));
        const QString destination = filePath(out + QStringLiteral("/prices.XYZ"));
        const QString part = exportPartPath(destination);
        boxes->clear();
        firstRunSeen = false;
        if (client)
            client->close();
        const QString code = QStringLiteral("CLIENT%1").arg(round);
        cc::engine::CommitTicket clientWrite;
        const QCoro::Task<> exporting = start(out + QStringLiteral("/prices"), [&] {
            if (c.failure == Failure::FolderRemoved) {
                ASSERT_TRUE(QDir(filePath(out)).removeRecursively());
            } else {
                sqlite3 *partFile = cc::engine::FileConnection::find(part)->db();
                const qint64 pages = cc::engine::scalarSql(partFile, QStringLiteral("PRAGMA page_count")).toLongLong();
                cc::engine::scalarSql(partFile, QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
            }
            clientWrite = clientWrites([&](cc::engine::Database &db) {
                seedPriceRows(db, priceTable(), {{code, QStringLiteral("Client"), 3}});
            });
        });
        ASSERT_TRUE(turnsUntil([&] { return exporting.isReady(); }));
        ASSERT_TRUE(firstRunSeen);
        ASSERT_TRUE(turnsUntil([&] { return clientWrite.settled(); }));
        EXPECT_TRUE(clientWrite.stored()) << qPrintable(clientWrite.failure());
        EXPECT_EQ(listedPrices(*client, priceTable()).count(code), 1u) << "the client's write is not stored";
        EXPECT_EQ(messageTexts().last(), QLatin1String(exporttext::kCannotCreate));
        EXPECT_FALSE(QFile::exists(destination));
        EXPECT_FALSE(QFile::exists(part));
        for (const QString &beside : cc::engine::engineFilesBeside(part))
            EXPECT_FALSE(QFile::exists(beside)) << qPrintable(beside);
        EXPECT_EQ(unfinishedExportParts(), QStringList());
    }
}

// The part's folder stops letting its files be made or removed after a run
// of rows: the export ends with its box, and the part stays noted while
// anything of it is left, also once a later export into another folder has
// come and gone. The start's clean-up names each file it still cannot remove
// on standard error and keeps the note; once the folder lets go, the clean-up
// removes the rest and forgets the part. A folder in the journal's place
// stands in for a folder that takes no more files wherever permissions deny
// nothing (as for root); where they do, the folder is made read-only too.
TEST_F(ExportUnderWay, APartThatCannotBeRemovedStaysNotedUntilAStartRemovesIt)
{
    constexpr int kRows = 5000; // several runs
    withCurrent([](cc::engine::Database &db) { seedNumberedPriceRows(db, priceTable(), kRows); });
    enum class Block { FolderInTheJournalsPlace, ReadOnlyFolder };
    const struct {
        const char *what;
        const char *out; // the destination's folder, in the program folder
        Block block;
    } cases[] = {
        // A comma in the part's path: the note keeps the path whole.
        {"a folder in the journal's place", "out,1", Block::FolderInTheJournalsPlace},
        {"the folder read-only", "out2", Block::ReadOnlyFolder},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString out = QLatin1String(c.out);
        ASSERT_TRUE(QDir(folder.path()).mkpath(out));
        const QString part = exportPartPath(filePath(out + QStringLiteral("/prices.XYZ")));
        const QString journal = part + QStringLiteral("-journal");
        const auto block = [&] {
            if (c.block == Block::FolderInTheJournalsPlace)
                return QDir().mkpath(journal + QStringLiteral("/inside"));
            return QFile::setPermissions(filePath(out), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        };
        const auto unblock = [&] {
            if (c.block == Block::FolderInTheJournalsPlace)
                return QDir(journal).removeRecursively();
            return QFile::setPermissions(filePath(out),
                                         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        };
        if (c.block == Block::ReadOnlyFolder) {
            // Root makes files in a read-only folder all the same.
            ASSERT_TRUE(block());
            QFile probe(filePath(out + QStringLiteral("/probe")));
            const bool denied = !probe.open(QIODevice::WriteOnly);
            probe.remove();
            ASSERT_TRUE(unblock());
            if (!denied)
                continue;
        }
        // The place of what stays: the journal's, or the part itself, which
        // the read-only folder keeps.
        const QString staying = c.block == Block::FolderInTheJournalsPlace ? journal : part;

        boxes->clear();
        firstRunSeen = false;
        if (client)
            client->close();
        bool blocked = false;
        const QCoro::Task<> exporting = start(out + QStringLiteral("/prices"), [&] { blocked = block(); });
        ASSERT_TRUE(turnsUntil([&] { return exporting.isReady(); }));
        ASSERT_TRUE(firstRunSeen);
        ASSERT_TRUE(blocked);
        EXPECT_EQ(messageTexts().last(), QLatin1String(exporttext::kCannotCreate));
        EXPECT_TRUE(QFileInfo::exists(staying));
        EXPECT_EQ(unfinishedExportParts(), QStringList{part});

        // A later export elsewhere leaves the earlier part noted.
        const QString elsewhere = QStringLiteral("elsewhere_") + out;
        ASSERT_TRUE(QDir(folder.path()).mkpath(elsewhere));
        boxes->clear();
        boxes->queueAnswer(Answer::OK);
        awaitTask(make()->doExportNow(boxesFor(elsewhere + QStringLiteral("/prices"))));
        EXPECT_EQ(messageTexts().last(), QLatin1String(exporttext::kDone));
        EXPECT_EQ(unfinishedExportParts(), QStringList{part});

        // A start while the folder still holds on: the file is named, the note kept.
        testing::internal::CaptureStderr();
        clearUnfinishedExport();
        const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_EQ(said.count(QLatin1Char('\n')), 1) << qPrintable(said);
        EXPECT_TRUE(said.contains(staying + QLatin1Char(','))) << qPrintable(said);
        EXPECT_EQ(unfinishedExportParts(), QStringList{part});

        // The folder lets go: the next start removes the rest and forgets the part.
        ASSERT_TRUE(unblock());
        testing::internal::CaptureStderr();
        clearUnfinishedExport();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string());
        EXPECT_EQ(unfinishedExportParts(), QStringList());
        EXPECT_FALSE(QFileInfo::exists(part));
        for (const QString &beside : cc::engine::engineFilesBeside(part))
            EXPECT_FALSE(QFileInfo::exists(beside)) << qPrintable(beside);
    }
}

// The files a kill left in the middle of a commit of the part together with a
// file it was written with.
QStringList partFilesLeft(const QString &part)
{
    QStringList left;
    for (const QString &file : QStringList{part} + cc::engine::engineFilesBeside(part))
        if (QFile::exists(file))
            left << QFileInfo(file).fileName();
    return left;
}

constexpr auto kKillFolder = "CC_EXPORT_KILL_FOLDER";
constexpr auto kKillStage = "CC_EXPORT_KILL_STAGE";

// The child half of the test below: as an export whose runs were committed
// together with a client's writes did, writes a row into the part and into a
// live file as one set, and dies at the stage it is told, without any clean-up.
TEST(ExportPartKilledChild, WritesThePartWithALiveFileAndDies)
{
    const QString dir = qEnvironmentVariable(kKillFolder);
    if (dir.isEmpty())
        GTEST_SKIP() << "runs only as the child of the test of a part a kill left";
    const int dieAt = qEnvironmentVariableIntValue(kKillStage);
    auto workspace = cc::engine::Engine::instance().defaultWorkspace();
    auto part = workspace->createDatabase(exportPartPath(QDir(dir).filePath(QStringLiteral("prices.XYZ"))),
                                          cc::db::creationConnectText(QStringLiteral("secret")));
    auto live = workspace->openDatabase(QDir(dir).filePath(QStringLiteral("live.db")), false, false,
                                        cc::db::openConnectText(QStringLiteral("secret")));
    cc::engine::writeStep(QStringLiteral("Table"),
                          [&] { part->execute(QStringLiteral("CREATE TABLE T (Code TEXT(10))")); });
    cc::engine::GroupCommit::commitNow();
    cc::engine::setjournal::setCommitProbe([dieAt](int stage) {
        if (stage == dieAt)
            ::_exit(9);
    });
    cc::engine::writeStep(QStringLiteral("Both"), [&] {
        part->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('run')"));
        live->execute(QStringLiteral("INSERT INTO T (Code) VALUES ('client')"));
    });
    cc::engine::GroupCommit::commitNow();
    ::_exit(0);
}

// A kill in the middle of a commit of the part and a live file as one set
// (as an earlier version committed the part's runs with the clients' writes):
// the next start removes the part and every file the engine kept beside it,
// the live file rolls back to before that set, and the next export to the
// name is whole.
TEST_F(PriceListExportTest, TheStartRemovesWhatAKillInACommitOfThePartLeft)
{
    const QString live = filePath(QStringLiteral("live.db"));
    const QString part = exportPartPath(filePath(QStringLiteral("prices.XYZ")));
    const struct {
        const char *what;
        int dieAt;
    } cases[] = {{"after the part committed", 1}, {"after both committed, before the set's commit point", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            auto db = cc::engine::Engine::instance().defaultWorkspace()->createDatabase(live,
                                                                                        cc::db::creationConnectText(
                                                                                            QStringLiteral("secret")));
            db->execute(QStringLiteral("CREATE TABLE T (Code TEXT(10))"));
            db->close();
            cc::engine::Engine::instance().closeAll();
        }
        beginExportPart(part);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kKillFolder), folder.path());
        env.insert(QLatin1String(kKillStage), QString::number(c.dieAt));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ExportPartKilledChild.WritesThePartWithALiveFileAndDies")});
        ASSERT_TRUE(child.waitForFinished(30000));
        ASSERT_EQ(child.exitCode(), 9) << child.readAllStandardError().toStdString();
        ASSERT_TRUE(partFilesLeft(part).size() > 1) << "the kill left no more than the part";

        clearUnfinishedExport();
        EXPECT_EQ(partFilesLeft(part), QStringList());
        EXPECT_EQ(unfinishedExportParts(), QStringList());
        auto db = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(live, false, false,
                                                                                  cc::db::openConnectText(
                                                                                      QStringLiteral("secret")));
        const auto rows
            = db->openRecordset(QStringLiteral("Select Count(*) from T"), cc::engine::RecordsetType::Snapshot);
        EXPECT_EQ(rows->value(0).toInt(), 0) << "the live file kept half of a set that never committed";
        rows->close();
        db->close();
        cc::engine::Engine::instance().closeAll();
        QFile::remove(live);

        auto exporter = make();
        boxes->clear();
        boxes->queueAnswer(Answer::OK);
        awaitTask(exporter->doExportNow(boxesFor(QStringLiteral("prices"))));
        EXPECT_EQ(messageTexts().last(), QLatin1String(exporttext::kDone));
        const ExportedFile file
            = readExportedFile(filePath(QStringLiteral("prices.XYZ")), QStringLiteral("ServerMasterPriceListXYZ"));
        EXPECT_EQ(file.integrity, QLatin1String("ok"));
        EXPECT_EQ(file.prices.size(), 2u);
        QFile::remove(filePath(QStringLiteral("prices.XYZ")));
    }
}

} // namespace

} // namespace price_list_export_test
