#include "credit/SalesInvoiceFiles.h"

#include "db/DatabaseFiles.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/registry/Registry.h"
#include "platform/settings/Settings.h"
#include "platform/text/Padding.h"

#include <QDir>

namespace cc::credit {

namespace {

QString nativeJoin(const QString &folder, const QString &relative)
{
    // The registry holds a Windows path; the files are found with '/' on any host.
    return QDir::fromNativeSeparators(folder + QLatin1Char('\\') + relative).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

std::optional<QString> salesInvoiceFolder(const QString &location)
{
    const qsizetype cut = location.lastIndexOf(QLatin1Char('\\'));
    if (cut < 0)
        return std::nullopt;
    return location.left(cut);
}

std::optional<QString> salesInvoiceFolderFromRegistry()
{
    QString location;
    registry::RegGetString(registry::Hive::LocalMachine, QStringLiteral("Software\\ZUK Software"),
                           QStringLiteral("ServerSILocation"), location);
    return salesInvoiceFolder(location);
}

QString siblingLocalDatabasePath(const QString &folder)
{
    return nativeJoin(folder, QStringLiteral("MainlocalSI.") + db::dataSuffix());
}

QString salesInvoiceDatabasePath(const QString &folder)
{
    return nativeJoin(folder, QStringLiteral("SvrSI\\SvrSumSI.") + db::dataSuffix());
}

QString salesInvoicePasswordPiece()
{
    const QString builtIn = dataguard::buildPasswordPieces().CurrentMidPart;
    return settings::Settings::value(QStringLiteral("Credit/SalesInvoicePasswordPiece"), builtIn).toString();
}

QString salesInvoicePassword(const QString &autoLoginPassword, const QString &piece)
{
    const QString login = text::trimBlanks(autoLoginPassword);
    return login + piece + login;
}

} // namespace cc::credit
