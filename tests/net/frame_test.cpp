/*
 * Pins the bytes of the frames exchanged with peers. A frame starts with a ten-byte length, which
 * counts what follows it and not itself. In a reply a twenty-byte version tag and the text come
 * next; a request has a twenty-byte password field between the two, and a refusal has neither
 * field. The version tag tests cover how that field is made and compared.
 */
#include "net/Frame.h"

#include <gtest/gtest.h>

namespace frame_test {

using namespace cc::net;

TEST(LengthHeader, IsTheNumberWithItsLeadingBlankPaddedToTen)
{
    const struct {
        qsizetype n;
        const char *header;
    } cases[] = {
        {0, " 0        "},
        {15, " 15       "},
        {143, " 143      "},
        {123456789, " 123456789"},
    };
    // Nine digits and the leading blank fill the ten bytes exactly, so 123456789 gets no padding.
    for (const auto &c : cases)
        EXPECT_EQ(lengthHeader(c.n), QByteArray(c.header)) << c.n;
}

TEST(LengthHeader, ReadsLikeThePeersAndRejectsWhatIsNoFrame)
{
    // An empty optional means no usable length, which differs from a valid 0. The ten nines exceed
    // 32 bits, hence the qint64. A fraction passes if its value is whole: 12.0 reads as 12, while
    // 1.5 is rejected.
    const struct {
        const char *header;
        std::optional<qint64> value;
    } cases[] = {
        {" 15       ", 15},
        {"15", 15},
        {"       143", 143},
        {" 1 5      ", 15},          // blanks inside a number are skipped
        {" 12abcdefg", 12},          // reading stops at the first other character
        {" 0        ", 0},
        {"0000004990", 4990},
        {"9999999999", 9999999999},
        {" 15      x", 15},
        {" 1E3      ", 1000},          // an exponent, as the peers read numbers
        {" 12.0     ", 12},
        {"abcdefghij", std::nullopt}, // does not start with a number
        {"          ", std::nullopt},
        {"", std::nullopt},
        {" -5       ", std::nullopt},
        {" 1.5      ", std::nullopt},
        {"\x80\xff\x01", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readLengthHeader(QByteArray(c.header)), c.value) << c.header;
}

TEST(FrameCodec, ReplyFrameCountsTagAndText)
{
    const FrameCodec codec(QStringLiteral("ZUK1.1.614"));
    const QString text(123, QLatin1Char('x'));
    const QByteArray frame = codec.BuildReplyFrame(text);
    // 20 bytes of tag and 123 of text make 143.
    EXPECT_EQ(frame.left(10), QByteArray(" 143      "));
    EXPECT_EQ(frame.mid(10, 20), QByteArray("ZUK1.1.614          "));
    EXPECT_EQ(frame.mid(30), QByteArray(123, 'x'));
}

TEST(FrameCodec, RequestFrameCarriesThePasswordFieldCutAtTwenty)
{
    const FrameCodec codec(QStringLiteral("ZUK1.1.614"));
    const QByteArray frame = codec.BuildRequestFrame(u"@@TEST@@", u"pw");
    // 20 for the tag, 20 for the padded password and 8 for the text make 48.
    EXPECT_EQ(frame, QByteArray(" 48       ZUK1.1.614          pw                  @@TEST@@"));

    // With an empty text, what follows byte 30 is the password field alone: 21 characters go in
    // and the last is dropped.
    const QByteArray longPassword = codec.BuildRequestFrame(u"", u"123456789012345678901");
    EXPECT_EQ(longPassword.mid(30), QByteArray("12345678901234567890"));
}

TEST(FrameCodec, RefusalsAreHeaderAndTextOnly)
{
    EXPECT_EQ(FrameCodec::BuildRefusalFrame(kWrongVersion), QByteArray(" 15       Wrong Version !"));
    EXPECT_EQ(FrameCodec::BuildRefusalFrame(kWrongVersion).size(), 25);
    EXPECT_EQ(FrameCodec::BuildRefusalFrame(kInvalidPassword), QByteArray(" 18       Invalid Password !"));
    EXPECT_EQ(FrameCodec::BuildRefusalFrame(kInvalidPassword).size(), 28);
}

TEST(FrameCodec, TextTravelsAsOneWindows1252BytePerCharacter)
{
    const FrameCodec codec(QStringLiteral("ZUK1.1.614"));
    const QByteArray frame = codec.BuildReplyFrame(QString::fromUtf8("Caf\u00E9 \u20AC5"));
    // Seven characters give seven bytes, so 20 + 7 = 27; in UTF-8 the accented letter and the euro
    // sign would take more.
    EXPECT_EQ(frame.left(10), QByteArray(" 27       "));
    // The literal is split because a hex escape would otherwise take the 5 as another of its
    // digits.
    EXPECT_EQ(frame.mid(30), QByteArray("Caf\xE9 \x80" "5"));
}

TEST(VersionTag, IsSuffixAndProgramVersionPaddedToTwenty)
{
    const QString expected = QStringLiteral("ZUK%1.%2.%3")
                                 .arg(CC_VERSION_MAJOR)
                                 .arg(CC_VERSION_MINOR)
                                 .arg(CC_VERSION_REVISION)
                                 .leftJustified(20, QLatin1Char(' '));
    EXPECT_EQ(makeVersionTag(u"ZUK"), expected);
    // A suffix too long for the field is cut, so the fields behind the tag keep their offsets.
    EXPECT_EQ(makeVersionTag(QString(30, QLatin1Char('S'))).size(), 20);
}

TEST(VersionTag, MatchesIgnoringCaseAndBlanksAtBothEnds)
{
    EXPECT_TRUE(versionTagsMatch(u"zuk1.1.614          ", u"ZUK1.1.614          "));
    EXPECT_TRUE(versionTagsMatch(u"  ZUK1.1.614        ", u"ZUK1.1.614"));
    EXPECT_FALSE(versionTagsMatch(u"ZUK1.1.615          ", u"ZUK1.1.614          "));
    // A blank inside the tag still counts as a difference.
    EXPECT_FALSE(versionTagsMatch(u"ZUK 1.1.614         ", u"ZUK1.1.614          "));
}

} // namespace frame_test
