/*
 * Sorts a message into a verdict by the fixed-width fields at its front, and passes on the text
 * behind them only when it is accepted.
 */
#include "net/ReceiveCheck.h"

#include "net/Frame.h"
#include "platform/text/Padding.h"

namespace cc::net {

Received checkRequest(QStringView message, QStringView versionTag, QStringView password)
{
    // The lambda holds only a view of the password, which suffices because it is called before
    // this returns.
    return checkRequest(message, versionTag,
                        [password](QStringView field) { return cc::text::trimBlanksView(field) == cc::text::trimBlanksView(password); });
}

Received checkRequest(QStringView message, QStringView versionTag, const PasswordMatch &passwordMatches)
{
    if (message == kWrongVersion)
        return {Verdict::PeerRefusedVersion, {}};
    if (!versionTagsMatch(message.left(kTagWidth), versionTag))
        return {Verdict::WrongVersion, {}};
    // On a message that ends early, mid() and left() clamp, so the matcher gets a short or empty
    // field.
    if (!passwordMatches(message.mid(kTagWidth).left(kPasswordWidth)))
        return {Verdict::WrongPassword, {}};
    return {Verdict::Accepted, message.mid(kTagWidth + kPasswordWidth).toString()};
}

Received checkReply(QStringView message, QStringView versionTag)
{
    if (message == kWrongVersion)
        return {Verdict::PeerRefusedVersion, {}};
    if (message == kInvalidPassword)
        return {Verdict::PeerRefusedPassword, {}};
    if (!versionTagsMatch(message.left(kTagWidth), versionTag))
        return {Verdict::WrongVersion, {}};
    // A reply has no password field, so its text starts right behind the tag.
    return {Verdict::Accepted, message.mid(kTagWidth).toString()};
}

} // namespace cc::net
