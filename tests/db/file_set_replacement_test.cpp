// A set of file replacements (a restore's): a kill at any point of it, of its
// put-back after a failed move-in included, leaves the destinations all as
// they were or all replaced once the next start has run, and the start's line
// says which; each folder the set touches reaches the disk before the
// journal's next state, and a flush or a removal of the journal that fails
// counts; the journal names its files from the program folder, so that a
// folder moved keeps its set; what a kill left of a journal's write is
// removed.
#include "MaintenanceTestSupport.h"

#include "db/FileCreation.h"
#include "db/FileSetReplacement.h"
#include "db/MaintenanceRecovery.h"

#include "platform/os/FileSteps.h"
#include "support/ProgramEndForACase.h"
#include "platform/settings/Settings.h"
#include "support/ThisTestInAChild.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace cc::db::test {
namespace file_set_replacement_test {

namespace {

// The run of the kill test in a child of the test program: the restore over
// the parent's folder, killed at the point of this number (a file event or a
// file step, counted as each comes), with a failing move-in or without.
constexpr auto kKillAtVariable = "CC_FILE_SET_KILLED_AT";
constexpr auto kFolderVariable = "CC_FILE_SET_FOLDER";
constexpr auto kPutBackVariable = "CC_FILE_SET_PUT_BACK";
// The child's exit code when the restore ended before the point.
constexpr int kEndedFirst = 3;

// A, C in the program folder and B in the data folder hold "old"; D is not
// there before the restore. Their sources hold "new".
constexpr const char *kDestinations[] = {"A.ZCC", "B.ZCC", "D.ZCC", "C.ZCC"};

class FileSetReplacementTest : public DbFilesTest {
public:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        MakeDataFolder();
    }
    void TearDown() override
    {
        setFileStepFault({});
        cc::os::setFileEventWatch({});
        cc::os::setFileEventFault({});
        DbFilesTest::TearDown();
    }

