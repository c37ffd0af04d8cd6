// The back-up and restore window without its widgets: its state (mode, drive,
// folder, log files, log-path box, log grid, banner) and what its handlers do.
// The window (db/gui/BackUpRestoreWindow) forwards each event here and shows
// the state afterwards; tests drive it directly. A handler that may show a box
// is a coroutine: the window awaits it before it shows the state.
//
// Both operations copy live files only while the services are closed
// (ServicesGate.h). When the window opens with the services serving, each
// closes them itself for the files it must: a back-up first copies, while
// they serve (the copies made on a worker thread, cc::os::copyFileOnWorker),
// the files nothing has written for a while (the history files of years gone
// by), then closes them, lists the files again, copies the others and any
// file written since its copy, and opens them again; a
// restore closes them and leaves them closed until the window goes. A
// restore puts every file of the back-up in place, or none
// (FileSetReplacement.h).
#pragma once

#include "db/BackupFiles.h"
#include "db/BackupLog.h"

#include "platform/os/FileCopy.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace cc::db {

enum class BackupMode { BackUp, Restore };

struct BackupGrid {
    QList<BackupLogEntry> entries;  // row k (from 1) shows entry k; one empty row follows
    bool visible = false;
    int currentRow = 1;             // the header is row 0
    int topRow = 1;                 // the first row scrolled into view
    bool highlighted = false;       // the current row's cells are shown selected
};

struct BackupRestoreState {
    BackupMode mode = BackupMode::BackUp;
    BackupRole role;
    QString logStem;                // `LogStem`
    QString logPath;                // `LogPath`: the central log
    QString drive;                  // `Drive1`
    QString folder;                 // `Dir1`
    QStringList logFiles;           // `File1`: names of the folder's "BAK-*.*" files
    int selectedLogFile = -1;
    QString logPathBox;             // `Text1(3)`
    bool logPathBoxEnabled = false;
    QString locationCaption;        // `Label3`
    BackupGrid grid;                // `Flex1`
    bool actionEnabled = false;     // `Command1`
    int bannerStyle = 0;            // `SSPanel5`
    QString bannerText;
    QString backupFolderName;       // `BackupFolderName`
    QString backupFolderPath;       // `BackupFolderPath`
    QString dataCopyFolder;         // `DataCopyFolder`
    bool filesListed = false;       // `FilesListed`
};

class BackupRestoreSession {
public:
    using Clock = std::function<QDateTime()>;
    // The clock gives the date and time of the back-up folders and log headers.
    explicit BackupRestoreSession(Clock clock = {});
    // The session goes with its window (at the program's end) while a handler
    // may still wait: for a box, for the services to close, for a copy's
    // piece or a removal on the worker. Whatever wait it returns from, the
    // handler then touches neither the session nor its window again and
    // starts nothing more: a back-up stops after the piece being copied and
    // leaves its folder noted for the next start to clear; a restore that has
    // not begun to put files in place puts none.
    ~BackupRestoreSession();
    BackupRestoreSession(const BackupRestoreSession &) = delete;
    BackupRestoreSession &operator=(const BackupRestoreSession &) = delete;

    const BackupRestoreState &state() const { return state_; }

    // Asked to show the banner at once while an operation runs.
    std::function<void()> repaint;

    // `BackUpRestore.Load`.
    [[nodiscard]] QCoro::Task<> load();
    // `Option1.Click`.
    void selectMode(BackupMode mode);
    // `Drive1.Change`: a drive that cannot be read asks to retry (a few times
    // at most); Cancel falls back to the drive of the program folder.
    [[nodiscard]] QCoro::Task<> changeDrive(QString drive);
    // `Dir1.Change`.
    void changeFolder(const QString &folder);
    // `File1.Click` with the clicked file's name.
    void clickLogFile(const QString &name);
    // The grid's choice of current row.
    void setCurrentRow(int row);
    // `Command1.Click`: confirmation, then the operation of the mode.
    [[nodiscard]] QCoro::Task<> action();

    // The operations behind Action, callable on their own (no confirmation).
    // False when they stopped before the end (a message told why).
    [[nodiscard]] QCoro::Task<bool> backUpNow();
    [[nodiscard]] QCoro::Task<bool> restoreFromBackup();

    // Expires once the session and every handler of it have ended: a handler
    // still waiting after the session went holds it. Tests tell by it that
    // nothing of the window's work is left suspended at the program's end.
    std::weak_ptr<const bool> handlersRunning() const { return gone_; }

    // The drives to choose from and the drive a path lies on.
    static QStringList drives();
    static QString driveOf(const QString &path);

private:
    QCoro::Task<> prepareBackupLog();
    // The copies of a back-up into its folder, the files listed now; nothing
    // when the data folder cannot be listed.
    std::optional<QList<FileReplacement>> backupCopiesNow() const;
    // The back-up's copies, the quiet files first (see above), the list taken
    // again once the services are closed; false when a copy failed or the
    // services could not be closed.
    QCoro::Task<bool> copyForBackUp(cc::os::Abandoned gone);
    void loadBackupLog(const QString &path);
    bool appendEntry();
    void refreshLogFiles();
    QString logPathIn(const QString &folder) const;
    QString currentFolderOn(const QString &drive) const;
    void applyModeLayout();
    void setBanner(int style, const char *text);
    QDateTime now() const;

    Clock clock_;
    BackupRestoreState state_;
    // True once the session has gone. Each handler that waits keeps its own
    // copy, taken before its first wait, and looks at it after every wait.
    std::shared_ptr<bool> gone_ = std::make_shared<bool>(false);
};

} // namespace cc::db
