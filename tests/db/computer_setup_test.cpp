/*
 * Checks how the program reads this computer's set-up from the local database: a missing file or
 * table is made with one row of defaults, and a present row is trimmed and kept in memory. The
 * tests run the asynchronous read to its end with awaitTask, then compare the in-memory settings
 * with the stored row, which is fetched separately. Others hold the table's layout against the SQL
 * statements and a written-out list of columns, add the location column to an older table, and
 * check which log-in password may be stored. The program's databases and settings are shared
 * state, so the order of reading, editing and reading again matters.
 */
#include "db/ComputerSetup.h"
#include "db/ComputerSetupTable.h"
#include "db/OpenFailure.h"

#include "support/DbFilesTestSupport.h"

#include "platform/engine/Recordset.h"
#include "support/AwaitTask.h"

#include <QDir>
#include <QFileInfo>

namespace computer_setup_test {

using namespace cc::db;
using namespace cc::db::test;
using cc::engine::FieldType;

namespace {

class ComputerSetupTest : public DbFilesTest {
protected:
    static QString localPath() { return databasePath(DbFile::MainLocal); }

    // The first row of the local set-up table, read afresh.
    static RecordsetPtr localRow()
    {
        // Going through the database again, and not through computerSetup(), shows what was really
        // stored; the two differ, as a blank in the row becomes empty in memory.
        OpenMainLocal();
        auto row = programDatabases().SetupDatabase->openRecordset(QStringLiteral("ComputerSetup"));
        row->moveFirst();
        return row;
    }
};

} // namespace

TEST_F(ComputerSetupTest, ANewComputerGetsTheLocalDatabaseItsTableAndTheRowOfDefaults)
{
    // Stops the test if the file is already there, since the existence check after the read would
    // then prove nothing about its creation.
    ASSERT_FALSE(QFileInfo::exists(localPath()));
    cc::test::awaitTask(ReadLocalComputerSetup());
    ASSERT_TRUE(QFileInfo::exists(localPath()));
    // The file just read belongs to the local family, yet the guard must stand in the main
    // family's mode once the read is over.
    EXPECT_EQ(cc::dataguard::dataGuardMode(), cc::dataguard::kMainFamilyMode);

    const ComputerSetupSettings &setup = computerSetup();
    EXPECT_EQ(setup.ComputerSetupCalender, 0);
    EXPECT_EQ(setup.ModuleOfInfoCenter, 1);
    EXPECT_EQ(setup.ShowMasterServer, 0);
    EXPECT_EQ(setup.ClosingCalender, 0);
    // On this first read the defaults reach memory as the single blank that is stored; trimming
    // shows only when an existing row is read, further down.
    EXPECT_EQ(setup.AutoLoginPassword, QStringLiteral(" "));
    EXPECT_EQ(LoginPassword(), QStringLiteral(" "));
    EXPECT_FALSE(programDatabases().SetupRecordset->isOpen()); // closed after the row was added

    const RecordsetPtr row = localRow();
    EXPECT_EQ(row->recordCount(), 1);
    EXPECT_EQ(row->value(QStringLiteral("ComputerSetupCalender")).toInt(), 0);
    EXPECT_EQ(row->value(QStringLiteral("ModuleOfInfoCenter")).toInt(), 1);
    EXPECT_EQ(row->value(QStringLiteral("LocalComputerName")).toString(), QStringLiteral(" "));
    EXPECT_EQ(row->value(QStringLiteral("LocalLoginPassword")).toString(), QStringLiteral(" "));
    EXPECT_EQ(row->value(QStringLiteral("AutoLoginPassword")).toString(), QStringLiteral(" "));
    // Comparing with QString() accepts null and empty text alike. The two columns below are asked
    // with isValid() instead, which shows that the new row gives them no value.
    EXPECT_EQ(row->value(QStringLiteral("MasterCalenderTCPIP")).toString(), QString());
    EXPECT_FALSE(row->value(QStringLiteral("PasswordLama")).isValid());
    EXPECT_FALSE(row->value(QStringLiteral("LocationName")).isValid());
    row->close();

    // Read again, the stored blanks are trimmed: the log-in password is empty.
    cc::test::awaitTask(ReadLocalComputerSetup());
    EXPECT_EQ(LoginPassword(), QString());
    EXPECT_EQ(computerSetup().LocalComputerName, QString());
    EXPECT_EQ(computerSetup().ModuleOfInfoCenter, 1);
    EXPECT_TRUE(programDatabases().SetupRecordset->isOpen()); // stays on the row read
}

namespace {

// A new file of its own in the program folder.
std::shared_ptr<cc::engine::Database> madeFile(const QString &name)
{
    // The database is returned open, so callers can run statements on it at once. It gets the
    // local password, like the file that the program makes for the set-up table.
    return cc::engine::Engine::instance().defaultWorkspace()->createDatabase(
        QDir(cc::settings::Settings::programFolder()).filePath(name), creationConnectText(localPassword()));
}

// The two statements the installations' files were made with: the table made
// from its declared layout has the same stored shape.
const QStringList kMadeBy = {
    QStringLiteral("CREATE TABLE ComputerSetup (ComputerSetupCalender Integer, MasterCalenderTCPIP TEXT(15), "
                   "ClosingCalender Integer, RemoteTCPIPPassword Text(12), ModuleOfInfoCenter Integer, "
                   "ShowMasterServer Integer, PasswordLama Text(24), LocalComputerName Text(20), "
                   "LocalLoginPassword Text(20), PasswordWorksheet Text(24), AutoLoginPassword Text(20), "
                   "LocationName Text(20))"),
    QStringLiteral("CREATE INDEX ComputerSetup ON ComputerSetup (ComputerSetupCalender); "),
};

// Flattens a table to one line that can be compared and read in a failure: name:type:size for each
// field, then name(field) with the primary and unique flags as 0 or 1. The index made above gives
// "ComputerSetup(ComputerSetupCalender)00". Order counts, so the same columns in another order
// give a different shape.
QString shapeOf(const cc::engine::TableDef &def)
{
    QStringList parts;
    for (const cc::engine::FieldDef &field : def.fields())
        parts << QStringLiteral("%1:%2:%3").arg(field.name).arg(int(field.type)).arg(field.size);
    for (const cc::engine::IndexDef &index : def.indexes())
        parts << QStringLiteral("%1(%2)%3%4").arg(index.name, index.field).arg(index.primary).arg(index.unique);
    return parts.join(u' ');
}

} // namespace

TEST_F(ComputerSetupTest, TheTableIsMadeFromItsLayoutAsItsStatementsMadeIt)
{
    // The statements run in a file of their own, because the read below makes a table of the same
    // name in the local database.
    const auto byStatements = madeFile(QStringLiteral("statements.db"));
    for (const QString &statement : kMadeBy)
        byStatements->execute(statement);
    cc::test::awaitTask(ReadLocalComputerSetup());
    EXPECT_EQ(shapeOf(programDatabases().SetupDatabase->tableDef(computerSetupTableName())),
              shapeOf(byStatements->tableDef(QStringLiteral("ComputerSetup"))));

    // The columns by their names in the program, in the layout's order.
    const QStringList names = {
        u"ComputerSetupCalender"_qs, u"MasterCalenderTCPIP"_qs, u"ClosingCalender"_qs, u"RemoteTCPIPPassword"_qs,
        u"ModuleOfInfoCenter"_qs,    u"ShowMasterServer"_qs,    u"PasswordLama"_qs,    u"LocalComputerName"_qs,
        u"LocalLoginPassword"_qs,    u"PasswordWorksheet"_qs,   u"AutoLoginPassword"_qs, u"LocationName"_qs};
    // The cast ties the enumerators to the layout: they must count from 0 in column order, so 3 is
    // RemoteTCPIPPassword. A column put in the middle shifts every later one, in the enum and in
    // this list.
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(setupColumnName(static_cast<SetupColumn>(i)), names[i]);
}

// The shape is written out here as plain values, so a change made both to the layout and to the
// statements above would still be noticed.
TEST_F(ComputerSetupTest, TheTableHasTheStoredShapeOfTheInstallations)
{
    cc::test::awaitTask(ReadLocalComputerSetup());
    const cc::engine::TableDef def = programDatabases().SetupDatabase->tableDef(QStringLiteral("ComputerSetup"));
    const struct {
        const char *name;
        FieldType type;
        int size;
    } columns[] = {
        {"ComputerSetupCalender", FieldType::Integer, 0}, {"MasterCalenderTCPIP", FieldType::Text, 15},
        {"ClosingCalender", FieldType::Integer, 0},       {"RemoteTCPIPPassword", FieldType::Text, 12},
        {"ModuleOfInfoCenter", FieldType::Integer, 0},    {"ShowMasterServer", FieldType::Integer, 0},
        {"PasswordLama", FieldType::Text, 24},            {"LocalComputerName", FieldType::Text, 20},
        {"LocalLoginPassword", FieldType::Text, 20},      {"PasswordWorksheet", FieldType::Text, 24},
        {"AutoLoginPassword", FieldType::Text, 20},       {"LocationName", FieldType::Text, 20},
    };
    // Must end the test on a mismatch: the loop runs over the table's fields and indexes columns
    // with the same number, so a thirteenth field would read past the array.
    ASSERT_EQ(def.fields().size(), int(std::size(columns)));
    for (int i = 0; i < def.fields().size(); ++i) {
        EXPECT_EQ(def.fields()[i].name, QLatin1String(columns[i].name));
        EXPECT_EQ(def.fields()[i].type, columns[i].type) << columns[i].name;
        // Only text columns have a declared length to compare; the 0 beside the Integer columns is
        // a filler.
        if (columns[i].type == FieldType::Text) {
            EXPECT_EQ(def.fields()[i].size, columns[i].size) << columns[i].name;
        }
    }
    const cc::engine::IndexDef *index = def.index(QStringLiteral("ComputerSetup"));
    // The pointer is dereferenced next, so a missing index has to end the test here.
    ASSERT_TRUE(index);
    EXPECT_EQ(index->field, QStringLiteral("ComputerSetupCalender"));
    EXPECT_FALSE(index->unique);
    EXPECT_FALSE(index->primary);
}

TEST_F(ComputerSetupTest, AStoredRowIsReadWithoutSurroundingBlanks)
{
    // Makes the file, the table and the row of defaults, so that there is a row to edit below.
    cc::test::awaitTask(ReadLocalComputerSetup());
    {
        const RecordsetPtr row = localRow();
        row->edit();
        row->setValue(QStringLiteral("ComputerSetupCalender"), 2);
        row->setValue(QStringLiteral("ClosingCalender"), 2);
        row->setValue(QStringLiteral("ShowMasterServer"), 1);
        row->setValue(QStringLiteral("ModuleOfInfoCenter"), 4);
        // Blanks stand before, after or on both sides of the texts in turn, so trimming one end
        // only would fail.
        row->setValue(QStringLiteral("MasterCalenderTCPIP"), QStringLiteral(" 10.0.0.7 "));
        row->setValue(QStringLiteral("RemoteTCPIPPassword"), QStringLiteral("link  "));
        row->setValue(QStringLiteral("PasswordWorksheet"), QStringLiteral("  hint"));
        row->setValue(QStringLiteral("AutoLoginPassword"), QStringLiteral(" op1 "));
        row->setValue(QStringLiteral("LocalComputerName"), QStringLiteral(" ws7"));
        row->setValue(QStringLiteral("LocalLoginPassword"), QStringLiteral("local "));
        // The values set since edit() are written to the row here; without it the second read
        // would still find the defaults.
        row->update();
        row->close();
    }
    cc::test::awaitTask(ReadLocalComputerSetup());
    const ComputerSetupSettings &setup = computerSetup();
    EXPECT_EQ(setup.ComputerSetupCalender, 2);
    EXPECT_EQ(setup.ClosingCalender, 2);
    EXPECT_EQ(setup.ShowMasterServer, 1);
    EXPECT_EQ(setup.ModuleOfInfoCenter, 4);
    EXPECT_EQ(setup.MasterCalenderTCPIP, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(setup.RemoteTCPIPPassword, QStringLiteral("link"));
    EXPECT_EQ(setup.PasswordWorksheet, QStringLiteral("hint"));
    EXPECT_EQ(setup.AutoLoginPassword, QStringLiteral("op1"));
    EXPECT_EQ(setup.LocalComputerName, QStringLiteral("ws7"));
    EXPECT_EQ(setup.LocalLoginPassword, QStringLiteral("local"));
    // The automatic log-in password is the one returned: the row holds "local" as the other
    // password, so a mix-up of the two would show.
    EXPECT_EQ(LoginPassword(), QStringLiteral("op1"));
}

TEST_F(ComputerSetupTest, AMissingTableIsMadeAndReadAgain)
{
    // Here the local file exists and opens with its password but has no table, unlike the first
    // test, where the file itself is missing.
    createWith(localPath(), localPassword());
    cc::test::awaitTask(ReadLocalComputerSetup());
    EXPECT_EQ(computerSetup().ModuleOfInfoCenter, 1);
    const RecordsetPtr row = localRow();
    // Making the table and reading again must leave one row of defaults, not one for each attempt.
    EXPECT_EQ(row->recordCount(), 1);
}

TEST_F(ComputerSetupTest, ALocalFileThatDoesNotOpenReachesTheCaller)
{
    // The file is made with the main family's password, so opening it as the local database fails.
    createWith(localPath(), mainPassword());
    EXPECT_THROW(cc::test::awaitTask(ReadLocalComputerSetup()), DatabaseOpenError);
    // The failure travels as the exception alone; the read shows no message box of its own, which
    // leaves the reporting to the caller.
    EXPECT_TRUE(boxes->messages().isEmpty());
}

TEST_F(ComputerSetupTest, AnOlderTableGetsTheLocationColumnWithABlankInItsRow)
{
    const auto main = madeFile(QStringLiteral("older.db"));
    // Cuts the last column out of the first statement and puts the closing bracket back. The text
    // must match the end of kMadeBy[0] exactly; otherwise the column stays and the
    // needsLocationColumn check below stops the test.
    main->execute(QString(kMadeBy[0]).replace(QStringLiteral(", LocationName Text(20))"), QStringLiteral(")")));
    main->execute(QStringLiteral("INSERT INTO ComputerSetup (ComputerSetupCalender) VALUES (2)"));
    ASSERT_TRUE(needsLocationColumn(*main));
    addLocationColumn(*main);
    EXPECT_FALSE(needsLocationColumn(*main));
    const auto row = main->openRecordset(computerSetupTableName(), cc::engine::RecordsetType::Snapshot);
    EXPECT_EQ(setupValue(*row, SetupColumn::Location).toString(), QStringLiteral(" "));
    // The row's own number has to survive the added column: Role reads ComputerSetupCalender,
    // inserted as 2.
    EXPECT_EQ(setupNumber(*row, SetupColumn::Role), 2);
}

TEST_F(ComputerSetupTest, ALogInPasswordIsStoredOnlyWhileTheBypassNeedsIt)
{
    // The password is kept only when it is not empty and the flag is true. Both other cases give
    // one blank, not an empty text, and a later read trims that blank to empty.
    EXPECT_EQ(storedLoginPassword(QStringLiteral("op1"), true), QStringLiteral("op1"));
    EXPECT_EQ(storedLoginPassword(QStringLiteral("op1"), false), QStringLiteral(" "));
    EXPECT_EQ(storedLoginPassword(QString(), true), QStringLiteral(" "));
}

} // namespace computer_setup_test
