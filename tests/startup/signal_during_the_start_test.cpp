// SIGTERM at any moment of the unattended first start of a new program folder:
// the program ends with exit code 0 and its closing line last, and no step of
// the start begins once the signal has come: neither its line nor its rows
// appear. The start stands still before a step of the test's choice until the
// signal comes ([Test] HoldStartBefore, which also writes each step's name as
// it comes), as a long step keeps the thread from the event loop; a signal that
// comes before the program's first moment waits, blocked, until then.
// It also stands still at moments within the steps of the first set-up (a file
// made, a table made, the log-in's password window, the set-up rows, the master
// calendar service), after which the step goes on into what the end refuses
// it: the work the end refused is no failure. The start tells nothing of it (no
// box, no password asked again, no line that blames the settings) and ends
// with one line that says the signal ended it. The next start in the folder
// then does the rest, as that line says: it completes, its services listen
// and the recount has left its row.
#include "RunningServer.h"

#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <ostream>
#include <string>

namespace signal_during_the_start_test {

using namespace cc::startup::test;

namespace {

const QByteArray kDemo = "[Unattended]\nMakeCalendar=1\n";
const QString kStepLine = QStringLiteral("ccserver: start step ");
const QString kClosingLine = QStringLiteral("ccserver: ended after ");
const QString kCutShortLine = QStringLiteral("ccserver: SIGTERM ended the start before it was done");

// What a start that the end cut must not write: the failures the refusals of
// the end turned into before (a file never made reported missing, its open
// taken for a wrong password, the log-in then given up), any stop box, and a
// password window asked again once the end had begun.
const char *const kFalseFailures[] = {
    "Could not find file", "WRONG Password", "was not passed with the [Unattended] settings",
    "icon: critical",      "the start failed",
};

// A step of the start (or a moment within one), in the order the start takes
// them: the password windows the start has asked before it (the log-in's one,
// answered from the settings; never one again once the signal has come), and
// whether the open-outlet recount (which leaves its row in
// VerifiedOpenOutletCounters) has run before it.
struct Stage {
    const char *step;
    int passwordWindows;
    bool recounted;
};

// The steps where the start waits on nothing (its conversions, its upgrades,
// the recount, the pending-order rebuild) and those between its waits (the
// log-in, the master calendar service, the info-center link and its checks,
// the listeners); and the moments within the steps of the first set-up, where
// the signal cuts a step as it runs (the password window's comes before it is
// asked, and the window then asks the one password of the settings).
constexpr Stage kStages[] = {
    {"ConvertLocalDatabasesIfOld", 0, false},
    {"CreateDatabaseIfMissing MainlocalZOTA.ZCC", 0, false},
    {"CreateComputerSetupTable", 0, false},
    {"ReadLocalComputerSetup", 0, false},
    {"LogIn", 0, false},
    {"PasswordForm", 1, false},
    {"CreateDatabaseIfMissing MainZOTA.ZCC", 1, false},
    {"GetCalenderParameter", 1, false},
    {"ServerMASTER", 1, false},
    {"CreateDatabaseIfMissing SvrSumCC.ZCC", 1, false},
    {"UpgradeDatabaseStructures", 1, false},
    {"IndexPendingOrderDates", 1, false},
    {"CheckDatabaseStructures", 1, false},
    {"EnsureTaxInvoiceParameter", 1, false},
    {"RemoveGeneralRowsFromMultiCredit", 1, false},
    {"RecountOutletPositions", 1, false},
    {"ClearNullHoldColumns", 1, true},
    {"RebuildPendingOrder", 1, true},
    {"StartMasterCalendarService", 1, true},
    {"ReadClosingStatus", 1, true},
    {"ConnectToInfoCenter", 1, true},
    {"InfoCenterChecks", 1, true},
    {"ListenForClients", 1, true},
};

// The rows of VerifiedOpenOutletCounters in the folder's current database; -1
// without the file or the table. Only once the server has ended.
int verifiedCounterRows(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("SvrCC/SvrSumCC.ZCC"));
    if (!QFileInfo::exists(path))
        return -1;
    cc::settings::Settings::open(folder);
    const cc::dataguard::PasswordPieces &pieces = cc::dataguard::buildPasswordPieces();
    int rows = -1;
    {
        auto db = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            path, false, true, QStringLiteral(";pwd=demo") + pieces.CurrentMidPart + QStringLiteral("demo"));
        const QString table = cc::schema::tableName(cc::schema::verifiedOpenOutletCountersLayout(), u"ZCC"_qs);
        if (db->tableExists(table)) {
            const auto read = db->openRecordset(table, cc::engine::RecordsetType::Snapshot);
            rows = read->recordCount();
            read->close();
        }
        db->close();
    }
    cc::engine::Engine::instance().closeAll();
    return rows;
}

// The lines the program wrote after the first that begins with `line`.
QStringList linesAfter(const QString &errors, const QString &line)
{
    const QStringList lines = errors.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(line))
            return lines.mid(i + 1);
    return {};
}

::testing::AssertionResult endedWithCodeZeroAndItsClosingLineLast(StartedProgram &program)
{
    if (!program.finishes())
        return ::testing::AssertionFailure() << "still running";
    if (program.process.exitStatus() != QProcess::NormalExit || program.process.exitCode() != 0)
        return ::testing::AssertionFailure() << "ended by a signal or with code " << program.process.exitCode();
    const QStringList lines = program.errors.split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty() || !lines.last().startsWith(kClosingLine))
        return ::testing::AssertionFailure() << "not the closing line last";
    return ::testing::AssertionSuccess();
}

