// The signature files: one text file per customer and signature number, at
// <program folder>/SvrCC/Signature/Seq<first character of the code, upper-
// cased>/<code>-<number>. Only a code of 1 to 12 letters and digits and a
// number of 1 to 4 name a file; nothing else ever reaches a path.
#pragma once

#include <QString>

#include <optional>

namespace cc::master::customerextras {

// The file of the customer's signature; nothing when the code or the number
// cannot name one.
std::optional<QString> signatureFilePath(const QString &customerCode, const QString &number);

// Makes the folders and writes the signature data as one line ended by CR LF;
// false when the file could not be written.
bool writeSignatureFile(const QString &path, const QString &data);

// The file's content extended with blanks to whole records of 1024
// characters; empty when there is no file (or it is empty).
QString readSignatureFile(const QString &path);

inline constexpr int kSignatureRecord = 1024;

} // namespace cc::master::customerextras
