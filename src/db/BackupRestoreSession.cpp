#include "db/BackupRestoreSession.h"

#include "db/BackupRestoreTexts.h"
#include "db/ComputerSetup.h"
#include "db/CurrentPeriod.h"
#include "db/DatabaseFiles.h"
#include "db/FileSetReplacement.h"
#include "db/MaintenanceFiles.h"
#include "db/ServicesGate.h"

#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Workspace.h"
#include "platform/os/FailedEnd.h"
#include "platform/os/FileCopy.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <optional>

namespace cc::db {

namespace {

using namespace backuptext;
using cc::ui::Answer;
using cc::ui::Buttons;
using cc::ui::Icon;

// A file that nothing has written for this long is backed up while the
// services may still serve (the history files of years gone by, a quiet
// evening's files); a write after that changes its stamp, and the file is
// copied again once the services are closed.
constexpr std::chrono::seconds kQuietFor{2};

// How often the drive box may offer to try again before the program folder's
// drive is taken.
constexpr int kDriveRetries = 3;
// Rows kept above the current row when a log is shown.
constexpr int kBackUpScroll = 5;
constexpr int kRestoreScroll = 1;

QString programFolderPath()
{
    return cc::settings::Settings::programFolder();
}

QCoro::Task<> info(const char *text)
{
    co_await cc::ui::messageBox(QLatin1String(text), Icon::Information);
}

QCoro::Task<> warning(const char *text)
{
    co_await cc::ui::messageBox(QLatin1String(text), Icon::Exclamation);
}

QCoro::Task<bool> servicesClosableOrRefuse()
{
    if (servicesCanClose())
        co_return true;
    co_await warning(kServicesStillOpen);
    co_return false;
}

// Workspace 0 is closed before any file is copied.
void closeDefaultWorkspace()
{
    try {
        cc::engine::Engine::instance().defaultWorkspace()->close();
    } catch (const cc::engine::DbError &) {
    }
}

} // namespace

BackupRestoreSession::BackupRestoreSession(Clock clock) : clock_(std::move(clock))
{
}

BackupRestoreSession::~BackupRestoreSession()
{
    *gone_ = true;
}

QDateTime BackupRestoreSession::now() const
{
    return clock_ ? clock_() : QDateTime::currentDateTime();
}

QStringList BackupRestoreSession::drives()
{
    QStringList list;
    for (const QFileInfo &drive : QDir::drives())
        list.append(drive.absoluteFilePath());
    return list;
}

QString BackupRestoreSession::driveOf(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QString best;
    for (const QString &drive : drives()) {
        if (absolute.startsWith(drive, Qt::CaseInsensitive) && drive.size() > best.size())
            best = drive;
    }
    return best.isEmpty() ? QDir::rootPath() : best;
}

QString BackupRestoreSession::currentFolderOn(const QString &drive) const
{
    const QString current = QDir::currentPath();
    return driveOf(current).compare(drive, Qt::CaseInsensitive) == 0 ? current : drive;
}

QString BackupRestoreSession::logPathIn(const QString &folder) const
{
    return QDir(folder).filePath(state_.logStem + QLatin1Char('.') + dataSuffix());
}

QCoro::Task<> BackupRestoreSession::load()
{
    const cc::os::Abandoned gone = gone_;
    state_ = BackupRestoreState{};
    state_.mode = BackupMode::BackUp;
    state_.locationCaption = QLatin1String(kBackUpLocation);
    state_.role = backupRoleOf(computerSetup().ComputerSetupCalender);
    co_await prepareBackupLog();
    if (*gone)
        co_return;
    state_.drive = driveOf(programFolderPath());
    const QString backups = QDir(programFolderPath()).filePath(state_.role.backupName);
    changeFolder(QFileInfo(backups).isDir() ? backups : programFolderPath());
}

QCoro::Task<> BackupRestoreSession::prepareBackupLog()
{
    const QString periodCode = currentPeriod().periodCode;
    if (periodCode.isEmpty()) {
        state_.actionEnabled = false;
        co_await info(kNoCalendarPosition);
        co_return;
    }
    state_.actionEnabled = true;
    QDir(programFolderPath()).mkdir(state_.role.backupName);
    state_.logStem = state_.role.backupName + QLatin1Char('-') + periodCode;
    state_.logPath = QDir(QDir(programFolderPath()).filePath(state_.role.backupName))
                         .filePath(state_.logStem + QLatin1Char('.') + dataSuffix());
    loadBackupLog(state_.logPath);
}

void BackupRestoreSession::loadBackupLog(const QString &path)
{
    state_.grid = BackupGrid{};
    const std::optional<QList<BackupLogEntry>> entries = readBackupLog(path, now());
    if (!entries)
        return;
    BackupGrid &grid = state_.grid;
    grid.entries = *entries;
    grid.currentRow = qMax(1, int(entries->size()));
    const int above = state_.mode == BackupMode::BackUp ? kBackUpScroll : kRestoreScroll;
    grid.topRow = grid.currentRow - above > 1 ? grid.currentRow - above : 1;
    grid.highlighted = true;
    grid.visible = true;
}

void BackupRestoreSession::refreshLogFiles()
{
    state_.logFiles = QDir(state_.folder).entryList({QLatin1String(kLogFilePattern)}, QDir::Files,
                                                    QDir::Name | QDir::IgnoreCase);
    state_.selectedLogFile = int(state_.logFiles.size()) - 1;
}

QCoro::Task<> BackupRestoreSession::changeDrive(QString drive)
{
    const cc::os::Abandoned gone = gone_;
    QString chosen = drive;
    int asked = 0;
    while (!QFileInfo(chosen).isDir()) {
        bool retry = false;
        if (asked++ < kDriveRetries) {
            const Answer answer = co_await cc::ui::messageBox(QLatin1String(kDriveUnavailable), Icon::Exclamation,
                                                              Buttons::OKCancel, Answer::Cancel,
                                                              QLatin1String(kDriveUnavailableTitle));
            if (*gone)
                co_return;
            retry = answer == Answer::OK;
        }
        if (!retry) {
            chosen = driveOf(programFolderPath());
            break;
        }
    }
    state_.drive = chosen;
    changeFolder(currentFolderOn(chosen));
}

void BackupRestoreSession::changeFolder(const QString &folder)
{
    state_.folder = folder;
    refreshLogFiles();
    state_.logPathBox = logPathIn(folder);
    loadBackupLog(state_.logPathBox);
}

void BackupRestoreSession::clickLogFile(const QString &name)
{
    state_.selectedLogFile = int(state_.logFiles.indexOf(name));
    if (state_.mode != BackupMode::Restore)
        return;
    state_.logPathBox = QDir(state_.folder).filePath(name);
    loadBackupLog(state_.logPathBox);
}

void BackupRestoreSession::selectMode(BackupMode mode)
{
    state_.mode = mode;
    const QString folder = currentFolderOn(state_.drive);
    if (folder != state_.folder)
        changeFolder(folder);
    else
        refreshLogFiles();
    applyModeLayout();
}

void BackupRestoreSession::applyModeLayout()
{
    if (state_.mode == BackupMode::BackUp) {
        state_.locationCaption = QLatin1String(kBackUpLocation);
        state_.logPathBox = logPathIn(state_.folder);
        loadBackupLog(state_.logPathBox);
        state_.logPathBoxEnabled = false;
    } else {
        state_.locationCaption = QLatin1String(kRestoreLocation);
        state_.logPathBox.clear();
        state_.logPathBoxEnabled = true;
    }
}

void BackupRestoreSession::setCurrentRow(int row)
{
    state_.grid.currentRow = qBound(1, row, int(state_.grid.entries.size()) + 1);
}

void BackupRestoreSession::setBanner(int style, const char *text)
{
    state_.bannerStyle = style;
    state_.bannerText = QLatin1String(text);
    if (repaint)
        repaint();
}

QCoro::Task<> BackupRestoreSession::action()
{
    if (!state_.actionEnabled)
        co_return;
    const cc::os::Abandoned gone = gone_;
    const bool backUp = state_.mode == BackupMode::BackUp;
    const Answer answer = co_await cc::ui::messageBox(QLatin1String(backUp ? kConfirmBackUp : kConfirmRestore),
                                                      Icon::Question, Buttons::YesNo, Answer::No);
    if (*gone || answer != Answer::Yes)
        co_return;
    setBanner(0, kBannerInProgress);
    if (backUp)
        co_await backUpNow();
    else
        co_await restoreFromBackup();
    if (*gone)
        co_return;
    setBanner(3, kBannerClosed);
}

bool BackupRestoreSession::appendEntry()
{
    const bool written = appendBackupLogEntry(state_.logPath, {state_.backupFolderName, state_.backupFolderPath}, now());
    loadBackupLog(state_.logPath);
    return written;
}

QCoro::Task<bool> BackupRestoreSession::backUpNow()
{
    const cc::os::Abandoned gone = gone_;
    const bool closable = co_await servicesClosableOrRefuse();
    if (*gone || !closable)
        co_return false;
    const BackupRole &role = state_.role;
    const std::optional<QStringList> listed = listBackupFiles(role);
    state_.filesListed = listed.has_value();
    if (!listed) {
        co_await info(kNoDataToBackUp);
        co_return false;
    }
    if (state_.logPath.isEmpty() || backupLogIsFull(state_.logPath)) {
        co_await warning(kBackUpFailed);
        co_return false;
    }

    state_.backupFolderName = backupFolderName(role, currentPeriod().periodCode, now());
    state_.backupFolderPath = QDir(state_.folder).filePath(state_.backupFolderName);
    QDir().mkdir(state_.backupFolderPath);
    state_.dataCopyFolder = state_.backupFolderPath;
    if (!role.workStation) {
        state_.dataCopyFolder = QDir(state_.backupFolderPath).filePath(role.dataSubFolder);
        QDir().mkdir(state_.dataCopyFolder);
    }

    noteBackupUnderWay(state_.backupFolderPath);
    const bool copied = co_await copyForBackUp(gone);
    // Gone with the program: the folder stays noted for the next start.
    if (*gone)
        co_return false;
    forgetBackupUnderWay();
    if (!copied || !appendEntry()) {
        co_await warning(kBackUpFailed);
        co_return false;
    }
    co_await info(kBackUpFinished);
    co_return true;
}

std::optional<QList<FileReplacement>> BackupRestoreSession::backupCopiesNow() const
{
    const std::optional<QStringList> dataFiles = listBackupFiles(state_.role);
    if (!dataFiles)
        return std::nullopt;
    return backupCopies(state_.role, state_.backupFolderPath, state_.dataCopyFolder, *dataFiles);
}

QCoro::Task<bool> BackupRestoreSession::copyForBackUp(cc::os::Abandoned gone)
{
    // The stamp of each file copied while the services served, taken before
    // its copy, by the path of its copy.
    QHash<QString, cc::os::FileStamp> copiedAt;
    const QList<FileReplacement> quiet = backupCopiesNow().value_or(QList<FileReplacement>{});
    try {
        for (const FileReplacement &copy : quiet) {
            const std::optional<cc::os::FileStamp> stamp = cc::os::fileStamp(copy.source);
            if (!stamp || !cc::os::quietFor(*stamp, kQuietFor))
                continue;
            co_await copyFileOverOnWorker(copy.source, copy.destination, gone);
            if (*gone)
                break;
            copiedAt.insert(copy.destination, *stamp);
        }
    } catch (const FileStepError &) {
        co_return false;
    }
    // Gone while the last early copy's last step was on the worker, the
    // back-up stops before it closes the services.
    if (*gone)
        co_return false;

    const ServicesClosing closing = co_await closeServicesForFileWork();
    if (closing == ServicesClosing::CouldNot)
        co_return false;
    // Gone while they closed, the back-up stops and leaves them as it found them.
    if (*gone) {
        if (closing == ServicesClosing::ClosedNow)
            openServicesAfterFileWork();
        co_return false;
    }
    closeDefaultWorkspace();
    // The files as they are with the services closed are the back-up: an
    // opener may have made a file since the first list (a new year's history),
    // or a file copied early may be gone.
    const std::optional<QList<FileReplacement>> listed = backupCopiesNow();
    const QList<FileReplacement> copies = listed.value_or(QList<FileReplacement>{});
    bool copied = listed.has_value();
    try {
        for (const FileReplacement &copy : copies) {
            const auto early = copiedAt.constFind(copy.destination);
            const bool unchanged = early != copiedAt.cend() && cc::os::fileStamp(copy.source) == *early;
            copiedAt.remove(copy.destination);
            if (!unchanged)
                co_await copyFileOverOnWorker(copy.source, copy.destination, gone);
            if (*gone)
                break;
        }
    } catch (const FileStepError &) {
        copied = false;
    }
    // What is left was copied early and is no longer there.
    for (auto left = copiedAt.cbegin(); copied && !*gone && left != copiedAt.cend(); ++left)
        copied = co_await cc::os::removeFileOnWorker(left.key());
    if (closing == ServicesClosing::ClosedNow)
        openServicesAfterFileWork();
    co_return copied && !*gone;
}

QCoro::Task<bool> BackupRestoreSession::restoreFromBackup()
{
    const cc::os::Abandoned gone = gone_;
    const bool closable = co_await servicesClosableOrRefuse();
    if (*gone || !closable)
        co_return false;
    BackupGrid &grid = state_.grid;
    grid.highlighted = false;
    const int row = grid.currentRow;
    const QString chosen = row >= 1 && row <= grid.entries.size() ? grid.entries[row - 1].folderPath.trimmed() : QString();
    if (chosen.isEmpty()) {
        co_await info(kNothingSelected);
        co_return false;
    }

    const BackupRole &role = state_.role;
    state_.backupFolderPath = chosen;
    state_.dataCopyFolder = entryIgnoringCase(chosen, role.dataSubFolder);
    if (!role.workStation)
        MakeDataFolder();
    const std::optional<QStringList> listed = listRestoreFiles(state_.dataCopyFolder);
    state_.filesListed = listed.has_value();
    if (!listed) {
        co_await info(kNoDataToRestore);
        co_return false;
    }
    const ServicesClosing closing = co_await closeServicesForFileWork();
    // Gone while they closed (the program ends), the restore puts nothing in
    // place: the live files stay as they are.
    if (*gone) {
        if (closing == ServicesClosing::ClosedNow)
            openServicesAfterFileWork();
        co_return false;
    }
    if (closing == ServicesClosing::CouldNot) {
        co_await warning(kRestoreFailed);
        co_return false;
    }
    closeDefaultWorkspace();
    // Restored, the files stay closed until the window goes: the main window
    // then opens the services and logs in to the info-center again.
    QString failure;
    const QList<FileReplacement> replacements = restoreReplacements(role, state_.backupFolderPath, *listed);
    switch (replaceFilesAllOrNone(replacements, &failure)) {
    case ReplacementOutcome::Replaced:
        break;
    case ReplacementOutcome::Unchanged:
        // The box names no cause: the line on standard error does.
        noteMaintenance(QStringLiteral("the restore failed, every file is as it was before it: ") + failure);
        if (closing == ServicesClosing::ClosedNow)
            openServicesAfterFileWork();
        co_await warning(kRestoreFailed);
        co_return false;
    case ReplacementOutcome::Unfinished:
        // Some files hold the back-up's copies, others not, and they could not
        // be put back: nothing may open them. The program ends, and its next
        // start completes the restore before it opens any file.
        QStringList destinations;
        for (const FileReplacement &replacement : replacements)
            destinations << replacement.destination;
        noteMaintenance(QStringLiteral("the restore could neither be completed nor undone (%1): %2. The program "
                                       "ends; its next start completes the restore.")
                            .arg(failure, restoredFilesState(destinations)));
        cc::os::endProgramOnFailure(1);
        co_return false;
    }
    co_await info(kRestoreFinished);
    co_return true;
}

} // namespace cc::db