    static QString destination(const char *name)
    {
        const QString file = QLatin1String(name);
        return file == QStringLiteral("B.ZCC") ? QDir(dataFolderPath()).filePath(file)
                                              : cc::settings::Settings::inProgramFolder(file);
    }
    static QString source(const char *name)
    {
        return QDir(cc::settings::Settings::programFolder()).filePath(QStringLiteral("from/") + QLatin1String(name));
    }
    static QList<FileReplacement> replacements()
    {
        QList<FileReplacement> all;
        for (const char *name : kDestinations)
            all.append({source(name), destination(name)});
        return all;
    }
    // The destinations and the sources as before a restore.
    static void arrange()
    {
        QDir().mkpath(QFileInfo(source("A.ZCC")).path());
        for (const char *name : kDestinations) {
            writeText(source(name), "new");
            QFile::remove(destination(name));
            if (QByteArray(name) != "D.ZCC")
                writeText(destination(name), "old");
        }
    }
    // "old" when every destination is as before the restore, "new" when every
    // one holds its source, else each destination's bytes.
    static QString destinationsHold()
    {
        QStringList held;
        for (const char *name : kDestinations)
            held << (QFileInfo::exists(destination(name)) ? QString::fromUtf8(fileBytes(destination(name)))
                                                          : QStringLiteral("-"));
        if (held == QStringList{"old", "old", "-", "old"})
            return QStringLiteral("old");
        if (held == QStringList{"new", "new", "new", "new"})
            return QStringLiteral("new");
        return held.join(QLatin1Char(' '));
    }
    // Working files of a set left in either folder.
    static QStringList leftOvers()
    {
        QStringList found;
        for (const QString &folder : {cc::settings::Settings::programFolder(), dataFolderPath()}) {
            for (const QString &name : filesIn(folder)) {
                if (name.contains(QLatin1Char('$')) || name.endsWith(QLatin1String("-journal")))
                    found << name;
            }
        }
        return found;
    }
};

// The restore in the child, killed by _Exit at the point of `at`, after a line
// that names it; kEndedFirst when the restore ended before.
[[noreturn]] void runTheRestoreUntilItsKill(int at, bool putBack)
{
    cc::settings::Settings::open(qEnvironmentVariable(kFolderVariable));
    cc::test::KillAtPoint point(at);
    cc::os::setFileEventWatch([&](cc::os::FileEvent event, const QString &path, const QString &) {
        point(QStringLiteral("file event %1 %2").arg(int(event)).arg(QFileInfo(path).fileName()));
    });
    setFileStepFault([&](FileStep step, const QString &path) {
        point(QStringLiteral("file step %1 %2").arg(int(step)).arg(QFileInfo(path).fileName()));
        return putBack && step == FileStep::MoveIn && QFileInfo(path).fileName() == QStringLiteral("C.ZCC.new$");
    });
    const ReplacementOutcome outcome = replaceFilesAllOrNone(FileSetReplacementTest::replacements());
    std::printf("the restore ended: %d\n", int(outcome));
    std::fflush(stdout);
    std::_Exit(kEndedFirst);
}

// One event of the set as the platform layer saw it.
struct Seen {
    cc::os::FileEvent event;
    QString path;
    QString to;
};

// The folders whose entries (or files) the event changed or stored.
QStringList foldersTouchedBy(const Seen &seen)
{
    switch (seen.event) {
    case cc::os::FileEvent::Rename: return {QFileInfo(seen.path).absolutePath(), QFileInfo(seen.to).absolutePath()};
    case cc::os::FileEvent::Remove:
    case cc::os::FileEvent::StoreFile: return {QFileInfo(seen.path).absolutePath()};
    case cc::os::FileEvent::WriteWhole:
    case cc::os::FileEvent::StoreFolder: return {};
    }
    return {};
}

bool isJournalState(const Seen &seen)
{
    return seen.path == replacementJournalPath()
        && (seen.event == cc::os::FileEvent::WriteWhole || seen.event == cc::os::FileEvent::Remove);
}

// Each folder that a step changed since the journal's last state is stored
// after that step and before the journal's next state: the failures, one per
// line.
QStringList foldersNotStoredBeforeTheJournal(const std::vector<Seen> &seen)
{
    QStringList failures;
    QStringList unstored; // folders changed since the journal's last state and not stored since
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (isJournalState(seen[i])) {
            for (const QString &folder : unstored)
                failures << QStringLiteral("event %1 (the journal's next state): %2 not stored").arg(i).arg(folder);
            unstored.clear();
            continue;
        }
        if (seen[i].event == cc::os::FileEvent::StoreFolder) {
            unstored.removeAll(QDir::cleanPath(QFileInfo(seen[i].path).absoluteFilePath()));
            continue;
        }
        for (const QString &folder : foldersTouchedBy(seen[i])) {
            if (!unstored.contains(QDir::cleanPath(folder)))
                unstored << QDir::cleanPath(folder);
        }
    }
    return failures;
}

} // namespace

