/*
 * Checks how a received message, already without its length header, is turned into a verdict and a
 * text. A request reaches checkRequest as a 20-character tag field, a 20-character password field
 * and the text; a reply reaches checkReply with the tag field and the text alone. Both compare the
 * tag with the expected one and also recognise a refusal sent in place of an ordinary message.
 */
#include "net/Frame.h"
#include "net/ReceiveCheck.h"

#include <gtest/gtest.h>

namespace receive_check_test {

using namespace cc::net;

namespace {

// Already padded to the full 20 characters, so the reply test can put its text straight behind it.
const QString kTag = QStringLiteral("TST1.1.614          ");

QString request(const QString &tag, const QString &password, const QString &text)
{
    // leftJustified only pads here and never cuts: a tag or password of more than 20 characters
    // would push the text past character 40.
    return tag.leftJustified(20, QLatin1Char(' ')) + password.leftJustified(20, QLatin1Char(' ')) + text;
}

} // namespace

TEST(CheckRequest, VersionAndPasswordDecideBeforeTheTextIsLookedAt)
{
    const struct {
        const char *name;
        QString message;
        Verdict verdict;
    } cases[] = {
        {"exact", request(kTag, u"secret"_qs, u"@@Go@@"_qs), Verdict::Accepted},
        {"tag in lower case", request(u"tst1.1.614"_qs, u"secret"_qs, u"@@Go@@"_qs), Verdict::Accepted},
        {"tag with leading blanks", request(u"   TST1.1.614"_qs, u"secret"_qs, u"@@Go@@"_qs), Verdict::Accepted},
        {"password between blanks", request(kTag, u"    secret"_qs, u"@@Go@@"_qs), Verdict::Accepted},
        {"other version", request(u"TST1.1.613"_qs, u"secret"_qs, u"@@Go@@"_qs), Verdict::WrongVersion},
        {"other suffix", request(u"ABC1.1.614"_qs, u"secret"_qs, u"@@Go@@"_qs), Verdict::WrongVersion},
        {"empty message", QString(), Verdict::WrongVersion},
        {"wrong password", request(kTag, u"guess"_qs, u"@@Go@@"_qs), Verdict::WrongPassword},
        {"password in other case", request(kTag, u"SECRET"_qs, u"@@Go@@"_qs), Verdict::WrongPassword},
        {"no password field", kTag, Verdict::WrongPassword},
        {"peer's refusal", u"Wrong Version !"_qs, Verdict::PeerRefusedVersion},
    };
    for (const auto &c : cases) {
        const Received r = checkRequest(c.message, kTag, u"secret");
        EXPECT_EQ(r.verdict, c.verdict) << c.name;
        if (c.verdict == Verdict::Accepted) {
            EXPECT_EQ(r.text, u"@@Go@@"_qs) << c.name;
        }
    }
}

TEST(CheckRequest, AStoredPasswordOfMoreThanTwentyCharactersNeverMatches)
{
    const QString stored = QStringLiteral("123456789012345678901");
    const FrameCodec codec(kTag);
    // What a sender with that password puts on the wire: the password cut at 20.
    const QString message = QString::fromLatin1(codec.BuildRequestFrame(u"@@Go@@", stored).mid(10));
    // The field on the wire holds the first 20 digits while the stored password has 21, so even a
    // sender who knows it is refused.
    EXPECT_EQ(checkRequest(message, kTag, stored).verdict, Verdict::WrongPassword);
}

TEST(CheckRequest, TheCommandTextStartsBehindFortyCharacters)
{
    const Received r = checkRequest(request(kTag, u"secret"_qs, u"  @@Go@@  "_qs), kTag, u"secret");
    // Blanks around the text survive, unlike those around the tag and the password.
    EXPECT_EQ(r.text, u"  @@Go@@  "_qs);
    // A message of exactly 40 characters is still a request, with an empty text.
    EXPECT_EQ(checkRequest(request(kTag, u"secret"_qs, {}), kTag, u"secret").text, QString());
}

TEST(CheckReply, RepliesHaveNoPasswordFieldAndRefusalsAreRecognised)
{
    EXPECT_EQ(checkReply(kTag + u"@@OK@@"_qs, kTag).text, u"@@OK@@"_qs);
    EXPECT_EQ(checkReply(u"tst1.1.614          @@OK@@"_qs, kTag).verdict, Verdict::Accepted);
    EXPECT_EQ(checkReply(kWrongVersion, kTag).verdict, Verdict::PeerRefusedVersion);
    EXPECT_EQ(checkReply(kInvalidPassword, kTag).verdict, Verdict::PeerRefusedPassword);
    EXPECT_EQ(checkReply(u"OLD0.0.1            @@OK@@"_qs, kTag).verdict, Verdict::WrongVersion);
}

} // namespace receive_check_test
