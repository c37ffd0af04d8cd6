// Windows-1252: the single-byte text of the wire. One byte per character, so
// fixed-width fields keep their offsets. Characters outside the code page are
// written as '?'.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace cc::text {

QByteArray toCp1252(QStringView text);
// The same, added at the end of `bytes`.
void appendCp1252(QByteArray &bytes, QStringView text);
QString fromCp1252(QByteArrayView bytes);

} // namespace cc::text
