// What a receiving side makes of one whole message (the text behind the length
// header): the peer's own refusal, a version tag or password that do not match, or an
// accepted command text.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace cc::net {

enum class Verdict {
    Accepted,              // text holds the command text
    PeerRefusedVersion,    // the peer sent "Wrong Version !"
    PeerRefusedPassword,   // the peer sent "Invalid Password !" (client links only)
    WrongVersion,          // answer "Wrong Version !"
    WrongPassword,         // answer "Invalid Password !"
};

struct Received {
    Verdict verdict = Verdict::Accepted;
    QString text;
};

// A request arriving at a server: version tag at 1-20, password at 21-40, command text
// from 41. The tags match ignoring case and blanks at both ends; the password must
// equal the service's password exactly once blanks at both ends are trimmed.
Received checkRequest(QStringView message, QStringView versionTag, QStringView password);

// The same with a service's own rule for the password field (its 20 characters as
// received), for a service whose password follows other state.
using PasswordMatch = std::function<bool(QStringView passwordField)>;
Received checkRequest(QStringView message, QStringView versionTag, const PasswordMatch &passwordMatches);

// A reply arriving on one of the program's client links: version tag at 1-20, text
// from 21; the two refusals are the server's answer to the link's own request.
Received checkReply(QStringView message, QStringView versionTag);

} // namespace cc::net
