/*
 * Turns a customer code and signature number into a path and moves the signature text between that
 * path and the program, as Windows-1252 bytes on disk. The writer and the reader take the path as
 * given, so callers must get it from signatureFilePath first.
 */
#include "master/customerextras/SignatureFiles.h"

#include "db/DatabaseFiles.h"
#include "platform/text/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace cc::master::customerextras {

std::optional<QString> signatureFilePath(const QString &customerCode, const QString &number)
{
    static const QRegularExpression code(QStringLiteral("^[A-Za-z0-9]{1,12}$"));
    static const QRegularExpression digit(QStringLiteral("^[1-4]$"));
    // Both patterns are anchored, so a code of 13 letters, a code with a slash or dot, or the
    // number "12" gives no path.
    if (!code.match(customerCode).hasMatch() || !digit.match(number).hasMatch())
        return std::nullopt;
    // Code "ab12" with number "2" gives Signature/SeqA/ab12-2: only the folder letter is
    // upper-cased.
    const QString folder = QStringLiteral("Signature/Seq") + customerCode.left(1).toUpper();
    return QDir(cc::db::dataFolderPath()).filePath(folder + u'/' + customerCode + u'-' + number);
}

bool writeSignatureFile(const QString &path, const QString &data)
{
    // The result is not looked at, since a folder that could not be made shows up as a failed open
    // below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = cc::text::toCp1252(data) + QByteArrayLiteral("\r\n");
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written;
}

QString readSignatureFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString content = cc::text::fromCp1252(file.readAll());
    file.close();
    if (content.isEmpty())
        return content;
    // Rounds up to whole records: 1024 characters stay one record, 1025 become two and are filled
    // to 2048.
    const qsizetype records = (content.size() + kSignatureRecord - 1) / kSignatureRecord;
    // The tail of the last record is blanks.
    return content.leftJustified(records * kSignatureRecord, u' ');
}

} // namespace cc::master::customerextras
