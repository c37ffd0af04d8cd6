/*
 * Packs a database file behind a 64-byte header record and unpacks it again. Both directions copy
 * the bytes unchanged in chunks of up to 64 KiB (1 << 16) and return false at the first open, read
 * or write that fails.
 */
#include "transfer/StandardPriceFile.h"

#include <QFile>
#include <QSaveFile>

namespace cc::transfer {

namespace {

constexpr char kSignature[] = "ZUK Standard Price File, v. 1.00";
// The array also holds the terminating zero, so sizeof is 33 and the text itself must be exactly
// 32 characters.
static_assert(sizeof(kSignature) - 1 == kSignatureSize);

} // namespace

QByteArray standardFileSignature()
{
    return QByteArray(kSignature, kSignatureSize);
}

bool writeStandardFile(const QString &path, const QString &databasePath)
{
    QFile database(databasePath);
    if (!database.open(QIODevice::ReadOnly))
        return false;
    // A return before commit() makes QSaveFile drop its temporary file, so an existing file at the
    // path stays as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray header = standardFileSignature();
    header += QByteArray(kHeaderSize - kSignatureSize, ' ');
    if (out.write(header) != kHeaderSize)
        return false;
    while (!database.atEnd()) {
        const QByteArray chunk = database.read(1 << 16);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return false;
    }
    return out.commit();
}

bool extractDatabase(const QString &path, const QString &databasePath)
{
    QFile in(path);
    // A file of exactly 64 bytes has no database part and is refused here.
    if (!in.open(QIODevice::ReadOnly) || in.size() <= kHeaderSize || !in.seek(kHeaderSize))
        return false;
    QFile out(databasePath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return false;
    }
    return out.flush();
}

} // namespace cc::transfer
