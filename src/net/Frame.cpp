/*
 * Writes and reads the fixed-width fields that frame each message. The Build methods put header,
 * tag and text into one byte array, all with the header from appendLengthHeader; readLengthHeader
 * is the reverse for incoming bytes. Header lengths are counted from the text's characters, so
 * they hold only while the Windows-1252 conversion writes one byte for each.
 */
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
    if (a == b)
        return true; // the usual case, without the case-blind comparison
    return cc::text::trimBlanksView(a).compare(cc::text::trimBlanksView(b), Qt::CaseInsensitive) == 0;
}

QByteArray lengthHeader(qsizetype n)
{
    QByteArray header;
    appendLengthHeader(header, n);
    return header;
}

// The digits are gathered last first and written back reversed. For 35 the buffer holds '5', '3',
// and the frame gets a blank, "35" and seven blanks. A negative n counts as 0, and up to nine
// digits fit the fixed width.
void appendLengthHeader(QByteArray &frame, qsizetype n)
{
    // A blank, the digits, blanks to the header's width.
    char digits[24];
    int count = 0;
    qsizetype rest = std::max<qsizetype>(n, 0);
    do {
        digits[count++] = char('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    const qsizetype start = frame.size();
    const qsizetype width = std::max<qsizetype>(kHeaderWidth, 1 + count);
    frame.resize(start + width);
    char *out = frame.data() + start;
    out[0] = ' ';
    for (int i = 0; i < count; ++i)
        out[1 + i] = digits[count - 1 - i];
    std::fill(out + 1 + count, out + width, ' ');
}

std::optional<qint64> readLengthHeader(QByteArrayView header)
{
    header = header.first(std::min(header.size(), kHeaderWidth));
    qsizetype i = 0;
    while (i < header.size() && header[i] == ' ')
        ++i;
    // An empty or blank header, a sign or a letter ends here, before any number is read.
    if (i == header.size() || header[i] < '0' || header[i] > '9')
        return std::nullopt;
    // The usual header, digits then blanks, is read here; anything else the way
    // the peers' number reading does.
    qint64 digits = 0;
    qsizetype end = i;
    // At most ten characters are read, so the sum cannot overflow.
    for (; end < header.size() && header[end] >= '0' && header[end] <= '9'; ++end)
        digits = digits * 10 + (header[end] - '0');
    qsizetype rest = end;
    while (rest < header.size() && header[rest] == ' ')
        ++rest;
    if (rest == header.size())
        return digits;
    const double value = cc::text::val(cc::text::fromCp1252(header));
    // A fraction such as 1.5 is refused by the comparison with its floor; the upper bound keeps
    // the cast below within range.
    if (!std::isfinite(value) || value < 0 || value != std::floor(value) || value > 1e12)
        return std::nullopt;
    return static_cast<qint64>(value);
}

// The bytes are converted from the padded member, not from the parameter, which relies on
// versionTag_ being declared before versionTagBytes_.
FrameCodec::FrameCodec(QString versionTag)
    : versionTag_(cc::text::padRight(versionTag, kTagWidth))
    , versionTagBytes_(cc::text::toCp1252(versionTag_))
{
}

// A text of 15 characters gets the header value 35.
QByteArray FrameCodec::BuildReplyFrame(QStringView text) const
{
    QByteArray frame;
    frame.reserve(kHeaderWidth + kTagWidth + text.size());
    appendLengthHeader(frame, kTagWidth + text.size());
    frame += versionTagBytes_;
    cc::text::appendCp1252(frame, text);
    return frame;
}

// The password field is padded to its full 20 characters even when the password is empty, as the
// text's place depends on it: 15 characters of text give the header value 55.
QByteArray FrameCodec::BuildRequestFrame(QStringView text, QStringView linkPassword) const
{
    QByteArray frame;
    frame.reserve(kHeaderWidth + kTagWidth + kPasswordWidth + text.size());
    appendLengthHeader(frame, kTagWidth + kPasswordWidth + text.size());
    frame += versionTagBytes_;
    cc::text::appendCp1252(frame, cc::text::padRight(linkPassword, kPasswordWidth));
    cc::text::appendCp1252(frame, text);
    return frame;
}

QByteArray FrameCodec::BuildRefusalFrame(QStringView refusal)
{
    return lengthHeader(refusal.size()) + cc::text::toCp1252(refusal);
}

} // namespace cc::net
