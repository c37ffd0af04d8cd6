/*
 * Checks how settings and built-in defaults become the data suffix, company name, passwords and
 * format codes used when a database file is opened. Settings feed buildPasswordPieces and
 * PrepareGuard; OpenDataGuard then fills the copies that the tests read through dataGuardCopies.
 * The pieces, the copies, the guard and the migration hook are shared by the whole process, so the
 * fixture resets them around each test. A test that changes identity or piece settings must
 * rebuild the pieces and prepare the guard before it opens a file.
 */
#include "platform/dataguard/DataGuard.h"
#include "platform/dataguard/DataGuardBracket.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/settings/Settings.h"

#include "support/TestProgramFolder.h"

#include <gtest/gtest.h>

namespace data_guard_test {

using namespace cc::dataguard;
using cc::settings::Settings;

namespace {

class DataGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Rebuilt here so that a test starts from pieces made under its own settings, not from
        // those an earlier test left in memory.
        buildPasswordPieces();
        resetDataGuardBracket();
    }
    void TearDown() override
    {
        // The migration test's hook holds a reference to a list local to that test, which is gone
        // by now; the hook has to go before another open could call it.
        setPasswordMigrationHook({});
        resetDataGuardBracket();
        // Leave the defaults behind for the tests that follow.
        Settings::remove(QStringLiteral("DataGuard"));
        // Works only after the removal above: the pieces and the guard keep the values they were
        // built from until they are built again.
        buildPasswordPieces();
        DataGuard::instance().PrepareGuard();
    }

    // Constructed before SetUp and destroyed after TearDown, so the folder is still there while
    // the defaults are restored.
    cc::test::TestProgramFolder folder;
};

} // namespace

TEST_F(DataGuardTest, DefaultsOpenWhatTheProgramCreates)
{
    // Captured to show that valid defaults are accepted silently; a rejected suffix would leave a
    // note here.
    testing::internal::CaptureStderr();
    DataGuard &guard = DataGuard::instance();
    guard.PrepareGuard();
    EXPECT_EQ(guard.GuardDataSuffix(), QStringLiteral("ZCC"));
    EXPECT_EQ(guard.GuardCompanyName(), QLatin1String(DataGuard::kDefaultCompanyName));
    EXPECT_TRUE(testing::internal::GetCapturedStderr().empty());

    const PasswordPieces &p = passwordPieces();
    EXPECT_EQ(p.OldFormatLocalPassword.size(), 7);
    EXPECT_EQ(p.oldFormatMainPiece.size(), 1);
    EXPECT_EQ(p.LocalFilePassword.size(), 9);
    EXPECT_EQ(p.CurrentMidPart.size(), 3);
    EXPECT_EQ(p.PreviousMidPart.size(), 3);
    EXPECT_NE(p.CurrentMidPart, p.PreviousMidPart);
    EXPECT_EQ(currentFormatCode().size(), 2);

    // Both modes must give the same copies. They are read after CloseDataGuard, so closing must
    // not clear them.
    for (qint16 mode : {kMainFamilyMode, kLocalFamilyMode}) {
        setDataGuardMode(mode);
        OpenDataGuard(folder.path() + QStringLiteral("/MainZOTA.ZCC"));
        CloseDataGuard(folder.path() + QStringLiteral("/MainZOTA.ZCC"));
        const DataGuardCopies &c = dataGuardCopies();
        EXPECT_EQ(c.MidFilePassword, p.CurrentMidPart);
        EXPECT_EQ(c.LocalPassword, p.LocalFilePassword);
        EXPECT_EQ(c.MidFilePasswordOld, p.PreviousMidPart);
        EXPECT_EQ(c.DAO36Code, currentFormatCode());
    }
    // The pieces handed in before the open.
    EXPECT_EQ(guard.LocalPasswordDao350, p.OldFormatLocalPassword);
    EXPECT_EQ(guard.LocalPasswordDao360, p.LocalFilePassword);
}

