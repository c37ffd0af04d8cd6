// The standard price file: what the price-list export writes and the
// price-list import reads as "ZUK Standard File". It is one record of 64 bytes
// (the 32-byte signature, then 32 bytes the reader writes back unchanged),
// followed by the bytes of a password-protected database file holding one
// table of the price-list layout.
//
// The database part is created and opened as a file of its own next to the
// standard file (a temporary copy), since the engine works on whole files.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace cc::transfer {

inline constexpr int kHeaderSize = 64;
inline constexpr int kSignatureSize = 32;

// The 32 bytes every standard price file begins with.
QByteArray standardFileSignature();

// Writes `path` as a standard file: the header record, then the bytes of the
// database file `databasePath`. The file takes the place of an existing one
// only once it is complete. False when it cannot be written.
bool writeStandardFile(const QString &path, const QString &databasePath);

// Copies the database part of the standard file `path` to `databasePath`.
// False when it cannot be read or written.
bool extractDatabase(const QString &path, const QString &databasePath);

} // namespace cc::transfer
