/*
 * Builds the passwords and connection texts of the database files from one process-wide log-in
 * string and the data guard's pieces. Creation reads the built-in pieces and opening reads the
 * last bracket's copies, so the log-in must be set, and for opening a bracket run, before a
 * password is asked for.
 */
#include "db/PasswordFamilies.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/dataguard/PasswordPieces.h"

namespace cc::db {

namespace {

QString &loginPassword()
{
    // Constructed on first use and empty until setLoginPassword runs; reader and setter share this
    // one string.
    static QString password;
    return password;
}

} // namespace

PasswordFamily familyOf(DbFile file)
{
    return isLocalFamilyFile(file) ? PasswordFamily::Local : PasswordFamily::Main;
}

qint16 dataGuardModeOf(PasswordFamily family)
{
    return family == PasswordFamily::Local ? cc::dataguard::kLocalFamilyMode : cc::dataguard::kMainFamilyMode;
}

PasswordFamily familyOfMode(qint16 mode)
{
    return mode == cc::dataguard::kLocalFamilyMode ? PasswordFamily::Local : PasswordFamily::Main;
}

QString LoginPassword()
{
    return loginPassword();
}

void setLoginPassword(const QString &password)
{
    loginPassword() = password;
}

QString mainPasswordWith(const QString &login, const QString &middle)
{
    // Login "ab" with middle "X" gives "abXab"; an empty login leaves just the middle.
    return login + middle + login;
}

QString creationPassword(PasswordFamily family)
{
    const cc::dataguard::PasswordPieces &pieces = cc::dataguard::passwordPieces();
    if (family == PasswordFamily::Local)
        return pieces.LocalFilePassword;
    return mainPasswordWith(LoginPassword(), pieces.CurrentMidPart);
}

QString openPassword(PasswordFamily family)
{
    const cc::dataguard::DataGuardCopies &copies = cc::dataguard::dataGuardCopies();
    if (family == PasswordFamily::Local)
        return copies.LocalPassword;
    return mainPasswordWith(LoginPassword(), copies.MidFilePassword);
}

QString creationConnectText(const QString &password)
{
    return QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0;pwd=") + password;
}

QString openConnectText(const QString &password)
{
    return QStringLiteral(";pwd=") + password;
}

} // namespace cc::db
