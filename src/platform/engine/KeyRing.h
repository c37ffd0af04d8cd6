// Encryption keys of database files. A password is stretched into a raw key
// once per process (the derivation is deliberately slow) and the raw key is
// what the files are opened with, so later opens cost nothing extra.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace cc::engine {

class KeyRing
{
public:
    // The raw key of `password`; empty for an empty password (a file without
    // encryption). Derived on first use, then taken from the ring.
    static QByteArray rawKey(const QString &password);

    // Every raw key derived so far in this process (the empty key not included).
    static QList<QByteArray> knownKeys();

    // The text the engine below takes as a key: x'<hex>' for a raw key, empty
    // for no key.
    static QByteArray keyText(const QByteArray &rawKey);
};

// The password of a connection text such as ";pwd=secret" or
// ";LANGID=0x0409;CP=1252;COUNTRY=0;pwd=secret": everything after "pwd="
// (letter case ignored), which is the last part of every text the system
// writes; empty when the text names no password.
QString passwordFromConnect(const QString &connect);

} // namespace cc::engine
