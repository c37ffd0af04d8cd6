#include "platform/registry/Registry.h"

#include "platform/settings/Settings.h"
#include "platform/text/Cp1252.h"
#include "platform/text/Numbers.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <limits>

namespace cc::registry {

namespace {

const QString kGroup = QStringLiteral("Registry");
constexpr qsizetype kBufferBytes = 1024;

RegistryWriteFilter &refusedWrites()
{
    static RegistryWriteFilter filter;
    return filter;
}

// One name of the path, made safe for the settings file: '/' would start a new
// level there and '%' is the escape character; an empty name (a key's default
// value) is written as a lone '%', which no escaped name can be.
QString component(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("%");
    QString out = name;
    out.replace(QLatin1Char('%'), QLatin1String("%25")).replace(QLatin1Char('/'), QLatin1String("%2F"));
    return out;
}

// Settings key (relative to the group) of hive\subKey\valueName. Empty parts of
// the sub-key (doubled or outer backslashes) are dropped.
QString relativeKey(Hive hive, const QString &subKey, const QString &valueName)
{
    QStringList parts{hiveName(hive)};
    for (const QString &part : subKey.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
        parts << component(part);
    parts << component(valueName);
    return parts.join(QLatin1Char('/'));
}

// The stored key that names the same value, letter case aside; empty when none.
QString storedKey(const QString &relative)
{
    if (settings::Settings::contains(kGroup + QLatin1Char('/') + relative))
        return relative;
    for (const QString &key : settings::Settings::allKeys(kGroup)) {
        if (key.compare(relative, Qt::CaseInsensitive) == 0)
            return key;
    }
    return QString();
}

// The value's data as the registry would hand it over.
QByteArray storedData(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::QByteArray)
        return stored.toByteArray();
    // A hand-written text with commas reads back as a list; it means the text.
    const QString text = stored.typeId() == QMetaType::QStringList
                             ? stored.toStringList().join(QLatin1Char(','))
                             : stored.toString();
    return text::toCp1252(text) + QByteArray(1, '\0');
}

} // namespace

QString hiveName(Hive hive)
{
    return hive == Hive::LocalMachine ? QStringLiteral("HKEY_LOCAL_MACHINE") : QStringLiteral("HKEY_CURRENT_USER");
}

void RegGetString(Hive hive, const QString &subKey, const QString &valueName, QString &value)
{
    const QString key = storedKey(relativeKey(hive, subKey, valueName));
    if (key.isEmpty())
        return;
    const QByteArray data = storedData(settings::Settings::value(kGroup + QLatin1Char('/') + key));
    if (data.size() > kBufferBytes)
        return;
    // The data lands in a buffer of NULs; a count of 0 is taken as 1.
    QByteArray buffer = data;
    qsizetype n = buffer.size();
    if (n == 0) {
        buffer = QByteArray(1, '\0');
        n = 1;
    }
    if (buffer.at(n - 1) == '\0')
        --n;
    value = text::fromCp1252(QByteArrayView(buffer.constData(), n));
}

bool RegSetValue(Hive hive, const QString &subKey, int type, const QString &valueName, QString &value)
{
    QVariant stored;
    bool ok = true;
    switch (type) {
    case REG_SZ:
        stored = value;
        break;
    case REG_BINARY:
        stored = text::toCp1252(value);
        break;
    case REG_DWORD: {
        // The number is rounded as a conversion to a 32-bit integer rounds
        // (halves to even); one outside its range cannot be stored.
        const double number = std::nearbyint(text::val(value));
        ok = number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max();
        if (ok) {
            const quint32 bits = static_cast<quint32>(static_cast<qint32>(number));
            QByteArray bytes(4, '\0');
            for (int i = 0; i < 4; ++i)
                bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
            stored = bytes;
        }
        break;
    }
    default:
        ok = false;
    }
    if (ok && refusedWrites() && refusedWrites()(hive, subKey, valueName))
        ok = false;
    if (!ok) {
        value.clear();
        return false;
    }
    const QString relative = relativeKey(hive, subKey, valueName);
    const QString existing = storedKey(relative);
    settings::Settings::setValue(kGroup + QLatin1Char('/') + (existing.isEmpty() ? relative : existing), stored);
    settings::Settings::sync();
    return true;
}

void setRefusedRegistryWrites(RegistryWriteFilter refuse)
{
    refusedWrites() = std::move(refuse);
}

} // namespace cc::registry
