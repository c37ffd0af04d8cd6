/*
 * Checks how the auto-start choice is read from and saved to two registry values, one under the
 * run-services key for highest priority and one under the run key for regular. Each registry test
 * first writes the values it needs, then builds an AutoStartSetting and awaits its save, and
 * finally reads the values back. Saving passes through a confirmation box, whose answer a test can
 * queue beforehand.
 */
#include "platform/os/OperatingSystem.h"
#include "platform/registry/Registry.h"
#include "startup/AutoStartSetting.h"

#include "StartUpTestFolder.h"
#include "support/AwaitTask.h"

namespace auto_start_setting_test {

using namespace cc::startup;
using cc::registry::Hive;
using cc::startup::test::StartUpTestFolder;

namespace {

class AutoStart : public StartUpTestFolder {
protected:
    static void write(const char *key, const char *name, const QString &text)
    {
        QString value = text;
        cc::registry::RegSetValue(Hive::LocalMachine, QLatin1String(key), cc::registry::REG_SZ, QLatin1String(name),
                                  value);
    }
    static QString read(const char *key, const char *name)
    {
        // Stays in place when there is no value to read, so a test can tell an absent value from
        // an emptied one.
        QString value = QStringLiteral("<missing>");
        cc::registry::RegGetString(Hive::LocalMachine, QLatin1String(key), QLatin1String(name), value);
        return value;
    }
    QString highest() const { return read(kRunServicesKey, kHighestValue); }
    QString regular() const { return read(kRunKey, kRegularValue); }

    // Initialised after the base fixture is constructed, and anew for each test.
    const QString path = cc::os::programPath();
    const QString otherPath = QStringLiteral("/elsewhere/ccserver.Exe");
};

} // namespace

TEST_F(AutoStart, ProgramPathIsTheFolderTheProgramNameAndExe)
{
    EXPECT_TRUE(path.startsWith(folder.path() + QLatin1Char('/'))) << qPrintable(path);
    // The comparison is case-sensitive: ".exe" would fail.
    EXPECT_TRUE(path.endsWith(QStringLiteral(".Exe")));
}

TEST_F(AutoStart, OpensOnRegularOnlyWhenTheRegularValueHoldsText)
{
    struct Case {
        const char *regular;
        StartPriority selected;
    };
    // The nullptr case must stay first: values written in one round remain for the next, so later
    // the regular value is no longer missing. In the last case both values hold text and regular
    // wins.
    const Case cases[] = {{nullptr, StartPriority::Highest},
                          {"", StartPriority::Highest},
                          {"   ", StartPriority::Highest},
                          {"C:/x/ccserver.Exe", StartPriority::Regular}};
    for (const Case &c : cases) {
        if (c.regular)
            write(kRunKey, kRegularValue, QString::fromLatin1(c.regular));
        write(kRunServicesKey, kHighestValue, otherPath);
        AutoStartSetting setting;
        EXPECT_EQ(setting.selected(), c.selected) << (c.regular ? c.regular : "(missing)");
        EXPECT_EQ(setting.highestText(), otherPath);
        // Blank text reads as empty: the three spaces come back as an empty string.
        EXPECT_EQ(setting.regularText(), c.selected == StartPriority::Regular ? QString::fromLatin1(c.regular) : QString());
    }
}

TEST_F(AutoStart, SavingHighestWritesThePathAndEmptiesRegular)
{
    write(kRunKey, kRegularValue, path);
    AutoStartSetting setting;
    EXPECT_TRUE(cc::test::awaitTask(setting.save(StartPriority::Highest)));
    EXPECT_EQ(highest(), path);
    // Emptied, not removed: a removed value would read as "<missing>".
    EXPECT_EQ(regular(), QString());
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Are you sure to save this setting ?")});
}

TEST_F(AutoStart, SavingRegularClearsHighestOnlyWhenItWasThisProgram)
{
    write(kRunServicesKey, kHighestValue, path);
    AutoStartSetting own;
    EXPECT_TRUE(cc::test::awaitTask(own.save(StartPriority::Regular)));
    EXPECT_EQ(regular(), path);
    EXPECT_EQ(highest(), QString());

    // The regular value still holds this program's path from the first save; only the highest one
    // changes hands.
    write(kRunServicesKey, kHighestValue, otherPath);
    AutoStartSetting other;
    EXPECT_TRUE(cc::test::awaitTask(other.save(StartPriority::Regular)));
    EXPECT_EQ(highest(), otherPath);
}

TEST_F(AutoStart, SavingNoneLeavesAnotherProgramsEntry)
{
    write(kRunServicesKey, kHighestValue, otherPath);
    write(kRunKey, kRegularValue, path);
    AutoStartSetting setting;
    EXPECT_TRUE(cc::test::awaitTask(setting.save(StartPriority::None)));
    EXPECT_EQ(highest(), otherPath);
    EXPECT_EQ(regular(), QString());

    write(kRunServicesKey, kHighestValue, path);
    AutoStartSetting own;
    EXPECT_TRUE(cc::test::awaitTask(own.save(StartPriority::None)));
    EXPECT_EQ(highest(), QString());
}

TEST_F(AutoStart, CancelInTheConfirmationWritesNothing)
{
    write(kRunKey, kRegularValue, otherPath);
    // Must be queued before the save asks its question.
    boxes->queueAnswer(cc::ui::Answer::Cancel);
    AutoStartSetting setting;
    EXPECT_FALSE(cc::test::awaitTask(setting.save(StartPriority::Highest)));
    // Not even an empty value was written.
    EXPECT_EQ(highest(), QStringLiteral("<missing>"));
    EXPECT_EQ(regular(), otherPath);
}

TEST_F(AutoStart, MenuItemIsOfferedOnTheOlderFamilyOnly)
{
    cc::os::setWindowsNT(true);
    EXPECT_FALSE(autoStartMenuEnabled());
    cc::os::setWindowsNT(false);
    EXPECT_TRUE(autoStartMenuEnabled());
    // The flag outlives the test, so it is put back; failed EXPECTs above do not prevent this.
    cc::os::setWindowsNT(true);
}

} // namespace auto_start_setting_test