// A kill (or a power cut) at any point of a restore, in a child of the test
// program: each file event and file step in turn, with the last destination's
// move-in failing (the set is put back) and without. The next start leaves
// every destination as it was or every one replaced, never a mix, says which
// in one line when it found the set's journal, and leaves nothing behind.
TEST_F(FileSetReplacementTest, AKillAtAnyPointLeavesTheDestinationsAllOldOrAllNew)
{
    if (qEnvironmentVariableIsSet(kKillAtVariable))
        runTheRestoreUntilItsKill(qEnvironmentVariableIntValue(kKillAtVariable),
                                  qEnvironmentVariableIntValue(kPutBackVariable) != 0);

    for (const bool putBack : {true, false}) {
        SCOPED_TRACE(putBack ? "the last move-in fails" : "every file moves in");
        int kills = 0;
        bool ended[2] = {false, false}; // seen all old, all new
        for (int at = 1; at < 200; ++at) {
            SCOPED_TRACE(at);
            arrange();
            QProcessEnvironment variables;
            variables.insert(QLatin1String(kKillAtVariable), QString::number(at));
            variables.insert(QLatin1String(kFolderVariable), cc::settings::Settings::programFolder());
            variables.insert(QLatin1String(kPutBackVariable), putBack ? QStringLiteral("1") : QStringLiteral("0"));
            const cc::test::ChildRun child = cc::test::runThisTestInAChild(variables, 60000);
            ASSERT_TRUE(child.finished);
            if (child.exitCode == kEndedFirst) {
                // Run whole: the put-back leaves everything as it was, else all is new.
                EXPECT_EQ(destinationsHold(), putBack ? QStringLiteral("old") : QStringLiteral("new"));
                EXPECT_EQ(leftOvers(), QStringList{});
                break;
            }
            ASSERT_EQ(child.exitCode, 0) << qPrintable(child.output);
            SCOPED_TRACE(qPrintable(cc::test::KillAtPoint::killedAt(child.output)));
            ++kills;
            const bool journalLeft = QFileInfo::exists(replacementJournalPath());

            ::testing::internal::CaptureStderr();
            EXPECT_FALSE(recoverMaintenanceLeftovers().setUnfinished);
            const QString line = QString::fromStdString(::testing::internal::GetCapturedStderr());
            const QString held = destinationsHold();
            ASSERT_TRUE(held == QStringLiteral("old") || held == QStringLiteral("new")) << qPrintable(held);
            ended[held == QStringLiteral("new")] = true;
            EXPECT_EQ(line.count(QStringLiteral("a restore of a back-up")), journalLeft ? 1 : 0) << qPrintable(line);
            // A set whose journal alone was left had replaced every file: it is
            // not called cut short.
            if (journalLeft) {
                EXPECT_TRUE(held == QStringLiteral("new")
                                ? line.contains(QStringLiteral("and is now complete: A.ZCC"))
                                      || line.contains(QStringLiteral("that had replaced every file (A.ZCC"))
                                : line.contains(QStringLiteral("and was undone: A.ZCC")))
                    << qPrintable(line);
            }
            EXPECT_EQ(leftOvers(), QStringList{});
        }
        EXPECT_GE(kills, 20);
        EXPECT_TRUE(ended[0] && ended[1]);
    }
}

