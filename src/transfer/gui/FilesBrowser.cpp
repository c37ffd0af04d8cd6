#include "transfer/gui/FilesBrowser.h"

#include "platform/ui/MessageBox.h"
#include "transfer/FilesBrowserPaths.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QVBoxLayout>

#include <map>

namespace cc::transfer::gui {

namespace {

std::map<int, FilesBrowser::Receiver> &pickerReceivers()
{
    static std::map<int, FilesBrowser::Receiver> all;
    return all;
}

constexpr auto kDriveNotReady = "Drive is not ready.";
constexpr auto kDriveNotReadyTitle = "Trenmor(R) - Head Office";
// Retry and Cancel go round at most this often before the first drive is taken.
constexpr int kDriveTries = 20;

FilesBrowser::DriveCheck &driveCheck()
{
    static FilesBrowser::DriveCheck check;
    return check;
}

bool driveReady(const QString &drive)
{
    if (driveCheck())
        return driveCheck()(drive);
    return QStorageInfo(drive).isReady();
}

// The mounted volumes, the system's root first.
QStringList roots()
{
    QStringList out{QDir::rootPath()};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (!out.contains(root))
            out << root;
    }
    return out;
}

} // namespace

void FilesBrowser::setDriveCheck(DriveCheck check)
{
    driveCheck() = std::move(check);
}

void FilesBrowser::setReceiver(int caller, Receiver receiver)
{
    if (receiver)
        pickerReceivers()[caller] = std::move(receiver);
    else
        pickerReceivers().erase(caller);
}

FilesBrowser::FilesBrowser(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Files Browser by Vantrel International"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Drive:"), this));
    drives_ = new QComboBox(this);
    drives_->setObjectName(QStringLiteral("Drive1"));
    drives_->addItems(roots());
    layout->addWidget(drives_);
    layout->addWidget(new QLabel(QStringLiteral("Sub Directory:"), this));
    folderCaption_ = new QLabel(this);
    layout->addWidget(folderCaption_);
    folders_ = new QListWidget(this);
    folders_->setObjectName(QStringLiteral("Dir1"));
    layout->addWidget(folders_);
    layout->addWidget(new QLabel(QStringLiteral("Filename:"), this));
    files_ = new QListWidget(this);
    files_->setObjectName(QStringLiteral("File1"));
    layout->addWidget(files_);
    close_ = new QPushButton(QStringLiteral("&C l o s e"), this);
    close_->setObjectName(QStringLiteral("Command1"));
    close_->setAutoDefault(false);
    layout->addWidget(close_);

    // The start: where the caller's file name points; a drive that is not
    // ready starts at the first drive, without a message.
    PickerStart start = pickerStart(FilesBrowserPath(), roots());
    if (!driveReady(start.drive))
        start = {roots().first(), roots().first()};
    drives_->setCurrentText(start.drive);
    showFolder(start.folder);

    connect(drives_, &QComboBox::currentTextChanged, this, [this](const QString &drive) { driveChanged(drive); });
    connect(folders_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        showFolder(QDir(folder_).absoluteFilePath(item->text()));
    });
    connect(files_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { choose(item->text()); });
    connect(close_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

FilesBrowser::~FilesBrowser() = default;

QCoro::Task<> FilesBrowser::driveChanged(QString drive)
{
    const QPointer<FilesBrowser> alive(this);
    for (int tries = 0; tries < kDriveTries; ++tries) {
        if (driveReady(drive)) {
            showFolder(drive);
            co_return;
        }
        const ui::Answer answer =
            co_await ui::messageBox(QLatin1String(kDriveNotReady), ui::Icon::Information, ui::Buttons::RetryCancel,
                                    ui::Answer::Cancel, QLatin1String(kDriveNotReadyTitle));
        if (!alive)
            co_return;
        if (answer != ui::Answer::Retry) {
            drive = roots().first();
            const QSignalBlocker quiet(drives_);
            drives_->setCurrentText(drive);
        }
    }
    showFolder(roots().first());
}

void FilesBrowser::showFolder(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists())
        dir = QDir(roots().first());
    folder_ = QDir::cleanPath(dir.absolutePath());
    if (!folder_.endsWith(QLatin1Char('/')) && QDir(folder_).isRoot())
        folder_ += QLatin1Char('/');
    folderCaption_->setText(QDir::toNativeSeparators(folder_));
    folders_->clear();
    if (!dir.isRoot())
        folders_->addItem(QStringLiteral(".."));
    folders_->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    files_->clear();
    files_->addItems(dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void FilesBrowser::choose(const QString &fileName)
{
    const QString path = pickedPath(folder_, fileName);
    FilesBrowserPath() = path;
    // A copy is called: a receiver may replace or let go of itself (its
    // window going), which would destroy the one in the table as it runs.
    const auto found = pickerReceivers().find(FilesBrowserCaller());
    const Receiver receiver = found != pickerReceivers().end() ? found->second : Receiver();
    if (receiver)
        receiver(path);
    done(QDialog::Accepted);
}

} // namespace cc::transfer::gui
