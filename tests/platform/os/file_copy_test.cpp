// Whole files copied a piece at a time on a worker: every byte and the
// permissions arrive, the thread that awaits the copy serves while a slow
// source is read, a copy that cannot be made says why and leaves no file; and
// a file's stamp changes with a write.
#include "platform/os/FileCopy.h"

#include "support/AwaitTask.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace file_copy_test {

using namespace std::chrono_literals;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < bytes.size(); i += 4093)
        bytes[i] = char(i / 4093);
    return bytes;
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

TEST(FileCopy, EveryByteAndThePermissionsArrive)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        qsizetype bytes;
    };
    // A piece is 8 MiB.
    const Case cases[] = {{"empty", 0}, {"a few bytes", 5}, {"two pieces", 8 * 1024 * 1024 + 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString from = dir.filePath(QStringLiteral("from"));
        const QString to = dir.filePath(QStringLiteral("to"));
        const QByteArray bytes = patterned(c.bytes);
        ASSERT_NO_FATAL_FAILURE(write(from, bytes));
        ASSERT_TRUE(QFile::setPermissions(from, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        write(to, "an older file of that name");

        const QString failure = cc::test::awaitTask(cc::os::copyFileOnWorker(from, to));
        EXPECT_EQ(failure, QString());
        EXPECT_TRUE(bytesOf(to) == bytes);
        EXPECT_EQ(QFile::permissions(to), QFile::permissions(from));
    }
}

// A source that gives its bytes only while the thread serves, as a busy disk
// gives them late: each MiB is fed once a timer of the thread has fired since
// the one before (the feeder gives up waiting after a while, so that a copy
// that keeps the thread still ends). The copy waits for them off the thread,
// and the whole file arrives.
TEST(FileCopy, TheThreadServesWhileASlowSourceIsCopied)
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("slow"));
    const QString to = dir.filePath(QStringLiteral("to"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(from).constData(), 0600), 0);
    constexpr qsizetype kMiB = 1024 * 1024;
    const QByteArray bytes = patterned(4 * kMiB);

    std::atomic<int> ticks{0};
    QTimer tick;
    tick.setInterval(1ms);
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start();

    int fedWithoutATick = 0;
    std::thread feeder([&] {
        const int fd = ::open(QFile::encodeName(from).constData(), O_WRONLY | O_CLOEXEC);
        int ticksBefore = ticks.load();
        for (qsizetype sent = 0; fd >= 0 && sent < bytes.size(); sent += kMiB) {
            const auto giveUp = std::chrono::steady_clock::now() + 5s;
            while (ticks.load() == ticksBefore && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(1ms);
            fedWithoutATick += ticks.load() == ticksBefore ? 1 : 0;
            for (qsizetype written = 0; written < kMiB;) {
                const ssize_t n = ::write(fd, bytes.constData() + sent + written, size_t(kMiB - written));
                if (n <= 0)
                    break;
                written += n;
            }
            ticksBefore = ticks.load();
        }
        if (fd >= 0)
            ::close(fd);
    });
    const QString failure = cc::test::awaitTask(cc::os::copyFileOnWorker(from, to));
    tick.stop();
    feeder.join();

    EXPECT_EQ(failure, QString());
    EXPECT_TRUE(bytesOf(to) == bytes);
    EXPECT_EQ(fedWithoutATick, 0) << "the copy kept the thread while it waited for its source";
}

TEST(FileCopy, ACopyThatCannotBeMadeSaysWhyAndLeavesNoFile)
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("from"));
    ASSERT_NO_FATAL_FAILURE(write(from, "bytes"));
    struct Case {
        const char *name;
        QString from;
        QString to;
        const char *says;
    };
    const Case cases[] = {
        {"no source", dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("to")), "cannot open"},
        {"no target folder", from, dir.filePath(QStringLiteral("no-folder/to")), "cannot create"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString failure = cc::test::awaitTask(cc::os::copyFileOnWorker(c.from, c.to));
        EXPECT_TRUE(failure.startsWith(QLatin1String(c.says))) << qPrintable(failure);
        EXPECT_FALSE(QFile::exists(c.to));
    }
}

TEST(FileCopy, AFilesStampChangesWithAWriteAndTellsItsQuiet)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    ASSERT_NO_FATAL_FAILURE(write(path, "first"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    const std::optional<cc::os::FileStamp> before = cc::os::fileStamp(path);
    ASSERT_TRUE(before);
    EXPECT_TRUE(cc::os::quietFor(*before, 2s));
    EXPECT_EQ(cc::os::fileStamp(path), before); // a read, or nothing, changes nothing

    file.seek(0);
    file.write("FIRST"); // the same size
    file.close();
    const std::optional<cc::os::FileStamp> after = cc::os::fileStamp(path);
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    EXPECT_FALSE(cc::os::quietFor(*after, 2s));
    EXPECT_FALSE(cc::os::fileStamp(dir.filePath(QStringLiteral("missing"))));
}

} // namespace file_copy_test
