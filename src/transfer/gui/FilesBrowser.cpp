#include "transfer/gui/FilesBrowser.h"

#include "transfer/FilesBrowserPaths.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

namespace cc::transfer::gui {

namespace {

std::map<int, FilesBrowser::Receiver> &pickerReceivers()
{
    static std::map<int, FilesBrowser::Receiver> all;
    return all;
}

QStringList roots()
{
    QStringList out;
    for (const QFileInfo &drive : QDir::drives())
        out << drive.absoluteFilePath();
    if (out.isEmpty())
        out << QDir::rootPath();
    return out;
}

} // namespace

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

    // The start: where the caller's file name points.
    const PickerStart start = pickerStart(FilesBrowserPath(), roots());
    drives_->setCurrentText(start.drive);
    showFolder(start.folder);

    connect(drives_, &QComboBox::currentTextChanged, this, &FilesBrowser::driveChanged);
    connect(folders_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        showFolder(QDir(folder_).absoluteFilePath(item->text()));
    });
    connect(files_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { choose(item->text()); });
    connect(close_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

FilesBrowser::~FilesBrowser() = default;

void FilesBrowser::driveChanged(const QString &drive)
{
    showFolder(drive);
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
    const auto receiver = pickerReceivers().find(FilesBrowserCaller());
    if (receiver != pickerReceivers().end() && receiver->second)
        receiver->second(path);
    done(QDialog::Accepted);
}

} // namespace cc::transfer::gui
