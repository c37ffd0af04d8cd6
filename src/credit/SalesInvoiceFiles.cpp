#include "credit/SalesInvoiceFiles.h"

#include "db/BackupFiles.h"
#include "db/DatabaseFiles.h"
#include "db/GuardBracket.h"
#include "db/PasswordFamilies.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Workspace.h"
#include "platform/dataguard/DataGuardBracket.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/registry/Registry.h"
#include "platform/settings/Settings.h"
#include "platform/text/Padding.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace cc::credit {

namespace {

// The file `relative` (its parts joined by backslashes) below `folder`, each
// part found in whatever letter case the folder holds it, as the modules' own
// system finds its files: this server writes MainlocalZOTA, the window asks for
// MainLocalZOTA. A part that is not there is kept as written. The registry
// holds a Windows path; the files are found with '/' on any host.
QString nativeJoin(const QString &folder, const QString &relative)
{
    QString path = QDir::fromNativeSeparators(folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty())
        path = QStringLiteral("/"); // a location such as \Server.exe: the root
    for (const QString &part : relative.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
        path = db::entryIgnoringCase(path, part);
    return path;
}

std::shared_ptr<engine::Database> openInDefaultWorkspace(const QString &path, const QString &password,
                                                         bool readOnly = true)
{
    return engine::Engine::instance().defaultWorkspace()->openDatabase(path, false, readOnly,
                                                                      db::openConnectText(password));
}

QString localPassword()
{
    QString password = db::openPassword(db::PasswordFamily::Local);
    if (password.isEmpty())
        password = dataguard::passwordPieces().LocalFilePassword;
    return password;
}

// The trimmed AutoLoginPassword of the first row; nothing without a row.
std::optional<QString> siblingAutoLoginPassword(const QString &localPath)
{
    const db::GuardBracket guard(localPath);
    const std::shared_ptr<engine::Database> local = openInDefaultWorkspace(localPath, localPassword());
    const auto set = local->openRecordset(QStringLiteral("Select * from ComputerSetup"), engine::RecordsetType::Snapshot);
    std::optional<QString> login;
    if (!set->eof())
        login = text::trimBlanks(set->value(QStringLiteral("AutoLoginPassword")).toString());
    set->close();
    local->close();
    return login;
}

} // namespace

std::optional<QString> moduleFolder(const QString &location)
{
    const qsizetype cut = std::max(location.lastIndexOf(QLatin1Char('\\')), location.lastIndexOf(QLatin1Char('/')));
    if (cut < 0)
        return std::nullopt;
    return location.left(cut);
}

std::optional<QString> moduleFolderFromRegistry(const QString &valueName)
{
    QString location;
    registry::RegGetString(registry::Hive::LocalMachine, QStringLiteral("Software\\ZUK Software"), valueName,
                           location);
    return moduleFolder(location);
}

std::optional<QString> salesInvoiceFolderFromRegistry()
{
    return moduleFolderFromRegistry(QStringLiteral("ServerSILocation"));
}

QString siblingLocalDatabasePath(const QString &folder)
{
    return nativeJoin(folder, QStringLiteral("MainlocalSI.") + db::dataSuffix());
}

QString salesInvoiceDatabasePath(const QString &folder)
{
    return nativeJoin(folder, QStringLiteral("SvrSI\\SvrSumSI.") + db::dataSuffix());
}

QString salesInvoiceYearDatabasePath(const QString &folder, const QString &year)
{
    return nativeJoin(folder, QStringLiteral("SvrSI\\SvTrnSI") + year + QLatin1Char('.') + db::dataSuffix());
}

QString callsCycleLocalDatabasePath(const QString &folder)
{
    return nativeJoin(folder, QStringLiteral("MainLocalZOTA.") + db::dataSuffix());
}

QString callsCycleDatabasePath(const QString &folder)
{
    return nativeJoin(folder, QStringLiteral("SvrCC\\SvrSumCC.") + db::dataSuffix());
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

std::shared_ptr<engine::Database> openModuleDatabase(const QString &localPath, const QString &dataPath,
                                                     bool readOnly)
{
    if (!QFileInfo::exists(dataPath) || !QFileInfo::exists(localPath))
        return nullptr;
    const std::optional<QString> login = siblingAutoLoginPassword(localPath);
    if (!login)
        return nullptr;
    const db::GuardBracket guard(dataPath);
    return openInDefaultWorkspace(dataPath, salesInvoicePassword(*login, salesInvoicePasswordPiece()), readOnly);
}

std::shared_ptr<engine::Database> openCallsCycleDatabase(const QString &folder)
{
    const QString localPath = callsCycleLocalDatabasePath(folder);
    const QString dataPath = callsCycleDatabasePath(folder);
    if (!QFileInfo::exists(dataPath) || !QFileInfo::exists(localPath))
        return nullptr;
    const std::optional<QString> stored = siblingAutoLoginPassword(localPath);
    if (!stored)
        return nullptr;
    // This server keeps its log-in password in ComputerSetup only while the
    // log-in bypass needs it; otherwise the row holds a blank and the log-in of
    // the running program, which the file's password was made from, stands in.
    const QString login = stored->isEmpty() ? db::LoginPassword() : *stored;
    const db::GuardBracket guard(dataPath);
    return openInDefaultWorkspace(dataPath, db::mainPasswordWith(login, dataguard::dataGuardCopies().MidFilePassword),
                                  false);
}

std::shared_ptr<engine::Database> openSalesInvoiceDatabase(const QString &folder)
{
    return openModuleDatabase(siblingLocalDatabasePath(folder), salesInvoiceDatabasePath(folder), true);
}

std::shared_ptr<engine::Database> openWithLocalPassword(const QString &path)
{
    if (!QFileInfo::exists(path))
        return nullptr;
    const db::GuardBracket guard(path);
    return openInDefaultWorkspace(path, localPassword(), false);
}

} // namespace cc::credit