TEST_F(DataGuardTest, SettingsOverrideIdentityPiecesAndFormatCodes)
{
    Settings::setValue(QStringLiteral("DataGuard/DataSuffix"), QStringLiteral("AB1"));
    Settings::setValue(QStringLiteral("DataGuard/CompanyName"), QStringLiteral("PT Maju Jaya"));
    Settings::setValue(QStringLiteral("DataGuard/CurrentMidPart"), QStringLiteral("X1Y"));
    Settings::setValue(QStringLiteral("DataGuard/LocalFilePassword"), QStringLiteral("ABCDEFGH9"));
    Settings::setValue(QStringLiteral("DataGuard/CurrentFormatCode"), QStringLiteral("40"));
    // The key holds the file name in capitals and no folder. The opens below reach it with
    // backslashes or slashes and in mixed or small letters, so the name alone counts, without
    // letter case. MainZOTA.AB1 has no entry of its own and gets the general code 40.
    Settings::setValue(QStringLiteral("DataGuard/FormatCodeOf/SVRSUMCC.AB1"), QStringLiteral("35"));
    buildPasswordPieces();
    DataGuard &guard = DataGuard::instance();
    guard.PrepareGuard();
    EXPECT_EQ(guard.GuardDataSuffix(), QStringLiteral("AB1"));
    EXPECT_EQ(guard.GuardCompanyName(), QStringLiteral("PT Maju Jaya"));

    OpenDataGuard(QStringLiteral("C:\\ZUK\\SvrCC\\SvrSumCC.AB1"));
    EXPECT_EQ(dataGuardCopies().DAO36Code, QStringLiteral("35"));
    EXPECT_EQ(dataGuardCopies().MidFilePassword, QStringLiteral("X1Y"));
    EXPECT_EQ(dataGuardCopies().LocalPassword, QStringLiteral("ABCDEFGH9"));
    OpenDataGuard(folder.path() + QStringLiteral("/SvrCC/svrsumcc.AB1"));
    EXPECT_EQ(dataGuardCopies().DAO36Code, QStringLiteral("35"));
    OpenDataGuard(folder.path() + QStringLiteral("/MainZOTA.AB1"));
    EXPECT_EQ(dataGuardCopies().DAO36Code, QStringLiteral("40"));

    // The guard may name other passwords than the ones the program creates with.
    Settings::setValue(QStringLiteral("DataGuard/MidFilePassword"), QStringLiteral("OLD"));
    Settings::setValue(QStringLiteral("DataGuard/LocalPassword"), QStringLiteral("LOCALPW01"));
    // Nothing is rebuilt between the two settings and this open, so they take effect at the next
    // open. Only the copies change: the piece used for creating files stays X1Y.
    OpenDataGuard(folder.path() + QStringLiteral("/MainZOTA.AB1"));
    EXPECT_EQ(dataGuardCopies().MidFilePassword, QStringLiteral("OLD"));
    EXPECT_EQ(dataGuardCopies().LocalPassword, QStringLiteral("LOCALPW01"));
    EXPECT_EQ(passwordPieces().CurrentMidPart, QStringLiteral("X1Y"));
}

TEST_F(DataGuardTest, BadDataSuffixFallsBackToTheDefaultWithANote)
{
    // The cases break the rule of three ASCII letters or digits in different ways: wrong length, a
    // hyphen, a space, and a letter outside ASCII in a text that does have three characters.
    const QString bad[] = {QStringLiteral("AB"), QStringLiteral("ABCD"), QStringLiteral("A-C"), QStringLiteral("A C"),
                           QString::fromUtf8("\u00C4BC"), QStringLiteral("")};
    for (const QString &suffix : bad) {
        Settings::setValue(QStringLiteral("DataGuard/DataSuffix"), suffix);
        // Captured anew for each suffix, so that every bad value has to produce its own note
        // naming the settings key.
        testing::internal::CaptureStderr();
        DataGuard::instance().PrepareGuard();
        const std::string note = testing::internal::GetCapturedStderr();
        EXPECT_EQ(DataGuard::instance().GuardDataSuffix(), QStringLiteral("ZCC")) << qPrintable(suffix);
        EXPECT_NE(note.find("DataGuard/DataSuffix"), std::string::npos) << qPrintable(suffix);
    }
    // Small letters and digits alone are valid too; the suffix need not look like the default.
    for (const char *good : {"ZCC", "abc", "A1B", "123"})
        EXPECT_TRUE(isValidDataSuffix(QLatin1String(good))) << good;
}

TEST_F(DataGuardTest, MigrationHookRunsForTheMainFamilyOnly)
{
    // The hook receives the path as it was given to the open. The mode in force at that moment
    // decides whether it runs, so each mode is set before its open.
    QStringList migrated;
    setPasswordMigrationHook([&](const QString &path) { migrated << path; });
    setDataGuardMode(kLocalFamilyMode);
    OpenDataGuard(QStringLiteral("/h/MainlocalZOTA.ZCC"));
    setDataGuardMode(kMainFamilyMode);
    OpenDataGuard(QStringLiteral("/h/MainZOTA.ZCC"));
    // Mode 1 counts as main family here as well. The close that follows adds no entry, which
    // leaves two paths in the order they were opened.
    setDataGuardMode(1);
    OpenDataGuard(QStringLiteral("/h/SvrCC/SvrSumCC.ZCC"));
    CloseDataGuard(QStringLiteral("/h/SvrCC/SvrSumCC.ZCC"));
    EXPECT_EQ(migrated, (QStringList{"/h/MainZOTA.ZCC", "/h/SvrCC/SvrSumCC.ZCC"}));
}

} // namespace data_guard_test