// The set's steps as the platform layer sees them, for a restore that
// replaces its files, one put back after a failed move-in, and one abandoned
// before its commit: every folder a step changed is stored on the disk before
// the journal's next state (its writes and its removal), and the journal's
// states come in their order.
TEST_F(FileSetReplacementTest, EachFolderReachesTheDiskBeforeTheJournalsNextState)
{
    const struct {
        const char *name;
        FileStepFault fault;
        ReplacementOutcome outcome;
        int journalStates; // preparing, swapping, undoing, removed
    } cases[] = {
        {"replaced", {}, ReplacementOutcome::Replaced, 3},
        {"put back",
         [](FileStep step, const QString &path) { return step == FileStep::MoveIn && path.endsWith("C.ZCC.new$"); },
         ReplacementOutcome::Unchanged, 4},
        {"abandoned", [](FileStep step, const QString &) { return step == FileStep::CopyFile; },
         ReplacementOutcome::Unchanged, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        arrange();
        std::vector<Seen> seen;
        cc::os::setFileEventWatch([&seen](cc::os::FileEvent event, const QString &path, const QString &to) {
            seen.push_back({event, path, to});
        });
        setFileStepFault(c.fault);
        EXPECT_EQ(replaceFilesAllOrNone(replacements()), c.outcome);
        setFileStepFault({});
        cc::os::setFileEventWatch({});

        EXPECT_EQ(foldersNotStoredBeforeTheJournal(seen).join(QLatin1Char('\n')), QString());
        int states = 0;
        for (const Seen &one : seen)
            states += isJournalState(one) ? 1 : 0;
        EXPECT_EQ(states, c.journalStates);
        // Both folders were changed and stored (the abandoned set staged
        // nothing in the data folder).
        QStringList storedFolders;
        for (const Seen &one : seen) {
            if (one.event == cc::os::FileEvent::StoreFolder)
                storedFolders << QDir::cleanPath(one.path);
        }
        EXPECT_TRUE(storedFolders.contains(QDir::cleanPath(cc::settings::Settings::programFolder())));
        if (c.outcome == ReplacementOutcome::Replaced || c.journalStates == 4) {
            EXPECT_TRUE(storedFolders.contains(QDir::cleanPath(dataFolderPath())));
        }
        EXPECT_EQ(destinationsHold(),
                  c.outcome == ReplacementOutcome::Replaced ? QStringLiteral("new") : QStringLiteral("old"));
        EXPECT_EQ(leftOvers(), QStringList{});
    }
}

// A set still swapping belongs to the next start, which completes it: a new
// set refuses to begin beside it and touches none of its files; a set left
// being prepared or undone is cleared first, and the new one goes on.
TEST_F(FileSetReplacementTest, ANewSetBeginsOnlyOnceAnEarlierOneNeedsNoCompleting)
{
    arrange();
    const QString a = destination("A.ZCC");
    const QByteArray destinations = a.toUtf8() + '\n';
    for (const QByteArray stage : {"preparing", "undoing", "swapping"}) {
        SCOPED_TRACE(stage.constData());
        writeText(stagedPath(a), "earlier");
        writeText(replacementJournalPath(), "#restore " + stage + '\n' + destinations);
        QString error;
        const ReplacementOutcome outcome = replaceFilesAllOrNone(replacements(), &error);
        if (stage == "swapping") {
            EXPECT_EQ(outcome, ReplacementOutcome::Unchanged);
            EXPECT_TRUE(error.contains(QStringLiteral("still to be completed by the next start"))) << qPrintable(error);
            EXPECT_EQ(fileBytes(stagedPath(a)), QByteArray("earlier"));
            EXPECT_EQ(destinationsHold(), QStringLiteral("old"));
            // The next start completes it.
            EXPECT_FALSE(recoverMaintenanceLeftovers().setUnfinished);
            EXPECT_EQ(fileBytes(a), QByteArray("earlier"));
        } else {
            EXPECT_EQ(outcome, ReplacementOutcome::Replaced) << qPrintable(error);
            EXPECT_EQ(destinationsHold(), QStringLiteral("new"));
        }
        EXPECT_EQ(leftOvers(), QStringList{});
        arrange();
    }
}

// Killed between two move-ins (here: the third destination's move-in throws
// past the set, as a kill leaves it), then the program folder moved
// elsewhere, as a restore of the whole folder to another disk or a volume
// mounted at another place: the next start finds the set by names relative to
// the program folder and completes it. A journal an earlier version wrote by
// absolute paths, whose files are no longer there, ends the start instead,
// with every staged and aside file kept for when the folder is back.
TEST_F(FileSetReplacementTest, AMovedProgramFolderKeepsItsSet)
{
    const QString before = cc::settings::Settings::programFolder();
    const QString moved = before + QStringLiteral("-moved");
    const auto killBeforeTheThirdMoveIn = [] {
        setFileStepFault([](FileStep step, const QString &path) {
            if (step == FileStep::MoveIn && path.endsWith(QStringLiteral("D.ZCC.new$")))
                throw std::runtime_error("killed");
            return false;
        });
    };
    const auto moveTheFolder = [&](const QString &from, const QString &to) {
        ASSERT_TRUE(QDir().rename(from, to));
        cc::settings::Settings::open(to);
    };

    for (const bool earlierVersion : {false, true}) {
        SCOPED_TRACE(earlierVersion ? "a journal by absolute paths" : "the journal of this version");
        arrange();
        killBeforeTheThirdMoveIn();
        EXPECT_THROW(replaceFilesAllOrNone(replacements()), std::runtime_error);
        setFileStepFault({});
        QByteArray journal = fileBytes(replacementJournalPath());
        EXPECT_TRUE(journal.startsWith("#restore swapping\n")) << journal.constData();
        EXPECT_FALSE(journal.contains(before.toUtf8())) << journal.constData();
        if (earlierVersion) {
            // The same set as an earlier version wrote it.
            QByteArray absolute;
            for (const char *name : kDestinations)
                absolute += destination(name).toUtf8() + '\n';
            writeText(replacementJournalPath(), "#restore swapping\n" + absolute);
        }

        ASSERT_NO_FATAL_FAILURE(moveTheFolder(before, moved));
        ::testing::internal::CaptureStderr();
        const MaintenanceRecovery recovery = recoverMaintenanceLeftovers();
        const QString line = QString::fromStdString(::testing::internal::GetCapturedStderr());
        if (!earlierVersion) {
            EXPECT_FALSE(recovery.setUnfinished);
            EXPECT_EQ(destinationsHold(), QStringLiteral("new"));
            EXPECT_EQ(leftOvers(), QStringList{});
            EXPECT_TRUE(line.contains(QStringLiteral("and is now complete: A.ZCC, B.ZCC, D.ZCC, C.ZCC"))) << qPrintable(line);
        } else {
            EXPECT_TRUE(recovery.setUnfinished);
            EXPECT_TRUE(line.contains(QStringLiteral("its files cannot be found where its journal"))) << qPrintable(line);
            EXPECT_TRUE(line.contains(QStringLiteral("No database file is opened"))) << qPrintable(line);
            // Nothing of the set was touched: A and B swapped in, D's new file
            // staged, C's too, the journal kept.
            EXPECT_EQ(leftOvers(), (QStringList{QStringLiteral("$replace$.lst"), QStringLiteral("A.ZCC.old$"),
                                                QStringLiteral("C.ZCC.new$"), QStringLiteral("D.ZCC.new$"),
                                                QStringLiteral("B.ZCC.old$")}));
        }
        ASSERT_NO_FATAL_FAILURE(moveTheFolder(moved, before));
        if (earlierVersion) {
            // Back where its journal says, the set is completed.
            EXPECT_FALSE(recoverMaintenanceLeftovers().setUnfinished);
            EXPECT_EQ(destinationsHold(), QStringLiteral("new"));
            EXPECT_EQ(leftOvers(), QStringList{});
        }
    }
}

// The flush of the program folder once the journal says swapping, and the
// removal of the journal at the end of a set, made to fail by the file steps'
// fault: a flush that fails fails its step (the set is put back, or, where the
// put-back cannot be stored either, left to the next start, which completes
// it);
// a journal that cannot be removed once every file is replaced leaves a set
// that the next start, and a new set, find whole, never cut short.
TEST_F(FileSetReplacementTest, EveryFlushAndRemovalOfTheJournalCounts)
{
    const QString programFolder = QDir::cleanPath(cc::settings::Settings::programFolder());
    const struct {
        const char *what;
        bool flushFailsOnce;   // the program folder's flush right after "swapping" fails once
        bool flushFailsAlways; // ... and every later flush of it
        bool journalStays;     // the journal's removal fails
        ReplacementOutcome outcome;
        const char *held;        // after the set
        const char *startSays;   // what the next start says of it
        const char *heldAtStart; // after the next start
    } cases[] = {
        {"flush once swapping fails", true, false, false, ReplacementOutcome::Unchanged, "old", nullptr, "old"},
        // The put-back cannot be stored: the journal still says swapping, and
        // the next start completes the set.
        {"flush fails from then on", true, true, false, ReplacementOutcome::Unfinished, "old",
         "once its copies were ready, and is now complete", "new"},
        {"journal cannot be removed", false, false, true, ReplacementOutcome::Replaced, "new",
         "that had replaced every file (A.ZCC", "new"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        arrange();
        int journalWrites = 0;
        bool failedOnce = false;
        cc::os::setFileEventFault([&](cc::os::FileEvent event, const QString &path, const QString &) {
            if (event == cc::os::FileEvent::WriteWhole && path == replacementJournalPath())
                ++journalWrites;
            const bool programFolderFlush
                = event == cc::os::FileEvent::StoreFolder && QDir::cleanPath(path) == programFolder;
            if (programFolderFlush && journalWrites >= 2 && (c.flushFailsAlways || (c.flushFailsOnce && !failedOnce))) {
                failedOnce = true;
                return EIO;
            }
            if (c.journalStays && event == cc::os::FileEvent::Remove && path == replacementJournalPath())
                return EPERM;
            return 0;
        });
        QString error;
        ::testing::internal::CaptureStderr();
        const ReplacementOutcome outcome = replaceFilesAllOrNone(replacements(), &error);
        const QString lines = QString::fromStdString(::testing::internal::GetCapturedStderr());
        cc::os::setFileEventFault({});
        EXPECT_EQ(outcome, c.outcome) << qPrintable(error);
        if (c.flushFailsOnce) {
            EXPECT_TRUE(error.contains(QStringLiteral("Input/output error (EIO)"))) << qPrintable(error);
        }
        if (c.journalStays) {
            EXPECT_TRUE(lines.contains(QStringLiteral("Operation not permitted (EPERM)"))) << qPrintable(lines);
        }
        EXPECT_EQ(destinationsHold(), QLatin1String(c.held));
        EXPECT_EQ(QFileInfo::exists(replacementJournalPath()), c.startSays != nullptr);

        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(recoverMaintenanceLeftovers().setUnfinished);
        const QString startLine = QString::fromStdString(::testing::internal::GetCapturedStderr());
        if (c.startSays) {
            EXPECT_TRUE(startLine.contains(QLatin1String(c.startSays))) << qPrintable(startLine);
        }
        if (c.journalStays) {
            EXPECT_FALSE(startLine.contains(QStringLiteral("cut short"))) << qPrintable(startLine);
        }
        EXPECT_EQ(destinationsHold(), QLatin1String(c.heldAtStart));
        EXPECT_EQ(leftOvers(), QStringList{});
    }

    // A journal left by a set that replaced every file stands in no new set's way.
    arrange();
    cc::os::setFileEventFault([](cc::os::FileEvent event, const QString &path, const QString &) {
        return event == cc::os::FileEvent::Remove && path == replacementJournalPath() ? EPERM : 0;
    });
    EXPECT_EQ(replaceFilesAllOrNone(replacements()), ReplacementOutcome::Replaced);
    cc::os::setFileEventFault({});
    ASSERT_TRUE(QFileInfo::exists(replacementJournalPath()));
    QString error;
    EXPECT_EQ(replaceFilesAllOrNone(replacements(), &error), ReplacementOutcome::Replaced) << qPrintable(error);
    EXPECT_EQ(destinationsHold(), QStringLiteral("new"));
    EXPECT_EQ(leftOvers(), QStringList{});
}

// A file missing while a set names it (set aside, its new file not yet in:
// what a kill leaves) or beside a copy an earlier version set aside is never
// made anew, empty, by the creation that precedes every open: a line names
// what stands for it, and the next start completes the set.
TEST_F(FileSetReplacementTest, NoFileASetNamesIsMadeAnew)
{
    arrange();
    const QString a = destination("A.ZCC");
    setFileStepFault([](FileStep step, const QString &path) {
        if (step == FileStep::MoveIn && path.endsWith(QStringLiteral("A.ZCC.new$")))
            throw std::runtime_error("killed");
        return false;
    });
    EXPECT_THROW(replaceFilesAllOrNone(replacements()), std::runtime_error);
    setFileStepFault({});
    ASSERT_FALSE(QFileInfo::exists(a));

    ::testing::internal::CaptureStderr();
    CreateDatabaseIfMissing(a, PasswordFamily::Main);
    const QString line = QString::fromStdString(::testing::internal::GetCapturedStderr());
    EXPECT_FALSE(QFileInfo::exists(a));
    for (const QString &named : {replacementJournalPath(), stagedPath(a), asidePath(a)})
        EXPECT_TRUE(line.contains(named)) << qPrintable(line);
    EXPECT_TRUE(line.contains(QStringLiteral("it is not made anew"))) << qPrintable(line);
    EXPECT_FALSE(recoverMaintenanceLeftovers().setUnfinished);
    EXPECT_EQ(destinationsHold(), QStringLiteral("new"));

    // An earlier version's copy set aside, with no journal.
    QFile::rename(a, asidePath(a));
    ::testing::internal::CaptureStderr();
    CreateDatabaseIfMissing(a, PasswordFamily::Main);
    EXPECT_TRUE(QString::fromStdString(::testing::internal::GetCapturedStderr()).contains(asidePath(a)));
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(fileBytes(asidePath(a)), QByteArray("new"));
}

// A kill between the journal's write and its rename leaves the temporary
// file of the write: the next start removes it, and nothing else of that name.
TEST_F(FileSetReplacementTest, TheStartRemovesWhatAKillLeftOfAJournalsWrite)
{
    const QString journal = replacementJournalPath();
    writeText(journal + QStringLiteral(".aB3xYz"), "#restore preparing\n");
    writeText(journal + QStringLiteral("x"), "not the journal's");
    EXPECT_TRUE(recoverMaintenanceLeftovers().done.contains(QStringLiteral("$replace$.lst.aB3xYz")));
    EXPECT_FALSE(QFileInfo::exists(journal + QStringLiteral(".aB3xYz")));
    EXPECT_TRUE(QFileInfo::exists(journal + QStringLiteral("x")));
    EXPECT_FALSE(QFileInfo::exists(journal));
}

} // namespace file_set_replacement_test
} // namespace cc::db::test
