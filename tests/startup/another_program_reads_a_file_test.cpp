// The README's example of another program reading a database file, run as
// written against the current database the real server wrote with the demo's
// log-in password: the `sqlcipher` shell opens the file with the key derived
// from the file's password and reads a text column with a collation of its
// own; the same comparison left to the column's collation fails, as the
// README says. Skipped where sqlcipher or python3 is not installed.
#include "RunningServer.h"
#include "support/TextPrinters.h"

#include "platform/dataguard/DataGuard.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

namespace another_program_reads_a_file_test {

using namespace cc::startup::test;

namespace {

// The README's section on opening a database file from another program.
const QString kSection = QStringLiteral("## Opening a database file from another program");

// The first block of indented lines in the README's section, unindented:
// the example's shell lines.
QString readmeExample()
{
    QFile readme(QDir(QLatin1String(CC_SOURCE_DIR)).filePath(QStringLiteral("README.md")));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(u'\n');
    QStringList example;
    bool inSection = false;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("## ")))
            inSection = line == kSection;
        else if (inSection && line.startsWith(QLatin1String("    ")))
            example << line.mid(4);
        else if (!example.isEmpty())
            break;
    }
    return example.join(u'\n');
}

struct ShellRun {
    int exitCode = -1;
    QString output;  // standard output and error
};

// `script` run by bash with `variables` added to the environment.
ShellRun runShell(const QString &script, const QStringList &variables)
{
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    shell.setProcessEnvironment(environment);
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    if (!shell.waitForFinished(30000)) {
        shell.kill();
        shell.waitForFinished(1000);
        return {-1, QStringLiteral("(did not end)")};
    }
    return {shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1,
            QString::fromUtf8(shell.readAllStandardOutput())};
}

class AnotherProgram : public RunningServer {
protected:
    void SetUp() override
    {
        for (const char *program : {"sqlcipher", "python3"}) {
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
                GTEST_SKIP() << program << " is not installed: the README's example runs the sqlcipher shell";
        }
    }

    // The middle piece of the main password as the server's folder has it.
    QString middlePiece()
    {
        cc::settings::Settings::open(folder());
        return cc::dataguard::buildPasswordPieces().CurrentMidPart;
    }
};

} // namespace

TEST_F(AnotherProgram, TheReadmeExampleReadsTheCurrentDatabaseTheServerWrote)
{
    const QString example = readmeExample();
    ASSERT_TRUE(example.contains(QLatin1String("sqlcipher"))) << "no example in the README's section " << qPrintable(kSection);
    ASSERT_EQ(loginPassword, QLatin1String("demo"));  // the demo's, which the example types
    start("[Unattended]\nMakeCalendar=1\n");
    ASSERT_TRUE(listenWithin(servicePorts(), 20000)) << qPrintable(server->errors);
    ASSERT_TRUE(stop()) << qPrintable(server->errors);

    const QStringList variables{QStringLiteral("CCSERVER_HOME=") + folder(), QStringLiteral("MID=") + middlePiece()};
    const ShellRun read = runShell(example, variables);
    EXPECT_EQ(read.exitCode, 0) << qPrintable(read.output);
    EXPECT_EQ(read.output.split(u'\n', Qt::SkipEmptyParts).value(1).section(u'|', 0, 0),
              QLatin1String(cc::dataguard::DataGuard::kDefaultCompanyName))
        << qPrintable(read.output);

    // The same comparison without a collation of its own needs the column's.
    QString plain = example;
    plain.replace(QStringLiteral("rtrim(CompanyName) = 'zuk installation' COLLATE NOCASE"),
                  QStringLiteral("CompanyName = 'ZUK Installation'"));
    ASSERT_NE(plain, example) << "the example's comparison changed";
    const ShellRun refused = runShell(plain, variables);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.output.contains(QLatin1String("no such collation sequence: JET"))) << qPrintable(refused.output);
}

} // namespace another_program_reads_a_file_test
