/*
 * Serves the installation's identity and the passwords and format code for opening a file, all
 * taken from settings with built-in defaults. The identity is read once and kept, while
 * OpenZUKData reads its settings anew at each call. A file's format code is looked up by file
 * name, and recordCurrentFormat resets it after a conversion.
 */
#include "platform/dataguard/DataGuard.h"

#include "platform/dataguard/PasswordPieces.h"
#include "platform/settings/Settings.h"

#include <cstdio>

namespace cc::dataguard {

namespace {

QString guardSetting(const char *key, const QString &fallback)
{
    return settings::Settings::value(QLatin1String(key), fallback).toString();
}

} // namespace

DataGuard &DataGuard::instance()
{
    static DataGuard guard;
    return guard;
}

bool isValidDataSuffix(const QString &suffix)
{
    if (suffix.size() != 3)
        return false;
    for (QChar c : suffix) {
        const char16_t u = c.unicode();
        // Plain ranges admit ASCII only; QChar::isLetterOrNumber would also pass letters such as
        // é.
        if (!((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')))
            return false;
    }
    return true;
}

// Calling this again refreshes the kept identity; otherwise a changed setting goes unnoticed by
// the getters once prepared_ is set.
void DataGuard::PrepareGuard()
{
    companyName_ = guardSetting("DataGuard/CompanyName", QLatin1String(kDefaultCompanyName));
    dataSuffix_ = guardSetting("DataGuard/DataSuffix", QLatin1String(kDefaultDataSuffix));
    if (!isValidDataSuffix(dataSuffix_)) {
        std::fprintf(stderr,
                     "ccserver: the setting DataGuard/DataSuffix \"%s\" is not three letters or digits; "
                     "the data suffix %s is used\n",
                     qPrintable(dataSuffix_), kDefaultDataSuffix);
        std::fflush(stderr);
        dataSuffix_ = QLatin1String(kDefaultDataSuffix);
    }
    prepared_ = true;
}

QString DataGuard::GuardCompanyName()
{
    if (!prepared_)
        PrepareGuard();
    return companyName_;
}

QString DataGuard::GuardDataSuffix()
{
    if (!prepared_)
        PrepareGuard();
    return dataSuffix_;
}

namespace {

// The setting that holds the storage format code of the file at path. The path
// may be written with either separator.
QString formatCodeKey(const QString &path)
{
    // Without a separator both searches give -1, so the whole text is the name. "data\orders.mdb"
    // becomes "ORDERS.MDB"; files of the same name in different folders share one entry.
    const QString fileName = path.mid(qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1)
                                 .toUpper();
    return QStringLiteral("DataGuard/FormatCodeOf/") + fileName;
}

} // namespace

// Fills the values of both password families whatever the mode, overwriting what the caller handed
// in.
void DataGuard::OpenZUKData(qint16 &mode, QString &path)
{
    Q_UNUSED(mode);
    const PasswordPieces &pieces = passwordPieces();
    MidFilePassword = guardSetting("DataGuard/MidFilePassword", pieces.CurrentMidPart);
    MidFilePasswordOld = pieces.PreviousMidPart;
    LocalPassword = guardSetting("DataGuard/LocalPassword", pieces.LocalFilePassword);
    DAO36Code = settings::Settings::value(formatCodeKey(path), currentFormatCode()).toString();
}

// Removing the entry is enough, because OpenZUKData falls back to currentFormatCode() when none is
// stored.
void DataGuard::recordCurrentFormat(const QString &path)
{
    // Written out at once: the file in the current format is in place already.
    settings::Settings::remove(formatCodeKey(path));
    settings::Settings::sync();
}

void DataGuard::CloseZUKData(qint16 &mode, QString &path)
{
    Q_UNUSED(mode);
    Q_UNUSED(path);
}

} // namespace cc::dataguard
