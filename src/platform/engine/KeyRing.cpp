#include "platform/engine/KeyRing.h"

#include <QHash>
#include <QPasswordDigestor>

namespace cc::engine {

namespace {

// PBKDF2-HMAC-SHA1 with an application salt: every file of one password gets
// the same raw key (the engine below adds its own per-file salt).
constexpr int kIterations = 64000;
constexpr int kKeyLength = 32;
const QByteArray kSalt = QByteArrayLiteral("cc.calls-cycle.db.v1");

QHash<QString, QByteArray> &ring()
{
    static QHash<QString, QByteArray> keys;
    return keys;
}

} // namespace

QByteArray KeyRing::rawKey(const QString &password)
{
    if (password.isEmpty())
        return {};
    auto &keys = ring();
    auto found = keys.constFind(password);
    if (found != keys.constEnd())
        return *found;
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha1, password.toUtf8(), kSalt, kIterations, kKeyLength);
    keys.insert(password, key);
    return key;
}

QList<QByteArray> KeyRing::knownKeys()
{
    return ring().values();
}

QByteArray KeyRing::keyText(const QByteArray &rawKey)
{
    if (rawKey.isEmpty())
        return {};
    return "x'" + rawKey.toHex() + "'";
}

QString passwordFromConnect(const QString &connect)
{
    const qsizetype at = connect.indexOf(QLatin1String("pwd="), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    return connect.mid(at + 4);
}

} // namespace cc::engine
