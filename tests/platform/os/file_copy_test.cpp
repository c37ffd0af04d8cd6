// Whole files copied a piece at a time: every byte and the permissions
// arrive, a file of several pieces lets a timer queued before it fire while
// it is copied, a copy that cannot be made says why and leaves no file; and
// a file's stamp changes with a write.
#include "platform/os/FileCopy.h"

#include "support/AwaitTask.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace file_copy_test {

using namespace std::chrono_literals;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

TEST(FileCopy, EveryByteArrivesAndTheThreadTakesTurnsMeanwhile)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        qsizetype bytes;
        std::chrono::milliseconds slice;
        bool turnsTaken; // a timer queued before the copy fired while it ran
    };
    // A piece is 8 MiB; a slice of a minute never ends within a copy.
    const Case cases[] = {{"empty", 0, 1min, false},
                          {"a few bytes", 5, 1min, false},
                          {"two pieces", 8 * 1024 * 1024 + 3, 1ms, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString from = dir.filePath(QStringLiteral("from"));
        const QString to = dir.filePath(QStringLiteral("to"));
        QByteArray bytes(c.bytes, '\0');
        for (qsizetype i = 0; i < bytes.size(); i += 4093)
            bytes[i] = char(i / 4093);
        ASSERT_NO_FATAL_FAILURE(write(from, bytes));
        ASSERT_TRUE(QFile::setPermissions(from, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        write(to, "an older file of that name");

        bool fired = false;
        QTimer queued;
        queued.setSingleShot(true);
        QObject::connect(&queued, &QTimer::timeout, [&fired] { fired = true; });
        queued.start(0);
        cc::os::TurnTaking turns(c.slice);
        const QString failure = cc::test::awaitTask(cc::os::copyFileTakingTurns(from, to, turns));
        const bool firedDuringCopy = fired;
        EXPECT_EQ(failure, QString());
        EXPECT_TRUE(bytesOf(to) == bytes);
        EXPECT_EQ(QFile::permissions(to), QFile::permissions(from));
        EXPECT_EQ(firedDuringCopy, c.turnsTaken);
        EXPECT_EQ(turns.turnsGiven() > 0, c.turnsTaken);
    }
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
        cc::os::TurnTaking turns(1ms);
        const QString failure = cc::test::awaitTask(cc::os::copyFileTakingTurns(c.from, c.to, turns));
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
