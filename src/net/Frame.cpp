#include "net/Frame.h"

#include "platform/text/Cp1252.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

#include <algorithm>
#include <cmath>

namespace cc::net {

QString makeVersionTag(QStringView dataSuffix)
{
    const QString tag = dataSuffix.toString() + QString::number(CC_VERSION_MAJOR) + QLatin1Char('.')
        + QString::number(CC_VERSION_MINOR) + QLatin1Char('.') + QString::number(CC_VERSION_REVISION);
    return cc::text::padRight(tag, kTagWidth);
}

bool versionTagsMatch(QStringView a, QStringView b)
{
    return cc::text::trimBlanksView(a).compare(cc::text::trimBlanksView(b), Qt::CaseInsensitive) == 0;
}

QByteArray lengthHeader(qsizetype n)
{
    return (QByteArray(" ") + QByteArray::number(n)).leftJustified(kHeaderWidth, ' ');
}

std::optional<qint64> readLengthHeader(QByteArrayView header)
{
    header = header.first(std::min(header.size(), kHeaderWidth));
    qsizetype i = 0;
    while (i < header.size() && header[i] == ' ')
        ++i;
    if (i == header.size() || header[i] < '0' || header[i] > '9')
        return std::nullopt;
    // The usual header, digits then blanks, is read here; anything else the way
    // the peers' number reading does.
    qint64 digits = 0;
    qsizetype end = i;
    for (; end < header.size() && header[end] >= '0' && header[end] <= '9'; ++end)
        digits = digits * 10 + (header[end] - '0');
    qsizetype rest = end;
    while (rest < header.size() && header[rest] == ' ')
        ++rest;
    if (rest == header.size())
        return digits;
    const double value = cc::text::val(cc::text::fromCp1252(header));
    if (!std::isfinite(value) || value < 0 || value != std::floor(value) || value > 1e12)
        return std::nullopt;
    return static_cast<qint64>(value);
}

FrameCodec::FrameCodec(QString versionTag)
    : versionTag_(cc::text::padRight(versionTag, kTagWidth))
{
}

QByteArray FrameCodec::BuildReplyFrame(QStringView text) const
{
    QByteArray frame = lengthHeader(kTagWidth + text.size());
    frame += cc::text::toCp1252(versionTag_);
    frame += cc::text::toCp1252(text);
    return frame;
}

QByteArray FrameCodec::BuildRequestFrame(QStringView text, QStringView linkPassword) const
{
    QByteArray frame = lengthHeader(kTagWidth + kPasswordWidth + text.size());
    frame += cc::text::toCp1252(versionTag_);
    frame += cc::text::toCp1252(cc::text::padRight(linkPassword, kPasswordWidth));
    frame += cc::text::toCp1252(text);
    return frame;
}

QByteArray FrameCodec::BuildRefusalFrame(QStringView refusal)
{
    return lengthHeader(refusal.size()) + cc::text::toCp1252(refusal);
}

} // namespace cc::net
