#include "net/ReceiveCheck.h"

#include "net/Frame.h"

namespace cc::net {

Received CheckRequest(QStringView message, QStringView versionTag, QStringView password)
{
    if (message == kWrongVersion)
        return {Verdict::PeerRefusedVersion, {}};
    if (!VersionTagsMatch(message.left(kTagWidth), versionTag))
        return {Verdict::WrongVersion, {}};
    if (trimBlanks(message.mid(kTagWidth).left(kPasswordWidth)) != trimBlanks(password))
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
