// The file picker `FilesBrowser` ("Files Browser by Vantrel International"):
// the drive list (Drive1, this machine's mounted volumes), the folder list (Dir1: ".."
// and the sub-folders of the current folder), the file list (File1: every
// file of it) and "&C l o s e" (Command1). It starts where
// `FilesBrowserPath` points; a double click on a file sets `FilesBrowserPath`
// to its path, hands it to the caller's file-name box (`FilesBrowserCaller`)
// and closes the picker. A drive that is not ready (a volume that cannot be
// read) gives "Drive is not ready." with Retry and Cancel; Cancel falls back
// to the first drive.
#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace cc::transfer::gui {

class FilesBrowser : public QDialog {
    Q_OBJECT
public:
    // The file-name boxes of the callers, by caller number.
    using Receiver = std::function<void(const QString &path)>;
    static void setReceiver(int caller, Receiver receiver);
    // Whether a drive can be read now; tests put their own check here
    // (nothing: the volume's own readiness).
    using DriveCheck = std::function<bool(const QString &drive)>;
    static void setDriveCheck(DriveCheck check);

    explicit FilesBrowser(QWidget *parent = nullptr);
    ~FilesBrowser() override;

    const QString &folder() const { return folder_; }
    // Shows a folder (Dir1's change).
    void showFolder(const QString &folder);
    // The double click on a file.
    void choose(const QString &fileName);
    // Drive1's change: the drive's current folder, once the drive is ready.
    QCoro::Task<> driveChanged(QString drive);

private:

    QComboBox *drives_ = nullptr;
    QListWidget *folders_ = nullptr;
    QListWidget *files_ = nullptr;
    QLabel *folderCaption_ = nullptr;
    QPushButton *close_ = nullptr;
    QString folder_;
};

} // namespace cc::transfer::gui
