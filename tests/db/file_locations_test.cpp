/*
 * Checks where the database files lie, which history years may be served, and how missing files
 * are created. Paths are built from the file's kind and, for history, a year, and an unusable year
 * gives no path at all. The same path function then supplies the files that the serving and
 * creation tests work on. The data suffix is process-wide state, so the test that changes it has
 * to put it back.
 */
#include "db/DatabaseFiles.h"
#include "db/FileCreation.h"
#include "db/HistoryYears.h"

#include "support/DbFilesTestSupport.h"

#include <QDir>
#include <QFileInfo>

namespace file_locations_test {

using namespace cc::db;
using namespace cc::db::test;

namespace {

class FileLocationsTest : public DbFilesTest {
protected:
    // Joins the expected path from the test's own folder, independently of databasePath, which is
    // the function under test.
    QString under(const QString &relative) const { return QDir(folder.path()).filePath(relative); }
};

} // namespace

TEST_F(FileLocationsTest, EveryFileHasOneSpellingBelowTheProgramFolder)
{
    const struct {
        DbFile file;
        QString year;
        QString relative;  // empty: no path
    } cases[] = {
        {DbFile::Main, {}, QStringLiteral("MainZOTA.ZCC")},
        {DbFile::MainLocal, {}, QStringLiteral("MainlocalZOTA.ZCC")},
        {DbFile::Current, {}, QStringLiteral("SvrCC/SvrSumCC.ZCC")},
        {DbFile::History, QStringLiteral("2024"), QStringLiteral("SvrCC/SvTrnCC2024.ZCC")},
        {DbFile::History, QStringLiteral("0000"), QStringLiteral("SvrCC/SvTrnCC0000.ZCC")},
        // Nothing but four digits names a history file.
        {DbFile::History, {}, {}},
        {DbFile::History, QStringLiteral("24"), {}},
        {DbFile::History, QStringLiteral("20245"), {}},
        {DbFile::History, QStringLiteral("202a"), {}},
        {DbFile::History, QStringLiteral(" 202"), {}},
        {DbFile::History, QStringLiteral("../1"), {}},
        {DbFile::History, QStringLiteral("/tmp"), {}},
        {DbFile::History, QString::fromUtf8("\xd9\xa2\xd9\xa0\xd9\xa2\xd9\xa4"), {}}, // Arabic-Indic digits
        // A year belongs to history files only.
        {DbFile::Current, QStringLiteral("2024"), {}},
    };
    // An empty relative name must stay an empty expectation, because joining it to the folder
    // would give the folder's own path. Several refused years, such as " 202", "../1" and "/tmp",
    // are four characters long, so a check of the length alone would let them through.
    for (const auto &c : cases) {
        const QString expected = c.relative.isEmpty() ? QString() : under(c.relative);
        EXPECT_EQ(databasePath(c.file, c.year), expected) << qPrintable(c.relative) << " " << qPrintable(c.year);
    }
}

TEST_F(FileLocationsTest, ARequestsYearServesItsExistingFileOrTheWorkingYearAndItsNeighbours)
{
    // The data folder has to exist first, as opening a file for writing does not create its
    // folders.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("SvrCC")));
    QFile kept(databasePath(DbFile::History, u"2019"));
    // The file stays empty: its presence at the history path is enough for the year to be served,
    // whatever it holds.
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    // With 2026 as the working year, 2025 to 2027 are served without a file. 2024 and 2028 lie two
    // years away and are refused, while 2019 passes only through its file.
    const QDate working(2026, 1, 2);
    const struct {
        const char *year;
        QDate workingDate;
        bool served;
    } cases[] = {
        {"2025", working, true},  {"2026", working, true},  {"2027", working, true},
        {"2019", working, true},  // kept from an earlier year
        {"2024", working, false}, {"2028", working, false}, {"0000", working, false}, {"9999", working, false},
        {"20x6", working, false}, {"", working, false},     {"../1", working, false},
        // Without a working date only the files kept.
        {"2026", QDate(), false}, {"2019", QDate(), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isServedHistoryYear(QString::fromLatin1(c.year), c.workingDate), c.served)
            << c.year << " " << qPrintable(c.workingDate.toString());
}

TEST_F(FileLocationsTest, TheDataSuffixOfTheInstallationIsTheExtension)
{
    cc::settings::Settings::setValue(QStringLiteral("DataGuard/DataSuffix"), QStringLiteral("K2Q"));
    // Preparing the guard again makes the changed setting count for the paths asked for below.
    cc::dataguard::DataGuard::instance().PrepareGuard();
    EXPECT_EQ(databasePath(DbFile::Main), under(QStringLiteral("MainZOTA.K2Q")));
    EXPECT_EQ(databasePath(DbFile::History, u"2030"), under(QStringLiteral("SvrCC/SvTrnCC2030.K2Q")));
    // The guard is a single instance that outlives this test, so the setting is removed and the
    // guard prepared once more; otherwise later tests would get paths ending in K2Q.
    cc::settings::Settings::remove(QStringLiteral("DataGuard/DataSuffix"));
    cc::dataguard::DataGuard::instance().PrepareGuard();
}

TEST_F(FileLocationsTest, AMissingFileIsCreatedWithTheCreationPasswordOfItsFamily)
{
    MakeDataFolder();
    MakeDataFolder(); // the folder exists: nothing happens
    EXPECT_TRUE(QFileInfo(dataFolderPath()).isDir());

    const struct {
        DbFile file;
        PasswordFamily family;
        QString opens;
        QString refused;
    } cases[] = {
        {DbFile::Main, PasswordFamily::Main, mainPassword(), localPassword()},
        {DbFile::History, PasswordFamily::Local, localPassword(), mainPassword()},
    };
    for (const auto &c : cases) {
        // Only the history file is given a year, since a year with another kind of file yields an
        // empty path.
        const QString path = databasePath(c.file, c.file == DbFile::History ? u"2029" : u"");
        CreateDatabaseIfMissing(path, c.family);
        ASSERT_TRUE(QFileInfo::exists(path));
        // 0 means that the file opened. Trying the other family's password as well shows that the
        // file is really protected, and with the right one of the two.
        EXPECT_EQ(openWith(path, c.opens), 0);
        EXPECT_EQ(openWith(path, c.refused), cc::engine::err::NotValidPassword);
        // The new file is not left open.
        EXPECT_EQ(cc::engine::Engine::instance().defaultWorkspace()->databaseCount(), 0);
    }
}

TEST_F(FileLocationsTest, AFileThatExistsIsNeverRecreatedWhateverItsPassword)
{
    const QString path = databasePath(DbFile::Main);
    // The main file gets the local family's password on purpose: creation for the main family
    // could not open it, and must not take that for a missing file.
    createWith(path, localPassword());
    // The added table gives the file content that a new, empty database would not have, so a
    // replacement would show in the bytes.
    cc::engine::Engine::instance().defaultWorkspace()->openDatabase(path, false, false, openConnectText(localPassword()))
        ->execute(QStringLiteral("CREATE TABLE Kept (Name Text(10))"));
    // Closes the test's own database before the bytes are taken, so that a difference later can
    // only come from the creation call.
    cc::engine::Engine::instance().defaultWorkspace()->close();
    const QByteArray before = fileBytes(path);

    CreateDatabaseIfMissing(path, PasswordFamily::Main);
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(openWith(path, localPassword()), 0);

    // A folder that is not there: the failure is ignored and nothing is made.
    const QString nowhere = QDir(folder.path()).filePath(QStringLiteral("NoSuchFolder/SvrSumCC.ZCC"));
    CreateDatabaseIfMissing(nowhere, PasswordFamily::Main);
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

} // namespace file_locations_test
