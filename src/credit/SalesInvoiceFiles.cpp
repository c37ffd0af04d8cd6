#include "credit/SalesInvoiceFiles.h"

#include "db/DatabaseFiles.h"
#include "db/GuardBracket.h"
#include "db/PasswordFamilies.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Workspace.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/registry/Registry.h"
#include "platform/settings/Settings.h"
#include "platform/text/Padding.h"

#include <QDir>
#include <QFileInfo>

namespace cc::credit {

namespace {

QString nativeJoin(const QString &folder, const QString &relative)
{
    // The registry holds a Windows path; the files are found with '/' on any host.
    return QDir::fromNativeSeparators(folder + QLatin1Char('\\') + relative).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

std::shared_ptr<engine::Database> openInDefaultWorkspace(const QString &path, const QString &password)
{
    return engine::Engine::instance().defaultWorkspace()->openDatabase(path, false, true,
                                                                      db::openConnectText(password));
}

// The trimmed AutoLoginPassword of the first row; nothing without a row.
std::optional<QString> siblingAutoLoginPassword(const QString &localPath)
{
    const db::GuardBracket guard(localPath);
    QString password = db::openPassword(db::PasswordFamily::Local);
    if (password.isEmpty())
        password = dataguard::passwordPieces().LocalFilePassword;
    const std::shared_ptr<engine::Database> local = openInDefaultWorkspace(localPath, password);
    const auto set = local->openRecordset(QStringLiteral("Select * from ComputerSetup"), engine::RecordsetType::Snapshot);
    std::optional<QString> login;
    if (!set->eof())
        login = text::trimBlanks(set->value(QStringLiteral("AutoLoginPassword")).toString());
    set->close();
    local->close();
    return login;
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

std::shared_ptr<engine::Database> openSalesInvoiceDatabase(const QString &folder)
{
    const QString salesInvoicePath = salesInvoiceDatabasePath(folder);
    const QString localPath = siblingLocalDatabasePath(folder);
    if (!QFileInfo::exists(salesInvoicePath) || !QFileInfo::exists(localPath))
        return nullptr;
    const std::optional<QString> login = siblingAutoLoginPassword(localPath);
    if (!login)
        return nullptr;
    const db::GuardBracket guard(salesInvoicePath);
    return openInDefaultWorkspace(salesInvoicePath, salesInvoicePassword(*login, salesInvoicePasswordPiece()));
}

} // namespace cc::credit
