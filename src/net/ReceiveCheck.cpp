#include "net/ReceiveCheck.h"

#include "net/Frame.h"
#include "platform/text/Padding.h"

namespace cc::net {

Received CheckRequest(QStringView message, QStringView versionTag, QStringView password)
{
    return CheckRequest(message, versionTag,
                        [password](QStringView field) { return cc::text::trimBlanksView(field) == cc::text::trimBlanksView(password); });
}

Received CheckRequest(QStringView message, QStringView versionTag, const PasswordMatch &passwordMatches)
{
    if (message == kWrongVersion)
        return {Verdict::PeerRefusedVersion, {}};
    if (!VersionTagsMatch(message.left(kTagWidth), versionTag))
        return {Verdict::WrongVersion, {}};
    if (!passwordMatches(message.mid(kTagWidth).left(kPasswordWidth)))
        return {Verdict::WrongPassword, {}};
    return {Verdict::Accepted, message.mid(kTagWidth + kPasswordWidth).toString()};
}

Received CheckReply(QStringView message, QStringView versionTag)
{
    if (message == kWrongVersion)
        return {Verdict::PeerRefusedVersion, {}};
    if (message == kInvalidPassword)
        return {Verdict::PeerRefusedPassword, {}};
    if (!VersionTagsMatch(message.left(kTagWidth), versionTag))
        return {Verdict::WrongVersion, {}};
    return {Verdict::Accepted, message.mid(kTagWidth).toString()};
}

} // namespace cc::net
