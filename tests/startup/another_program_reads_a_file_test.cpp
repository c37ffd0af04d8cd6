// The README's examples of another program reading a database file, run as
// written on a demo folder made as the README makes one (the settings file of
// scripts/demo-settings.sh, which names the folder's own data-guard pieces),
// after the real server's first start there: the examples take the pieces from
// that settings file, nothing else is handed to them, and they must print what
// the README shows. Every count of rows the section names is one of those
// examples, and the same count on a table whose one index is over a text column
// counts its rows where count(*) fails. Also what the README says of a piece
// changed after the first start. Skipped where sqlcipher or python3 is not
// installed.
#include "RunningServer.h"
#include "support/TextPrinters.h"

#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace another_program_reads_a_file_test {

using namespace cc::startup::test;

namespace {

// The README's section on opening a database file from another program.
const QString kSection = QStringLiteral("## Opening a database file from another program");

QString sourceFile(const QString &relative)
{
    return QDir(QLatin1String(CC_SOURCE_DIR)).filePath(relative);
}

QString readmeText()
{
    QFile readme(sourceFile(QStringLiteral("README.md")));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(readme.readAll());
}

// The blocks of indented lines in the README's section, unindented, in order.
QStringList readmeBlocks()
{
    QStringList blocks;
    QStringList block;
    bool inSection = false;
    for (const QString &line : readmeText().split(u'\n')) {
        if (line.startsWith(QLatin1String("## ")))
            inSection = line == kSection;
        if (inSection && line.startsWith(QLatin1String("    "))) {
            block << line.mid(4);
            continue;
        }
        if (!block.isEmpty())
            blocks << block.join(u'\n');
        block.clear();
    }
    return blocks;
}

// An example of the section: the shell lines of a block that runs sqlcipher
// and the block after it, what they print.
struct Example {
    QString script;
    QString printed;
};

// Every statement with which the section counts a table's rows, in its text
// or in its examples.
QStringList readmeCounts()
{
    const QString text = readmeText();
    const qsizetype begin = text.indexOf(kSection);
    const qsizetype end = text.indexOf(QLatin1String("\n## "), begin + 1);
    const QRegularExpression count(QStringLiteral("SELECT count\\(1\\)[^`\"]*;"));
    QStringList counts;
    for (auto match = count.globalMatch(text.mid(begin, end - begin)); match.hasNext();)
        counts << match.next().captured(0);
    return counts;
}

// `script` with `statement` in the place of the statement it runs (the last
// text in double quotes).
QString withStatement(QString script, const QString &statement)
{
    const qsizetype end = script.lastIndexOf(u'"');
    const qsizetype begin = script.lastIndexOf(u'"', end - 1);
    return begin < 0 ? QString() : script.replace(begin + 1, end - begin - 1, statement);
}

QList<Example> readmeExamples()
{
    const QStringList blocks = readmeBlocks();
    QList<Example> examples;
    for (qsizetype i = 0; i + 1 < blocks.size(); ++i) {
        if (blocks[i].contains(QLatin1String("sqlcipher")))
            examples.append({blocks[i], blocks[i + 1]});
    }
    return examples;
}

struct ShellRun {
    int exitCode = -1;
    QString output;  // standard output and error
};

// `script` run by bash with the program folder in CCSERVER_HOME, as the README
// runs it on the demo folder: no other value is handed to it.
ShellRun runShell(const QString &script, const QString &programFolder)
{
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CCSERVER_HOME"), programFolder);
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

// A program folder made as the README makes the demo's, and the server on it.
class DemoFolder : public RunningServer {
protected:
    // The folder's settings file as scripts/demo-settings.sh writes it for a new
    // program folder, with the test's own ports added.
    void makeDemoSettings()
    {
        QProcess script;
        script.start(QStringLiteral("bash"), {sourceFile(QStringLiteral("scripts/demo-settings.sh")), folder()});
        ASSERT_TRUE(script.waitForFinished(10000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().constData();
        QFile settings(settingsFile());
        ASSERT_TRUE(settings.open(QIODevice::Append));
        settings.write(ports.settingsGroup());
    }

    // Starts the server on the folder's settings file as it stands.
    void startAsItStands()
    {
        server = std::make_unique<StartedProgram>(folder(), StartedProgram::Mode::Unattended, launcher);
        server->process.waitForStarted(5000);
    }

    // The demo folder after the server's first start.
    void makeDemoFolder()
    {
        ASSERT_NO_FATAL_FAILURE(makeDemoSettings());
        startAsItStands();
        ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
        ASSERT_TRUE(stop()) << qPrintable(server->errors);
    }

    QString settingsFile() const { return QDir(folder()).filePath(QStringLiteral("ccserver.ini")); }

    QString settingsText() const
    {
        QFile settings(settingsFile());
        settings.open(QIODevice::ReadOnly);
        return QString::fromUtf8(settings.readAll());
    }

    // The value of a `key=value` line of the settings file, as the README reads it.
    QString settingsLine(const QString &key) const
    {
        const QRegularExpression line(QStringLiteral("^") + key + QStringLiteral("=(.*)$"),
                                      QRegularExpression::MultilineOption);
        return line.match(settingsText()).captured(1);
    }

    // Only while no server runs: replaces one line of the settings file.
    void replaceSettingsLine(const QString &from, const QString &to)
    {
        ASSERT_FALSE(server && server->running());
        QString text = settingsText();
        ASSERT_TRUE(text.contains(from)) << qPrintable(text);
        text.replace(from, to);
        QFile settings(settingsFile());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(text.toUtf8());
    }

    // Only while no server runs: the company's outlet-position table, with
    // `rows` outlet types, made in the current database as the counter update
    // makes it; its name.
    QString makeCompanyOutletPositions(int rows)
    {
        if (server && server->running()) {
            ADD_FAILURE() << "the current database is written while the server runs";
            return {};
        }
        QString table;
        using namespace cc::engine;
        {
            const QString password = QStringLiteral("demo") + settingsLine(QStringLiteral("CurrentMidPart"))
                                     + QStringLiteral("demo");
            const auto db = Engine::instance().defaultWorkspace()->openDatabase(
                QDir(folder()).filePath(QStringLiteral("SvrCC/SvrSumCC.ZCC")), false, false,
                QStringLiteral(";pwd=") + password);
            table = cc::schema::CreateOutletPositionTable(*db, cc::schema::OutletLevel::LevelExecutive,
                                                          QStringLiteral("ZCC"));
            for (int i = 1; i <= rows; ++i)
                db->execute(QStringLiteral("INSERT INTO [%1] (KeyCode, TotalOpenOutlets) VALUES (?, ?)").arg(table),
                            {QStringLiteral("T%1").arg(i), i});
            GroupCommit::commitNow();
            db->close();
        }
        Engine::instance().closeAll();
        return table;
    }

    // A start that stops at the box and ends the program with exit code 1.
    void expectStartEndsWith(const QString &box)
    {
        startAsItStands();
        EXPECT_TRUE(server->finishes()) << qPrintable(server->errors);
        EXPECT_TRUE(server->errors.contains(box)) << qPrintable(server->errors);
        EXPECT_EQ(server->process.exitCode(), 1) << qPrintable(server->errors);
        EXPECT_TRUE(noneListens(servicePorts()));
    }
};

// The README's examples need the shell programs they run.
class AnotherProgram : public DemoFolder {
protected:
    void SetUp() override
    {
        for (const char *program : {"sqlcipher", "python3"}) {
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
                GTEST_SKIP() << program << " is not installed: the README's examples run it";
        }
    }
};

// A three-character piece that differs from `piece`.
QString anotherPiece(const QString &piece)
{
    return piece == QLatin1String("QQQ") ? QStringLiteral("WWW") : QStringLiteral("QQQ");
}

} // namespace

TEST_F(AnotherProgram, TheReadmeExamplesReadTheFilesOfAFreshDemoFolderAndPrintWhatItShows)
{
    const QList<Example> examples = readmeExamples();
    ASSERT_EQ(examples.size(), 2) << "the current database's example and the local family's, in "
                                  << qPrintable(kSection);
    ASSERT_NO_FATAL_FAILURE(makeDemoFolder());

    for (const Example &example : examples) {
        const ShellRun read = runShell(example.script, folder());
        EXPECT_EQ(read.exitCode, 0) << qPrintable(example.script) << "\n" << qPrintable(read.output);
        EXPECT_EQ(read.output.trimmed(), example.printed) << qPrintable(example.script);
    }

    // The same comparison without a collation of its own needs the column's.
    QString plain = examples.first().script;
    plain.replace(QStringLiteral("rtrim(CompanyName) = 'zuk installation' COLLATE NOCASE"),
                  QStringLiteral("CompanyName = 'ZUK Installation'"));
    ASSERT_NE(plain, examples.first().script) << "the example's comparison changed";
    const ShellRun refused = runShell(plain, folder());
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.output.contains(QLatin1String("no such collation sequence: JET"))) << qPrintable(refused.output);

    // Every count of the section is one the examples ran above on the fresh
    // demo folder, word for word.
    const QStringList counts = readmeCounts();
    ASSERT_FALSE(counts.isEmpty()) << "no statement that counts rows in " << qPrintable(kSection);
    for (const QString &count : counts) {
        const bool run = std::any_of(examples.begin(), examples.end(),
                                     [&](const Example &example) { return example.script.contains(count); });
        EXPECT_TRUE(run) << "the README counts rows with a statement its examples do not run: " << qPrintable(count);
    }

    // The same count, in the first example's place on the current database,
    // counts the rows of an outlet-position table, whose one index is over a
    // text column; count(*) there fails.
    const QString table = makeCompanyOutletPositions(3);
    ASSERT_FALSE(table.isEmpty());
    QString count = counts.first();
    count.replace(QRegularExpression(QStringLiteral("FROM \\w+")), QStringLiteral("FROM ") + table);
    const QString counting = withStatement(examples.first().script, count);
    const ShellRun counted = runShell(counting, folder());
    EXPECT_EQ(counted.exitCode, 0) << qPrintable(counting) << "\n" << qPrintable(counted.output);
    EXPECT_EQ(counted.output.trimmed().split(u'\n').last(), QStringLiteral("3")) << qPrintable(counted.output);
    QString countingAll = counting;
    countingAll.replace(QRegularExpression(QStringLiteral("count\\([^)]*\\)")), QStringLiteral("count(*)"));
    const ShellRun countedAll = runShell(countingAll, folder());
    EXPECT_NE(countedAll.exitCode, 0) << qPrintable(countedAll.output);
    EXPECT_TRUE(countedAll.output.contains(QLatin1String("no such collation sequence: JET")))
        << qPrintable(countedAll.output);
}

TEST_F(DemoFolder, HasDataGuardPiecesOfItsOwnAndTheReadmePrintsNoBuiltInOne)
{
    ASSERT_NO_FATAL_FAILURE(makeDemoSettings());
    QTemporaryDir empty;
    cc::settings::Settings::open(empty.path());
    const cc::dataguard::PasswordPieces builtIn = cc::dataguard::buildPasswordPieces();
    const QString readme = readmeText();
    for (const QString &piece : {builtIn.CurrentMidPart, builtIn.PreviousMidPart, builtIn.LocalFilePassword,
                                 builtIn.OldFormatLocalPassword})
        EXPECT_FALSE(readme.contains(piece)) << "the README prints a built-in piece";
    EXPECT_EQ(settingsLine(QStringLiteral("CurrentMidPart")).size(), 3);
    EXPECT_NE(settingsLine(QStringLiteral("CurrentMidPart")), builtIn.CurrentMidPart);
    EXPECT_EQ(settingsLine(QStringLiteral("LocalFilePassword")).size(), 9);
    EXPECT_NE(settingsLine(QStringLiteral("LocalFilePassword")), builtIn.LocalFilePassword);
}

TEST_F(AnotherProgram, APieceChangedAfterTheFirstStartOpensNothingButAnOldMiddlePieceNamedIsReKeyed)
{
    const QList<Example> examples = readmeExamples();
    ASSERT_FALSE(examples.isEmpty());
    ASSERT_NO_FATAL_FAILURE(makeDemoFolder());
    const QString middle = settingsLine(QStringLiteral("CurrentMidPart"));
    const QString local = settingsLine(QStringLiteral("LocalFilePassword"));
    ASSERT_FALSE(middle.isEmpty());
    ASSERT_FALSE(local.isEmpty());

    // A new middle piece does not open MainZOTA: the log-in is refused.
    const QString newMiddle = anotherPiece(middle);
    ASSERT_NO_FATAL_FAILURE(replaceSettingsLine(QStringLiteral("CurrentMidPart=") + middle,
                                                QStringLiteral("CurrentMidPart=") + newMiddle));
    expectStartEndsWith(QStringLiteral("You have entered a WRONG Password !"));

    // Named as the previous piece, the old one lets the server re-key the main
    // family: it starts, and the README's example opens the current database
    // with the new piece.
    ASSERT_NO_FATAL_FAILURE(replaceSettingsLine(QStringLiteral("CurrentMidPart=") + newMiddle,
                                                QStringLiteral("CurrentMidPart=") + newMiddle
                                                    + QStringLiteral("\nPreviousMidPart=") + middle));
    startAsItStands();
    ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
    ASSERT_TRUE(stop()) << qPrintable(server->errors);
    const ShellRun read = runShell(examples.first().script, folder());
    EXPECT_EQ(read.exitCode, 0) << qPrintable(read.output);
    EXPECT_EQ(read.output.trimmed(), examples.first().printed);

    // A new local password opens no MainlocalZOTA, and nothing re-keys it.
    ASSERT_NO_FATAL_FAILURE(replaceSettingsLine(QStringLiteral("LocalFilePassword=") + local,
                                                QStringLiteral("LocalFilePassword=") + local.left(8)
                                                    + QChar(local.endsWith(u'Q') ? u'W' : u'Q')));
    expectStartEndsWith(QStringLiteral("Not a valid password."));
}

} // namespace another_program_reads_a_file_test
