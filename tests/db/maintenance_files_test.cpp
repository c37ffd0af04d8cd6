// The working names of whole-file maintenance, the replacement of a live file
// by its working copy as a journaled set of one that never loses the file,
// and the recovery at the next start.
#include "MaintenanceTestSupport.h"

#include "db/FileSetReplacement.h"
#include "db/MaintenanceRecovery.h"

#include "platform/settings/Settings.h"

#include "support/HeldFiles.h"
#include "support/ProgramEndForACase.h"

#include <QCoreApplication>

#include <optional>

namespace cc::db::test {
namespace maintenance_files_test {

namespace {

class MaintenanceFiles : public DbFilesTest {
protected:
    QString inProgram(const QString &name) const { return QDir(folder.path()).filePath(name); }
    QString inData(const QString &name) const { return QDir(dataFolderPath()).filePath(name); }
};

TEST_F(MaintenanceFiles, WorkingNamesFollowTheDataSuffix)
{
    cc::settings::Settings::setValue(QStringLiteral("DataGuard/DataSuffix"), QStringLiteral("ABC"));
    cc::dataguard::DataGuard::instance().PrepareGuard();
    EXPECT_EQ(conversionWorkingPath(inProgram(QStringLiteral("MainZOTA.ABC"))), inProgram(QStringLiteral("MainZOTA.AB$")));
    EXPECT_EQ(rebuildWorkingPath(inProgram(QStringLiteral("MainlocalZOTA"))),
              inProgram(QStringLiteral("MainlocalZOTA$.ABC")));
    EXPECT_EQ(compactionWorkingPath(inData(QStringLiteral("SvrSumCC.ABC"))), inData(QStringLiteral("$$$SvrSumCC.ABC")));
    EXPECT_EQ(asidePath(inData(QStringLiteral("SvrSumCC.ABC"))), inData(QStringLiteral("SvrSumCC.ABC.old$")));
}

// A whole-file job's working copy takes the live file's place as a set of
// one. For each step made to fail: whether the job was told, what the file
// holds afterwards, which files the folder holds, whether the program's end
// was asked for, and what the next start makes of it.
TEST_F(MaintenanceFiles, ReplacementNeverLosesTheFile)
{
    struct Case {
        const char *label;
        QList<FileStep> failing;
        bool thrown;
        QByteArray content;
        QStringList filesAfter;
        bool programEnds;
        QByteArray contentAfterRecovery;
    };
    const QStringList justTheFile{QStringLiteral("F.ZCC")};
    const QList<Case> cases{
        {"no failure", {}, false, "new", justTheFile, false, "new"},
        {"set aside fails", {FileStep::SetAside}, true, "old", justTheFile, false, "old"},
        {"move in fails", {FileStep::MoveIn}, true, "old", justTheFile, false, "old"},
        // The set stands swapping, and the next start completes it.
        {"move in and put back fail", {FileStep::MoveIn, FileStep::PutBack}, true, "",
         {QStringLiteral("$$$F.ZCC"), QStringLiteral("$replace$.lst"), QStringLiteral("F.ZCC.old$")}, true, "new"},
        // The file set aside stays with the journal, for the next start.
        {"delete aside fails", {FileStep::DeleteAside}, false, "new",
         {QStringLiteral("$replace$.lst"), QStringLiteral("F.ZCC"), QStringLiteral("F.ZCC.old$")}, false, "new"},
    };
    const QString original = inProgram(QStringLiteral("F.ZCC"));
    const QString working = compactionWorkingPath(original);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const cc::test::ProgramEndForACase endForTheCase;
        for (const QString &name : filesIn(folder.path())) {
            if (name != QLatin1String("ccserver.ini"))
                QFile::remove(inProgram(name));
        }
        writeText(original, "old");
        bool thrown = false;
        {
            FileSetReplacement set(ReplacementPurpose::Compaction, QList<ReplacedFile>{{original, working}});
            writeText(working, "new");
            InjectedFault fault([&](FileStep step, const QString &) { return c.failing.contains(step); });
            ::testing::internal::CaptureStderr();
            try {
                set.swapInOrEndProgram();
            } catch (const FileStepError &) {
                thrown = true;
            }
            const QString lines = QString::fromStdString(::testing::internal::GetCapturedStderr());
            if (c.programEnds) {
                EXPECT_TRUE(lines.contains(QStringLiteral("the compaction of F.ZCC could neither be completed nor "
                                                          "undone")))
                    << qPrintable(lines);
                EXPECT_TRUE(lines.contains(QStringLiteral(
                    "F.ZCC is missing: its old file is F.ZCC.old$, its new file $$$F.ZCC. The program ends")))
                    << qPrintable(lines);
            }
        }
        EXPECT_EQ(thrown, c.thrown);
        EXPECT_EQ(cc::os::failedEndCode(), c.programEnds ? 1 : 0);
        EXPECT_EQ(fileBytes(original), c.content);
        QStringList after = filesIn(folder.path());
        after.removeAll(QStringLiteral("ccserver.ini"));
        EXPECT_EQ(after, c.filesAfter);

        EXPECT_FALSE(recoverMaintenanceLeftovers().setUnfinished);
        after = filesIn(folder.path());
        after.removeAll(QStringLiteral("ccserver.ini"));
        EXPECT_EQ(after, justTheFile);
        EXPECT_EQ(fileBytes(original), c.contentAfterRecovery);
    }
}

// What no set's journal names: working and staged files go only beside their
// file; a file an earlier version set aside takes its name back where its file
// is missing, and is kept, and named, beside it.
TEST_F(MaintenanceFiles, RecoveryRemovesWorkingFilesOnlyBesideTheirFile)
{
    MakeDataFolder();
    const QStringList programFiles{QStringLiteral("MainZOTA.ZCC"), QStringLiteral("MainZOTA.ZC$"),
                                   QStringLiteral("MainlocalZOTA$.ZCC"), QStringLiteral("MainlocalZOTA.ZCC.old$"),
                                   QStringLiteral("Other.ZCC.new$"), QStringLiteral("$$$Gone.ZCC")};
    // The engine's journals beside a working file and beside a database file.
    const QStringList dataFiles{QStringLiteral("SvrSumCC.ZCC"), QStringLiteral("$$$SvrSumCC.ZCC"),
                                QStringLiteral("$$$SvrSumCC.ZCC-journal"), QStringLiteral("SvrSumCC.ZCC-journal"),
                                QStringLiteral("SvrSumCC.ZCC.old$"), QStringLiteral("SvTrnCC2030.ZC$"),
                                QStringLiteral("SvTrnCC2030.ZC$-journal"), QStringLiteral("Notes.txt")};
    for (const QString &name : programFiles)
        writeText(inProgram(name), name.toUtf8());
    for (const QString &name : dataFiles)
        writeText(inData(name), name.toUtf8());

    ::testing::internal::CaptureStderr();
    recoverMaintenanceLeftovers();
    const QString lines = QString::fromStdString(::testing::internal::GetCapturedStderr());

    QStringList program = filesIn(folder.path());
    program.removeAll(QStringLiteral("ccserver.ini"));
    // MainlocalZOTA comes back from its aside name; the compaction copy and
    // the staged copy of a file that is missing are kept.
    EXPECT_EQ(program, (QStringList{QStringLiteral("$$$Gone.ZCC"), QStringLiteral("MainZOTA.ZCC"),
                                    QStringLiteral("MainlocalZOTA.ZCC"), QStringLiteral("Other.ZCC.new$")}));
    EXPECT_EQ(fileBytes(inProgram(QStringLiteral("MainlocalZOTA.ZCC"))), QByteArray("MainlocalZOTA.ZCC.old$"));
    EXPECT_TRUE(lines.contains(QStringLiteral("MainlocalZOTA.ZCC.old$, which an earlier version set aside, takes its "
                                              "name back: MainlocalZOTA.ZCC was missing.")))
        << qPrintable(lines);
    // The aside copy of a file in place may hold what the file lost: kept and
    // named; a conversion target whose file is missing is kept with its
    // journal; the journal of a database file stays for the file's next open
    // to play back.
    EXPECT_EQ(filesIn(dataFolderPath()),
              (QStringList{QStringLiteral("Notes.txt"), QStringLiteral("SvTrnCC2030.ZC$"),
                           QStringLiteral("SvTrnCC2030.ZC$-journal"), QStringLiteral("SvrSumCC.ZCC"),
                           QStringLiteral("SvrSumCC.ZCC-journal"), QStringLiteral("SvrSumCC.ZCC.old$")}));
    EXPECT_EQ(fileBytes(inData(QStringLiteral("SvrSumCC.ZCC"))), QByteArray("SvrSumCC.ZCC"));
    EXPECT_TRUE(lines.contains(QStringLiteral("what an earlier version set aside: ") + inData(QStringLiteral(
                                   "SvrSumCC.ZCC.old$"))))
        << qPrintable(lines);
}

// A set of replacements cut short, as its journal left it: the next start
// undoes a set still being prepared (its staged files, and the journal the
// engine left beside one, go) and completes a set that was swapping, also one
// whose journal an earlier version wrote (the destinations alone). A set the
// start cannot complete keeps what the next start needs to.
TEST_F(MaintenanceFiles, ASetCutShortIsUndoneWhilePreparedAndCompletedOnceSwapping)
{
    MakeDataFolder();
    const QString a = inProgram(QStringLiteral("A.ZCC"));
    const QString b = inData(QStringLiteral("B.ZCC"));
    const QByteArray destinations = a.toUtf8() + '\n' + b.toUtf8() + '\n';
    struct Case {
        const char *label;
        QByteArray journal;
        // The files as the cut left them, with what each holds.
        QMap<QString, QByteArray> files;
        bool completes;
    };
    const QList<Case> cases{
        {"prepared, B's new file half made",
         "#password-change preparing\n" + destinations,
         {{a, "old"}, {b, "old"}, {stagedPath(a), "new"}, {stagedPath(b), "ne"}, {stagedPath(b) + "-journal", "j"}},
         false},
        {"swapping, A set aside",
         "#password-change swapping\n" + destinations,
         {{asidePath(a), "old"}, {b, "old"}, {stagedPath(a), "new"}, {stagedPath(b), "new"}},
         true},
        {"swapping, A moved in and B set aside",
         "#password-change swapping\n" + destinations,
         {{a, "new"}, {asidePath(a), "old"}, {asidePath(b), "old"}, {stagedPath(b), "new"}},
         true},
        {"a restore of an earlier version, A moved in",
         destinations,
         {{a, "new"}, {asidePath(a), "old"}, {b, "old"}, {stagedPath(b), "new"}},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        for (const QString &path : {a, b})
            QFile::remove(path);
        for (auto file = c.files.begin(); file != c.files.end(); ++file)
            writeText(file.key(), file.value());
        writeText(replacementJournalPath(), c.journal);

        recoverMaintenanceLeftovers();

        EXPECT_EQ(fileBytes(a), c.completes ? QByteArray("new") : QByteArray("old"));
        EXPECT_EQ(fileBytes(b), c.completes ? QByteArray("new") : QByteArray("old"));
        QStringList left = filesIn(folder.path()) + filesIn(dataFolderPath());
        left.removeAll(QStringLiteral("ccserver.ini"));
        EXPECT_EQ(left, (QStringList{QStringLiteral("A.ZCC"), QStringLiteral("B.ZCC")}));
    }

    // B's new file cannot move in at this start: the journal, B's new file and
    // the old B set aside stay as they are; the next start completes the set.
    writeText(asidePath(b), "old");
    writeText(stagedPath(b), "new");
    QFile::remove(b);
    writeText(replacementJournalPath(), "#password-change swapping\n" + destinations);
    {
        InjectedFault fault(
            [&](FileStep step, const QString &path) { return step == FileStep::MoveIn && path == stagedPath(b); });
        recoverMaintenanceLeftovers();
    }
    EXPECT_EQ(filesIn(dataFolderPath()), (QStringList{QStringLiteral("B.ZCC.new$"), QStringLiteral("B.ZCC.old$")}));
    EXPECT_TRUE(QFileInfo::exists(replacementJournalPath()));
    recoverMaintenanceLeftovers();
    EXPECT_EQ(fileBytes(b), QByteArray("new"));
    EXPECT_EQ(filesIn(dataFolderPath()), QStringList{QStringLiteral("B.ZCC")});
    EXPECT_FALSE(QFileInfo::exists(replacementJournalPath()));
}

// The engine keeps a closed database file open a while for its next open. A
// file step that moves or removes such a file lets go of it first: kept, it
// would hold the file it opened, which the steps then remove (the old file
// set aside, a working file given up, a file deleted), or which lives on
// under another name (a working file moved in). The files no step touches
// stay kept.
TEST_F(MaintenanceFiles, TheStepsLetGoOfTheClosedFilesTheyMoveOrRemove)
{
    const QString original = inProgram(QStringLiteral("F.ZCC"));
    const QString working = inProgram(QStringLiteral("$$$F.ZCC"));
    const QString copy = inProgram(QStringLiteral("Copy.ZCC"));
    // The working file as a set of one's staged file, made once the set has begun.
    std::optional<FileSetReplacement> set;
    const auto beginSet = [&] {
        set.emplace(ReplacementPurpose::Compaction, QList<ReplacedFile>{{original, working}});
    };
    const struct {
        const char *what;
        bool staged; // the working file is the staged file of a set
        std::function<void()> step;
        QStringList heldAfter; // the names of the files the engine still holds
        int rowsAfter;         // of the table of the file in place afterwards
    } cases[] = {
        {"a working file put in place", true,
         [&] { set->swapInOrEndProgram(); },
         {QStringLiteral("Copy.ZCC")},
         5},
        {"a working file that cannot move in", true,
         [&] {
             InjectedFault fault(failing(FileStep::MoveIn));
             EXPECT_THROW(set->swapInOrEndProgram(), FileStepError);
         },
         {QStringLiteral("Copy.ZCC")},
         3},
        {"a file set restored over the files", false,
         [&] {
             EXPECT_EQ(replaceFilesAllOrNone({{copy, original}}), ReplacementOutcome::Replaced);
         },
         {QStringLiteral("$$$F.ZCC"), QStringLiteral("Copy.ZCC")},
         7},
        {"a file removed", false,
         [&] { deleteFileQuietly(working); },
         {QStringLiteral("Copy.ZCC"), QStringLiteral("F.ZCC")},
         3},
    };
    const auto heldNames = [this] {
        QStringList names;
        for (const QString &file : cc::test::filesHeldIn(QCoreApplication::applicationPid(), folder.path()))
            names.append(QFileInfo(file).fileName());
        return names;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &name : filesIn(folder.path())) {
            if (name != QLatin1String("ccserver.ini"))
                QFile::remove(inProgram(name));
        }
        // Each file made and closed: the engine keeps it open.
        makeFile(copy, localPassword(), {QStringLiteral("A")}, 7);
        makeFile(original, localPassword(), {QStringLiteral("A")}, 3);
        if (c.staged)
            beginSet();
        makeFile(working, localPassword(), {QStringLiteral("A")}, 5);
        ASSERT_EQ(heldNames(),
                  (QStringList{QStringLiteral("$$$F.ZCC"), QStringLiteral("Copy.ZCC"), QStringLiteral("F.ZCC")}));

        c.step();
        set.reset();
        EXPECT_EQ(heldNames(), c.heldAfter);
        EXPECT_EQ(rowCounts(original, localPassword()), (QMap<QString, int>{{QStringLiteral("A"), c.rowsAfter}}));
        cc::engine::Engine::instance().closeAll();
    }
}

} // namespace
} // namespace maintenance_files_test
} // namespace cc::db::test
