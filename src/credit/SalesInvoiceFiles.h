// Where the sales-invoice module keeps its files and how its sales-invoice
// database is opened: the folder is the registry value ServerSILocation cut at
// its last backslash; the database's password is the module's AutoLoginPassword,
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

// The folder of a ServerSILocation value: the text before its last backslash;
// nothing when the value is empty or holds no backslash.
std::optional<QString> salesInvoiceFolder(const QString &location);

// The folder read from the registry (HKEY_LOCAL_MACHINE\Software\ZUK Software).
std::optional<QString> salesInvoiceFolderFromRegistry();

// The files in the folder: the module's local database and its sales-invoice
// database, each with the data suffix as extension.
QString siblingLocalDatabasePath(const QString &folder);
QString salesInvoiceDatabasePath(const QString &folder);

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

} // namespace cc::credit
