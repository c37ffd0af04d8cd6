// The back-up log file, byte for byte.
#include "db/BackupLog.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cc::db {
namespace backup_log_test {

namespace {

// Fixed so that the header bytes can be spelled out: day 47911 is 4 March 2031 counted from 30
// December 1899, and 10:20:30 is 37230 of 86400 seconds, or 0.4309 of a day.
const QDateTime kWritten(QDate(2031, 3, 4), QTime(10, 20, 30));

// The open is not asserted, because a fatal assertion needs a function returning void; a file that
// does not open reads as empty.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Replaces the whole content. The file closes on return, so the bytes are on disk for the next
// reader. A failed assertion leaves only this helper, not the calling test.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Each test gets its own temporary folder, so the log does not exist until the test makes it.
class BackupLogFile : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("BAK-ZOTA-20310304.ZCC")); }
    QTemporaryDir dir;
};

TEST_F(BackupLogFile, RecordsFollowTheFixedLayout)
{
    ASSERT_TRUE(appendBackupLogEntry(path(), {QStringLiteral("BAK-ZOTA-20310304-2031-03-04-10-20-30"),
                                              QStringLiteral("/zuk/BAK-ZOTA/BAK-ZOTA-20310304-2031-03-04-10-20-30")},
                                     kWritten));
    const QByteArray bytes = bytesOf(path());
    // The first append creates the log: a 256-byte header plus one entry of 64 + 192 bytes.
    ASSERT_EQ(bytes.size(), 512);

    // Header: day number 47911.4309... as a little-endian double, the title,
    // the count 1 as a little-endian single, zeros.
    EXPECT_EQ(bytes.left(8).toHex(), QByteArray("4a9ff4c9ed64e740"));
    EXPECT_EQ(bytes.mid(8, 20), QByteArray("ZUK(R)-BackUpRestore"));
    EXPECT_EQ(bytes.mid(28, 4).toHex(), QByteArray("0000803f"));
    EXPECT_EQ(bytes.mid(32, 224), QByteArray(224, '\0'));

    // Entry 1: name in 64 bytes, path in 192, blank-padded.
    const QByteArray name = "BAK-ZOTA-20310304-2031-03-04-10-20-30";
    const QByteArray folder = "/zuk/BAK-ZOTA/" + name;
    // The name is 37 bytes long, so 27 blanks follow it; the 51-byte path is followed by 141.
    EXPECT_EQ(bytes.mid(256, 64), name + QByteArray(64 - name.size(), ' '));
    EXPECT_EQ(bytes.mid(320, 192), folder + QByteArray(192 - folder.size(), ' '));
}

TEST_F(BackupLogFile, EntriesReadBackTrimmedAndCutToTheirWidth)
{
    const QString longPath = QStringLiteral("/x/") + QString(250, QLatin1Char('p'));
    ASSERT_TRUE(appendBackupLogEntry(path(), {QStringLiteral("First"), QStringLiteral("/a/First")}, kWritten));
    // Both fields are too long: 70 characters are cut to 64 and 253 to 192. The time is a minute
    // later, so a header rewritten by this append would show below.
    ASSERT_TRUE(appendBackupLogEntry(path(), {QString(70, QLatin1Char('n')), longPath}, kWritten.addSecs(60)));
    const auto entries = readBackupLog(path(), kWritten);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2);
    EXPECT_EQ((*entries)[0].folderName, QStringLiteral("First"));
    EXPECT_EQ((*entries)[0].folderPath, QStringLiteral("/a/First"));
    EXPECT_EQ((*entries)[1].folderName, QString(64, QLatin1Char('n')));
    EXPECT_EQ((*entries)[1].folderPath, longPath.left(192));
    // The header keeps the time it was first written.
    EXPECT_EQ(bytesOf(path()).left(8).toHex(), QByteArray("4a9ff4c9ed64e740"));
}

TEST_F(BackupLogFile, AnEmptyFileIsGivenAHeaderAndAMissingOneIsNoLog)
{
    // Must come before the empty file is written: a missing log gives no list at all, an empty
    // file gives an empty list.
    EXPECT_FALSE(readBackupLog(path(), kWritten));
    writeBytes(path(), {});
    const auto entries = readBackupLog(path(), kWritten);
    ASSERT_TRUE(entries);
    EXPECT_TRUE(entries->isEmpty());
    // Reading alone wrote this header, with a count of 0.
    const QByteArray bytes = bytesOf(path());
    ASSERT_EQ(bytes.size(), 256);
    EXPECT_EQ(bytes.mid(8, 20), QByteArray("ZUK(R)-BackUpRestore"));
    EXPECT_EQ(bytes.mid(28, 4), QByteArray(4, '\0'));
}

TEST_F(BackupLogFile, TheCountIsTrustedOnlyAsFarAsTheFileHoldsRecords)
{
    QByteArray header = backupLogHeaderRecord(kWritten, 0);
    // Four bytes replace four, so the record keeps its size. The header now claims 32766 entries
    // while one follows, and the reader must stop at that one.
    header.replace(28, 4, QByteArray::fromHex("00fcff46")); // 32766
    writeBytes(path(), header + backupLogEntryRecord({QStringLiteral("Only"), QStringLiteral("/only")}));
    const auto entries = readBackupLog(path(), kWritten);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1);
    EXPECT_EQ((*entries)[0].folderName, QStringLiteral("Only"));

    // A full log takes no more entries.
    EXPECT_TRUE(backupLogIsFull(path()));
    const QByteArray before = bytesOf(path());
    EXPECT_FALSE(appendBackupLogEntry(path(), {QStringLiteral("More"), QStringLiteral("/more")}, kWritten));
    EXPECT_EQ(bytesOf(path()), before);
}

} // namespace
} // namespace backup_log_test
} // namespace cc::db
