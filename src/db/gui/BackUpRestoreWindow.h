// The window `BackUpRestore`: mode options, drive, folder and log-file lists,
// the log-path box, the grid of earlier back-ups, Action and Close. Every
// handler forwards to BackupRestoreSession and then shows its state; the
// window itself holds no logic.
//
// The main window loads it after its close-all and opens it modal. While a
// handler runs (an operation copies, possibly for minutes, while the
// services serve on) the window takes no other click and does not close. Widgets
// carry the object names of the original controls (Option1_0, Option1_1,
// Drive1, Dir1, File1, Text1_3, Flex1, Command1, Command4, SSPanel5, Label3,
// Label4).
#pragma once

#include "db/BackupRestoreSession.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace cc::db::gui {

class BackUpRestoreWindow : public QDialog {
    Q_OBJECT
public:
    // Builds the window; load() fills it.
    explicit BackUpRestoreWindow(QWidget *parent = nullptr, BackupRestoreSession::Clock clock = {});

    // The load (`BackUpRestore.Load`), awaited before the window is opened: a
    // box it shows comes before the window, as the load's boxes do.
    [[nodiscard]] QCoro::Task<> load();

    BackupRestoreSession &session() { return session_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void build();
    void refresh();
    // Awaits a handler of the session, busy meanwhile, then shows the state.
    QCoro::Task<> refreshAfter(QCoro::Task<> handler);
    void setBusy(bool busy);
    void showBanner();
    void showFolderList();
    void showGrid();
    // The remarks column as wide as its heading and its widest text.
    void fitRemarksColumn();
    void placeForMode();

    BackupRestoreSession session_;
    bool refreshing_ = false;
    bool busy_ = false;

    QLabel *banner_ = nullptr;
    QRadioButton *backUpOption_ = nullptr;
    QRadioButton *restoreOption_ = nullptr;
    QLabel *roleCaption_ = nullptr;
    QComboBox *drives_ = nullptr;
    QListWidget *folders_ = nullptr;
    QListWidget *logFiles_ = nullptr;
    QLabel *location_ = nullptr;
    QPlainTextEdit *logPathBox_ = nullptr;
    QTableWidget *grid_ = nullptr;
    QPushButton *action_ = nullptr;
    QPushButton *close_ = nullptr;
};

} // namespace cc::db::gui
