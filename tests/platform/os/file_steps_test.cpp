// The file steps of a set of replacements: a rename is one rename, never a
// copy and a removal: refused, it leaves no new file and the file where it
// was, and says the system's error; the steps a test makes fail fail as the
// system would, with the error it names.
#include "platform/os/FileSteps.h"
#include "platform/os/StoredOnDisk.h"

#include "support/UnwritableFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include <sys/stat.h>

namespace file_steps_test {

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

quint64 deviceOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_dev) : 0;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

struct FaultGone {
    ~FaultGone() { cc::os::setFileEventFault({}); }
};

} // namespace

// Each way the system refuses a rename: the file stays where it was with its
// bytes, nothing new appears where it was to go, and the reason is the
// system's own, named.
TEST(FileSteps, ARefusedRenameLeavesNoNewFileAndNamesTheSystemsError)
{
    QTemporaryDir here;
    ASSERT_TRUE(here.isValid());
    const QString from = here.filePath(QStringLiteral("A.ZCC"));
    const struct Case {
        const char *what;
        // Makes the refusal; the folder the file was to go to. Empty: the
        // case cannot be made here.
        std::function<QString(QTemporaryDir &other)> arrange;
        const char *error;
    } cases[] = {
        {"a file of that name there",
         [&](QTemporaryDir &) {
             writeBytes(here.filePath(QStringLiteral("B.ZCC")), "taken");
             return here.path();
         },
         "(EEXIST)"},
        {"another file system",
         [&](QTemporaryDir &other) {
             return deviceOf(other.path()) != deviceOf(here.path()) ? other.path() : QString();
         },
         "(EXDEV)"},
        {"the system's fault made by a test",
         [&](QTemporaryDir &) {
             cc::os::setFileEventFault([](cc::os::FileEvent event, const QString &, const QString &) {
                 return event == cc::os::FileEvent::Rename ? EIO : 0;
             });
             return here.path();
         },
         "Input/output error (EIO)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const FaultGone faultGone;
        QTemporaryDir other(QStringLiteral("/dev/shm/cc-file-steps-XXXXXX"));
        QFile::remove(here.filePath(QStringLiteral("B.ZCC")));
        writeBytes(from, "live");
        const QString folder = c.arrange(other);
        if (folder.isEmpty()) {
            std::fprintf(stderr, "skipped here: %s\n", c.what);
            continue;
        }
        const QStringList before = filesIn(folder);
        const QString to = QDir(folder).filePath(QStringLiteral("B.ZCC"));
        QString error;
        EXPECT_FALSE(cc::os::renameFile(from, to, &error));
        EXPECT_TRUE(error.endsWith(QLatin1String(c.error))) << qPrintable(error);
        EXPECT_EQ(bytesOf(from), QByteArray("live"));
        EXPECT_EQ(filesIn(folder), before);
    }

    // A folder that cannot be changed (as a disk remounted read-only or an
    // immutable folder): the file stays, under its name only.
    writeBytes(from, "live");
    cc::test::UnwritableFolder unwritable(here.path());
    if (!unwritable.made())
        GTEST_SKIP() << "chattr cannot make a folder immutable here";
    const QString to = here.filePath(QStringLiteral("A.ZCC.old$"));
    QString error;
    EXPECT_FALSE(cc::os::renameFile(from, to, &error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("(EPERM)"))) << qPrintable(error);
    EXPECT_FALSE(cc::os::removeFile(from, &error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("(EPERM)"))) << qPrintable(error);
    unwritable.release();
    EXPECT_EQ(filesIn(here.path()), QStringList{QStringLiteral("A.ZCC")});
    EXPECT_EQ(bytesOf(from), QByteArray("live"));
}

// A rename over a file replaces it in one step; a removal of a file that is
// not there is no failure; a flush a test makes fail says the error.
TEST(FileSteps, ARenameOverReplacesAndAFailedFlushSaysWhy)
{
    QTemporaryDir here;
    const QString from = here.filePath(QStringLiteral("new"));
    const QString to = here.filePath(QStringLiteral("old"));
    writeBytes(from, "new");
    writeBytes(to, "old");
    QString error;
    EXPECT_TRUE(cc::os::renameOver(from, to, &error)) << qPrintable(error);
    EXPECT_EQ(bytesOf(to), QByteArray("new"));
    EXPECT_EQ(filesIn(here.path()), QStringList{QStringLiteral("old")});
    EXPECT_TRUE(cc::os::removeFile(from, &error));

    const FaultGone faultGone;
    cc::os::setFileEventFault([](cc::os::FileEvent event, const QString &, const QString &) {
        return event == cc::os::FileEvent::StoreFolder ? ENOSPC : 0;
    });
    EXPECT_TRUE(cc::os::storeFileOnDisk(to, &error));
    EXPECT_FALSE(cc::os::storeFolderOnDisk(here.path(), &error));
    EXPECT_EQ(error, QStringLiteral("No space left on device (ENOSPC)"));
}

} // namespace file_steps_test
