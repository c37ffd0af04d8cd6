// Where the sales-invoice module keeps its files and how its sales-invoice
// database is opened: the folder is the registry value ServerSILocation cut at
// its last separator; the database's password is the module's AutoLoginPassword,
// a three-character piece and AutoLoginPassword again. The piece is the setting
// "Credit/SalesInvoicePasswordPiece" (default: the built-in middle piece of the
// main password); it is never shown or logged.
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::credit {

// The folder of a module's program path (ServerSILocation, DuruzaDULocation):
// the text before its last separator, a backslash or a slash, whichever comes
// later (this server records its own path with slashes, an operator may write
// either); nothing when the value is empty or holds no separator.
std::optional<QString> moduleFolder(const QString &location);

// The folder of a module whose program path is the registry value `valueName`
// (HKEY_LOCAL_MACHINE\Software\ZUK Software): ServerSILocation for the
// sales-invoice module, DuruzaDULocation for this server.
std::optional<QString> moduleFolderFromRegistry(const QString &valueName);
std::optional<QString> salesInvoiceFolderFromRegistry();

// The files in the folder: the module's local database and its sales-invoice
// database, each with the data suffix as extension. Each part of a path is the
// folder's entry of that name in any letter case, where there is one.
QString siblingLocalDatabasePath(const QString &folder);
QString salesInvoiceDatabasePath(const QString &folder);
// The sales-invoice year database SvrSI\SvTrnSI<yyyy> of the folder.
QString salesInvoiceYearDatabasePath(const QString &folder, const QString &year);
// This server's local database and current database in its program folder.
QString callsCycleLocalDatabasePath(const QString &folder);
QString callsCycleDatabasePath(const QString &folder);

// The three-character piece of the sales-invoice password, from the settings.
QString salesInvoicePasswordPiece();

// The sales-invoice database's password built from the trimmed AutoLoginPassword.
QString salesInvoicePassword(const QString &autoLoginPassword, const QString &piece);

// The sales-invoice database of the folder, opened read-only on a handle of its
// own with the password built from the trimmed AutoLoginPassword of the first
// row of the sibling's ComputerSetup (its local database opened with the local
// password), each open inside the data-guard bracket. Nothing when either file
// is missing or ComputerSetup has no row; raises when a file does not open.
std::shared_ptr<engine::Database> openSalesInvoiceDatabase(const QString &folder);

// The same rule for any module's file: `dataPath` opened with login + piece +
// login, the login read from ComputerSetup of `localPath`; writable unless
// `readOnly`. Nothing when a file is missing or ComputerSetup has no row.
std::shared_ptr<engine::Database> openModuleDatabase(const QString &localPath, const QString &dataPath,
                                                     bool readOnly);

// This server's current database in the folder (DuruzaDULocation's), opened
// writable with this server's own main password: the log-in of the first row
// of ComputerSetup in its local database, or, where that row keeps a blank (the
// log-in password is kept there only for the log-in bypass), the log-in of the
// running program; the middle piece this server opens its own files with.
// Nothing when a file is missing or ComputerSetup has no row.
std::shared_ptr<engine::Database> openCallsCycleDatabase(const QString &folder);

// A file opened writable with the local password; nothing when it is missing.
std::shared_ptr<engine::Database> openWithLocalPassword(const QString &path);

} // namespace cc::credit
