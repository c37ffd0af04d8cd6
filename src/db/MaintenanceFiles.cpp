/*
 * Derives the working names of whole-file jobs and carries out their renames, deletions and copies
 * as steps that either happen or throw FileStepError. A step that can throw asks fileStepFails
 * before its file operation, so an injected fault takes the same way out as a refusal by the
 * system. Renames and deletions then have the engine release its closed connection before the
 * system call. Copies are written under the staged name first; copyToStaged leaves the final
 * rename to its caller, while copyFileOverOnWorker does it itself. The fault hook is the state the
 * steps share.
 */
#include "db/MaintenanceFiles.h"

#include "db/DatabaseFiles.h"

#include "platform/engine/Engine.h"
#include "platform/os/FileCopy.h"
#include "platform/os/FileSteps.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace cc::db {

namespace {

// Hands out a reference to the one hook, so that setFileStepFault can assign through it and
// fileStepFails reads the same object.
FileStepFault &faultHook()
{
    static FileStepFault hook;
    return hook;
}

QString stepName(FileStep step)
{
    switch (step) {
    case FileStep::SetAside: return QStringLiteral("set aside");
    case FileStep::MoveIn: return QStringLiteral("move in");
    case FileStep::PutBack: return QStringLiteral("put back");
    case FileStep::DeleteAside: return QStringLiteral("delete");
    case FileStep::CopyFile: return QStringLiteral("copy");
    case FileStep::CopyTable: return QStringLiteral("copy table");
    }
    return {};
}

// Puts the message together: MoveIn with "a.new$ to a" and "refused" reads "move in a.new$ to a:
// refused". Being noreturn, it lets callers go on without an else.
[[noreturn]] void failStep(FileStep step, const QString &what, const QString &why)
{
    throw FileStepError(step, stepName(step) + QLatin1Char(' ') + what + QStringLiteral(": ") + why);
}

QString injected()
{
    return QStringLiteral("refused");
}

// The step's name as [Test] FailFileSteps names it.
QString stepSettingName(FileStep step)
{
    switch (step) {
    case FileStep::SetAside: return QStringLiteral("SetAside");
    case FileStep::MoveIn: return QStringLiteral("MoveIn");
    case FileStep::PutBack: return QStringLiteral("PutBack");
    case FileStep::DeleteAside: return QStringLiteral("DeleteAside");
    case FileStep::CopyFile: return QStringLiteral("CopyFile");
    case FileStep::CopyTable: return QStringLiteral("CopyTable");
    }
    return {};
}

// For tests of the real process: [Test] FailFileSteps lists steps that fail,
// each as the step's name and the name of the file it works on ("MoveIn
// SvrSumCC.ZCC.new$"), separated by commas (the settings file reads them as a
// list).
bool failsBySetting(FileStep step, const QString &path)
{
    const QStringList listed = cc::settings::Settings::value(QStringLiteral("Test/FailFileSteps")).toStringList();
    // Without the setting the list is empty, and the file name need not be worked out.
    if (listed.isEmpty())
        return false;
    // The folder is left out, so an item matches a file of that name in any folder.
    const QString wanted = stepSettingName(step) + QLatin1Char(' ') + QFileInfo(path).fileName();
    for (const QString &item : listed) {
        if (item.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

void noteMaintenance(const QString &line)
{
    // The line goes in as an argument, not as the format, so a percent sign in a file name is
    // printed as it stands.
    std::fprintf(stderr, "ccserver: %s\n", qPrintable(line));
    std::fflush(stderr);
}

FileStepError::FileStepError(FileStep step, const QString &message)
    : std::runtime_error(message.toStdString()), step_(step)
{
}

QString conversionWorkingPath(const QString &path)
{
    // Without this test an empty path would give "$", a file name in the working folder.
    if (path.isEmpty())
        return {};
    // The recovery at start reverses this by putting the suffix's last character back, so the two
    // must change together.
    return path.left(path.size() - 1) + QLatin1Char('$');
}

QString rebuildWorkingPath(const QString &pathWithoutExtension)
{
    return pathWithoutExtension + QStringLiteral("$.") + dataSuffix();
}

QString compactionWorkingPath(const QString &path)
{
    const QFileInfo info(path);
    // Staying in the same folder keeps the later rename within one file system. The recovery cuts
    // off three characters to get the name back, which ties it to the length of the prefix.
    return QDir(info.path()).filePath(QLatin1String(kCompactionPrefix) + info.fileName());
}

QString asidePath(const QString &path)
{
    return path + QLatin1String(kAsideEnding);
}

QString stagedPath(const QString &path)
{
    return path + QLatin1String(kStagedEnding);
}

void setFileStepFault(FileStepFault fault)
{
    faultHook() = std::move(fault);
}

bool fileStepFails(FileStep step, const QString &path)
{
    // An installed hook decides alone: when it answers false, the setting is not consulted.
    if (faultHook())
        return faultHook()(step, path);
    return failsBySetting(step, path);
}

namespace {

// One rename of a file step: `rename` is the platform's renameFile or
// renameOver.
void renameInStep(const QString &from, const QString &to, FileStep step,
                  bool (*rename)(const QString &, const QString &, QString *))
{
    const QString what = from + QStringLiteral(" to ") + to;
    // Asked with the source before anything is released, so an injected failure leaves both the
    // files and the engine's connections as they were.
    if (fileStepFails(step, from))
        failStep(step, what, injected());
    // The file leaves `from`; the one `to` held is gone already.
    cc::engine::Engine::instance().releaseClosedFile(from);
    cc::engine::Engine::instance().releaseClosedFile(to);
    QString why;
    if (!rename(from, to, &why))
        failStep(step, what, why);
}

} // namespace

void moveFile(const QString &from, const QString &to, FileStep step)
{
    renameInStep(from, to, step, &cc::os::renameFile);
}

void moveFileOver(const QString &from, const QString &to, FileStep step)
{
    renameInStep(from, to, step, &cc::os::renameOver);
}

void deleteFile(const QString &path, FileStep step)
{
    // A missing file counts as done before the hook is asked, so no fault can be injected for it.
    if (!QFileInfo::exists(path))
        return;
    if (fileStepFails(step, path))
        failStep(step, path, injected());
    cc::engine::Engine::instance().releaseClosedFile(path);
    QString why;
    if (!cc::os::removeFile(path, &why))
        failStep(step, path, why);
}

// Does not ask the fault hook, so clearing up inside a failing step cannot itself be made to fail
// by a test.
void deleteFileQuietly(const QString &path)
{
    cc::engine::Engine::instance().releaseClosedFile(path);
    cc::os::removeFile(path);
}

void copyToStaged(const QString &from, const QString &to)
{
    const QString staged = stagedPath(to);
    const QString what = from + QStringLiteral(" to ") + staged;
    // QFile::copy does not overwrite, so a leftover staged file would make the copy fail.
    deleteFileQuietly(staged);
    if (fileStepFails(FileStep::CopyFile, from))
        failStep(FileStep::CopyFile, what, injected());
    QFile file(from);
    if (!file.copy(staged)) {
        // Removes what a broken-off copy may have written; the error text is held by `file` and is
        // still there afterwards.
        deleteFileQuietly(staged);
        failStep(FileStep::CopyFile, what, file.errorString());
    }
}

// The paths are taken by value because the coroutine goes on after its caller's arguments may be
// gone.
QCoro::Task<> copyFileOverOnWorker(QString from, QString to, cc::os::Abandoned abandoned)
{
    const QString staged = stagedPath(to);
    const QString what = from + QStringLiteral(" to ") + staged;
    // Abandoned (its window gone with the program), the copy hands the worker
    // no further step and leaves its files as they stand: the next start
    // clears them.
    const auto stopWhenAbandoned = [&abandoned, &what] {
        // With the default, empty argument the copy cannot be abandoned. Otherwise the flag is
        // read afresh at each call, hence the calls after the awaits, during which it may have
        // changed.
        if (abandoned && *abandoned)
            failStep(FileStep::CopyFile, what, QStringLiteral("abandoned"));
    };
    stopWhenAbandoned();
    co_await cc::os::removeFileOnWorker(staged);
    stopWhenAbandoned();
    if (fileStepFails(FileStep::CopyFile, from))
        failStep(FileStep::CopyFile, what, injected());
    const QString failure = co_await cc::os::copyFileOnWorker(from, staged, abandoned);
    // The worker reports by text: empty means the copy was made.
    if (!failure.isEmpty())
        failStep(FileStep::CopyFile, what, failure);
    stopWhenAbandoned();
    // This step is asked about under the staged name, while the copy was asked about under the
    // source's, so a test can fail either one alone.
    moveFileOver(staged, to, FileStep::MoveIn);
}

} // namespace cc::db
