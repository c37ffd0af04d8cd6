/*
 * Checks how the server's command line and environment become options, and how applied options
 * reach the rest of the program. The parsing tests hand argument lists and made-up environments to
 * ProgramOptions::parse and look at the result it returns, so they need nothing from the real
 * environment but the current folder. The last test fills the options by hand, applies them, and
 * reads them back through functions that take no options, because applying sets state for the
 * whole process.
 */
#include "platform/options/ProgramOptions.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace program_options_test {

using namespace cc::options;
using cc::settings::Settings;

namespace {

QProcessEnvironment environment(std::initializer_list<std::pair<const char *, const char *>> vars)
{
    // Starts empty rather than from the system environment, so a display of the machine running
    // the tests cannot change a result.
    QProcessEnvironment env;
    for (const auto &[name, value] : vars)
        env.insert(QLatin1String(name), QLatin1String(value));
    return env;
}

// With a display present, unattended comes out true only where the arguments ask for it.
const QProcessEnvironment kDisplay = environment({{"DISPLAY", ":0"}});

} // namespace

TEST(ProgramOptions, ReadsHomeAndUnattended)
{
    struct Case {
        QStringList args;
        QString home;
        bool unattended;
    } cases[] = {
        {{"ccserver"}, QDir::currentPath(), false},
        {{"ccserver", "--unattended"}, QDir::currentPath(), true},
        {{"ccserver", "--home", "/srv/cc"}, "/srv/cc", false},
        {{"ccserver", "--home=/srv/cc/", "--unattended"}, "/srv/cc", true},
        {{"ccserver", "--unattended", "--home", "/srv/x/../cc"}, "/srv/cc", true},
        {{"ccserver", "--home", "rel"}, QDir::currentPath() + "/rel", false},
        {{"ccserver", "--windowed"}, QDir::currentPath(), false},
    };
    for (const Case &c : cases) {
        const auto parsed = ProgramOptions::parse(c.args, kDisplay);
        ASSERT_TRUE(parsed.ok) << qPrintable(c.args.join(' ')) << qPrintable(parsed.error);
        // Only the expected side is cleaned here, so parse itself must make "/srv/cc/" and
        // "/srv/x/../cc" into "/srv/cc" and set "rel" under the current folder.
        EXPECT_EQ(parsed.options.home, QDir::cleanPath(c.home)) << qPrintable(c.args.join(' '));
        EXPECT_EQ(parsed.options.unattended, c.unattended) << qPrintable(c.args.join(' '));
        EXPECT_FALSE(parsed.helpRequested);
    }
}

TEST(ProgramOptions, RefusesWhatItDoesNotKnow)
{
    // In order: a misspelt option, a missing value, an empty value, a stray word, an option given
    // twice, and two that contradict each other.
    const QStringList bad[] = {
        {"ccserver", "--hmoe", "/x"},
        {"ccserver", "--home"},
        {"ccserver", "--home", ""},
        {"ccserver", "stray"},
        {"ccserver", "--home", "/a", "--home", "/b"},
        {"ccserver", "--unattended", "--windowed"},
    };
    for (const QStringList &args : bad) {
        const auto parsed = ProgramOptions::parse(args, kDisplay);
        EXPECT_FALSE(parsed.ok) << qPrintable(args.join(' '));
        EXPECT_FALSE(parsed.error.isEmpty()) << qPrintable(args.join(' '));
    }
    EXPECT_TRUE(ProgramOptions::parse({"ccserver", "--help"}, kDisplay).helpRequested);
}

TEST(ProgramOptions, NoDisplayMeansUnattended)
{
    // An empty DISPLAY counts as none, and an offscreen platform outweighs a display, also with
    // settings after its colon.
    struct Case {
        QProcessEnvironment env;
        bool unattended;
    } cases[] = {
        {environment({}), true},
        {environment({{"DISPLAY", ":0"}}), false},
        {environment({{"WAYLAND_DISPLAY", "wayland-0"}}), false},
        {environment({{"DISPLAY", ""}}), true},
        {environment({{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "offscreen"}}), true},
        {environment({{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "offscreen:fontengine=freetype"}}), true},
        {environment({{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "xcb"}}), false},
    };
    int i = 0;
    for (const Case &c : cases) {
        EXPECT_EQ(ProgramOptions::parse({"ccserver"}, c.env).options.unattended, c.unattended) << "case " << i;
        // Asked for, the windows are there with or without a display.
        EXPECT_FALSE(ProgramOptions::parse({"ccserver", "--windowed"}, c.env).options.unattended) << "case " << i;
        ++i;
    }
}

TEST(ProgramOptions, ApplyingOpensTheFolderSettingsAndReadsThePorts)
{
    QTemporaryDir dir;
    {
        // The inner block destroys the QSettings, which writes the file out before the options are
        // applied.
        QSettings ini(QDir(dir.path()).filePath("ccserver.ini"), QSettings::IniFormat);
        ini.setValue("Ports/Transaction", 31746);
    }
    ProgramOptions options;
    options.home = dir.path();
    options.unattended = true;
    applyProgramOptions(options);
    EXPECT_EQ(Settings::programFolder(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(programPorts().transaction, 31746);
    // The ini file names no such port, so this is the value used when the entry is absent.
    EXPECT_EQ(programPorts().userId, 21740);
    EXPECT_TRUE(programOptions().unattended);
}

} // namespace program_options_test