// None of the false failures in what the program wrote.
void expectNoFalseFailure(const QString &errors)
{
    for (const char *falseFailure : kFalseFailures)
        EXPECT_FALSE(errors.contains(QLatin1String(falseFailure), Qt::CaseInsensitive))
            << "told: " << falseFailure << "\n"
            << qPrintable(errors);
}

// The next start in the folder, without the hold, does the rest of what the
// cut one left: it completes (its line that the services listen comes once
// the start is done), every service takes connections, it tells no failure
// and no cut start, and SIGTERM then ends it as any server ends. Returns the
// rows of VerifiedOpenOutletCounters it leaves; -1 when it did not complete.
int nextStartCompletes(const QString &folder, const TestPorts &ports)
{
    writeSettingsFile(folder, unattendedSettings(u"CCTEST"_qs, u"demo"_qs, true, ports) + kDemo);
    QString errors;
    {
        StartedProgram program(folder);
        const bool done = program.waitForError(QStringLiteral("ccserver: the services listen on ports"));
        EXPECT_TRUE(done) << "the next start did not complete:\n" << qPrintable(program.errors);
        if (!done)
            return -1;
        EXPECT_TRUE(listensWhileItWorks(program, {ports.userId, ports.transaction, ports.clientModule}))
            << qPrintable(program.errors);
        program.process.terminate();
        EXPECT_TRUE(endedWithCodeZeroAndItsClosingLineLast(program)) << qPrintable(program.errors);
        errors = program.errors;
    }
    EXPECT_FALSE(errors.contains(kCutShortLine)) << qPrintable(errors);
    expectNoFalseFailure(errors);
    return verifiedCounterRows(folder);
}

void PrintTo(const Stage &stage, std::ostream *out)
{
    *out << stage.step;
}

class SignalDuringTheStart : public ::testing::Test {
protected:
    TestPorts ports = TestPorts::pick();
};

// The signal before each step (or moment) of kStages, a case each.
class SignalBeforeAStep : public SignalDuringTheStart, public ::testing::WithParamInterface<Stage> { };

} // namespace

TEST_P(SignalBeforeAStep, NoStepBeginsOnceTheSignalHasComeAndTheStartEndsQuietlyWithCodeZero)
{
    const Stage &stage = GetParam();
    const QString step = QLatin1String(stage.step);
    QTemporaryDir home;
    writeSettingsFile(home.path(),
                      unattendedSettings(u"CCTEST"_qs, u"demo"_qs, true, ports) + kDemo
                          + "[Test]\nHoldStartBefore=" + stage.step + "\n");
    QString errors;
    {
        StartedProgram program(home.path());
        ASSERT_TRUE(program.waitForError(QStringLiteral("ccserver: the start holds before ") + step))
            << qPrintable(program.errors);
        program.signal(SIGTERM);
        EXPECT_TRUE(endedWithCodeZeroAndItsClosingLineLast(program)) << qPrintable(program.errors);
        errors = program.errors;
    }
    // The lines of later steps: their names, the recount's count, the listeners'.
    QStringList later;
    for (const QString &line : linesAfter(errors, QStringLiteral("ccserver: the start holds before ")))
        if (line.startsWith(kStepLine) || line.contains(u"rows counted") || line.contains(u"the services listen"))
            later << line;
    EXPECT_TRUE(later.isEmpty()) << "begun after the signal:\n" << qPrintable(later.join(u'\n'));
    expectNoFalseFailure(errors);
    EXPECT_EQ(errors.count(u"---- password window"_qs), stage.passwordWindows) << qPrintable(errors);
    EXPECT_EQ(errors.count(kCutShortLine), 1) << qPrintable(errors);
    const int rows = verifiedCounterRows(home.path());
    if (stage.recounted)
        EXPECT_EQ(rows, 1) << "the recount before the signal keeps its row";
    else
        EXPECT_LE(rows, 0) << "the recount ran after the signal";

    // What the start left undone, the next one does.
    EXPECT_EQ(nextStartCompletes(home.path(), ports), 1) << "the next start left the recount undone";
}

INSTANTIATE_TEST_SUITE_P(Steps, SignalBeforeAStep, ::testing::ValuesIn(kStages),
                         [](const ::testing::TestParamInfo<Stage> &info) {
                             std::string name = info.param.step;
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A signal that comes before the program has begun (blocked by the process
// that starts it, as a supervisor may leave it) is taken at the program's
// first moment: it begins nothing, and ends with code 0 and its closing line.
TEST_F(SignalDuringTheStart, ASignalPendingWhenTheProgramBeginsEndsItBeforeItBeginsAnything)
{
    QTemporaryDir home;
    writeSettingsFile(home.path(), unattendedSettings(u"CCTEST"_qs, u"demo"_qs, true, ports) + kDemo);
    const auto blockTermination = [] {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGTERM);
        sigprocmask(SIG_BLOCK, &blocked, nullptr);
    };
    StartedProgram program(home.path(), StartedProgram::Mode::Unattended, {}, {}, blockTermination);
    ASSERT_TRUE(program.process.waitForStarted(5000));
    program.signal(SIGTERM);
    EXPECT_TRUE(endedWithCodeZeroAndItsClosingLineLast(program)) << qPrintable(program.errors);
    EXPECT_FALSE(program.errors.contains(QLatin1String(kMainWindowOpen))) << qPrintable(program.errors);
    QStringList files;
    for (QDirIterator it(home.path(), {QStringLiteral("*.ZCC")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        files << it.next();
    EXPECT_TRUE(files.isEmpty()) << qPrintable(files.join(u' '));
    EXPECT_EQ(nextStartCompletes(home.path(), ports), 1) << "the next start left the recount undone";
}

} // namespace signal_during_the_start_test
