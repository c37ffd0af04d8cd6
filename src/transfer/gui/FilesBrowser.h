// The file picker `FilesBrowser` ("Files Browser by Vantrel International"):
// the drive list (Drive1, this machine's roots), the folder list (Dir1: ".."
// and the sub-folders of the current folder), the file list (File1: every
// file of it) and "&C l o s e" (Command1). It starts where
// `FilesBrowserPath` points; a double click on a file sets `FilesBrowserPath`
// to its path, hands it to the caller's file-name box (`FilesBrowserCaller`)
// and closes the picker.
#pragma once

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

    explicit FilesBrowser(QWidget *parent = nullptr);
    ~FilesBrowser() override;

    const QString &folder() const { return folder_; }
    // Shows a folder (Dir1's change).
    void showFolder(const QString &folder);
    // The double click on a file.
    void choose(const QString &fileName);

private:
    void driveChanged(const QString &drive);

    QComboBox *drives_ = nullptr;
    QListWidget *folders_ = nullptr;
    QListWidget *files_ = nullptr;
    QLabel *folderCaption_ = nullptr;
    QPushButton *close_ = nullptr;
    QString folder_;
};

} // namespace cc::transfer::gui
