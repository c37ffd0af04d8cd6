// Blank padding, cutting and the small fixed-width pieces of the wire: fields
// are left-aligned, blank-padded and cut to their width; a key of variable
// length travels as two digits of length followed by the key.
#pragma once

#include <QString>
#include <QStringView>

namespace cc::text {

// Left-aligned in a field of `width`: blanks added on the right, a longer text
// loses its end.
QString padRight(QStringView text, qsizetype width);

// Right-aligned in a field of `width`: blanks added on the left; a longer text
// keeps its first `width` characters, as a right-aligned assignment does.
QString padLeft(QStringView text, qsizetype width);

// At most the first `width` characters of the text.
QString cut(QStringView text, qsizetype width);

// The `width` characters from the 1-based `position`; whatever lies beyond the
// end of the text reads as blanks, so the result always has `width` characters.
QString fieldAt(QStringView text, qsizetype position, qsizetype width);

// The text without blanks (spaces) at either end. Tabs and other characters
// are kept, as the system's own trimming keeps them.
QString trimBlanks(QStringView text);
// The same, as a view into the given text (no copy).
QStringView trimBlanksView(QStringView text);
// The text without the blanks at its end, those that fill a field out; the
// blanks in front stay.
QString trimTrailingBlanks(QStringView text);

// The last `width` characters of `width` zeros followed by the text: "00" and
// period 3 give "03". A longer text keeps its last `width` characters.
QString zeroFilled(QStringView digits, int width);
QString zeroFilled(qint64 number, int width);

// The longest key the two-digit length can announce.
inline constexpr qsizetype kMaxLengthKey = 99;

// Two digits of length followed by the key ("02" + "AB"). A key longer than 99
// characters is cut to 99 so that the length always tells the truth.
QString lengthKey(QStringView key);

struct LengthKeyField {
    QString key;       // the key as sent, not trimmed
    qsizetype next;    // 1-based position just behind the announced key
};

// Reads a length-and-key field whose two length digits stand at the 1-based
// `position`: the length is the leading number of those two characters (no
// number, or a negative one, counts as 0) and the key is that many characters
// behind them, or fewer when the text ends first.
LengthKeyField readLengthKey(QStringView text, qsizetype position);

} // namespace cc::text
