/*
 * Keeps the back-up log as fixed-size records, where the count in the header says how many entries
 * are valid. An append writes the new record first and the raised count after it, so one that
 * breaks off in between leaves the old entries and count standing. Reading opens the file for
 * writing too, because headerOf() may have to give it a header. Each call opens the file anew, and
 * nothing is kept in between.
 */
#include "db/BackupLog.h"

#include "platform/text/Cp1252.h"
#include "platform/text/FixedRecord.h"
#include "platform/text/Numbers.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace cc::db {

namespace {

constexpr int kTitleOffset = 8;
constexpr int kTitleWidth = 20;
constexpr int kCountOffset = 28;

constexpr cc::text::FieldSpec kEntryFields[] = {{"FolderName", 1, 64}, {"FolderPath", 65, 192}};
// Field positions count from 1: FolderPath at 65 is byte offset 64, and 64 + 192 fill the 256
// bytes.
static_assert(cc::text::fieldsAreConsecutive(kEntryFields));
static_assert(cc::text::layoutLength(kEntryFields) == kBackupLogRecordSize);

QByteArray blankPadded(const QString &text, int width)
{
    QByteArray bytes = cc::text::toCp1252(text).left(width);
    return bytes + QByteArray(width - bytes.size(), ' ');
}

void putCount(QByteArray &header, int entryCount)
{
    const float count = float(entryCount);
    quint32 bits;
    std::memcpy(&bits, &count, sizeof bits);
    qToLittleEndian(bits, header.data() + kCountOffset);
}

// EntryCount as a whole number; anything that is no count of records reads as 0.
int readCount(const QByteArray &header)
{
    const quint32 bits = qFromLittleEndian<quint32>(header.constData() + kCountOffset);
    float count;
    std::memcpy(&count, &bits, sizeof count);
    if (!std::isfinite(count) || count < 0.5f)
        return 0;
    // The cap comes before the rounding, since a huge float would not fit an int. 40000 reads as
    // 32767, which still counts as full.
    return count > float(kBackupLogCapacity + 1) ? kBackupLogCapacity + 1 : int(std::lround(count));
}

// The open log with its header; an empty file is given one.
std::optional<QByteArray> headerOf(QFile &file, const QDateTime &now)
{
    QByteArray header = file.read(kBackupLogRecordSize);
    if (header.size() == kBackupLogRecordSize)
        return header;
    // A first record shorter than 256 bytes counts as no header and is written over, with a count
    // of 0.
    header = backupLogHeaderRecord(now, 0);
    if (!file.seek(0) || file.write(header) != kBackupLogRecordSize)
        return std::nullopt;
    return header;
}

qint64 recordsIn(const QFile &file)
{
    // Rounds up, so a cut last record counts: 600 bytes give 855 / 256 = 3 records.
    return (file.size() + kBackupLogRecordSize - 1) / kBackupLogRecordSize;
}

} // namespace

QByteArray backupLogHeaderRecord(const QDateTime &createdAt, int entryCount)
{
    QByteArray header(kBackupLogRecordSize, '\0');
    const double day = cc::text::dayNumber(createdAt);
    quint64 bits;
    std::memcpy(&bits, &day, sizeof bits);
    qToLittleEndian(bits, header.data());
    header.replace(kTitleOffset, kTitleWidth, blankPadded(QLatin1String(kBackupLogTitle), kTitleWidth));
    putCount(header, entryCount);
    return header;
}

QByteArray backupLogEntryRecord(const BackupLogEntry &entry)
{
    cc::text::FixedRecord record(kEntryFields);
    record.set("FolderName", entry.folderName).set("FolderPath", entry.folderPath);
    return blankPadded(record.text(), kBackupLogRecordSize);
}

std::optional<QList<BackupLogEntry>> readBackupLog(const QString &path, const QDateTime &now)
{
    QFile file(path);
    // ReadWrite would create a missing file, so exists() is asked first.
    if (!file.exists() || !file.open(QIODevice::ReadWrite))
        return std::nullopt;
    const std::optional<QByteArray> header = headerOf(file, now);
    if (!header)
        return std::nullopt;
    // One record is the header: a count of 5 in a file of 3 records gives 2 entries.
    const qint64 count = qMin<qint64>(readCount(*header), recordsIn(file) - 1);
    QList<BackupLogEntry> entries;
    for (qint64 k = 1; k <= count; ++k) {
        file.seek(k * kBackupLogRecordSize);
        const cc::text::FixedRecord record(kEntryFields, cc::text::fromCp1252(file.read(kBackupLogRecordSize)));
        entries.append({record.trimmed("FolderName"), record.trimmed("FolderPath")});
    }
    return entries;
}

bool appendBackupLogEntry(const QString &path, const BackupLogEntry &entry, const QDateTime &now)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    std::optional<QByteArray> header = headerOf(file, now);
    if (!header)
        return false;
    const int count = readCount(*header);
    if (count >= kBackupLogCapacity)
        return false;
    // With 2 entries the new one goes to offset 3 * 256 = 768, over anything left there.
    if (!file.seek(qint64(count + 1) * kBackupLogRecordSize) ||
        file.write(backupLogEntryRecord(entry)) != kBackupLogRecordSize)
        return false;
    putCount(*header, count + 1);
    // flush() brings out write errors that buffering would hide until the file closes.
    return file.seek(0) && file.write(*header) == kBackupLogRecordSize && file.flush();
}

bool backupLogIsFull(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(kBackupLogRecordSize);
    return header.size() == kBackupLogRecordSize && readCount(header) >= kBackupLogCapacity;
}

} // namespace cc::db
