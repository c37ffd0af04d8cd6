/*
 * Builds the links to the sibling modules and carries one request and its answer over a connection
 * made for that purpose. A link is put together afresh on each call from the module map, the
 * settings and the current data suffix, so changes there count from the next question. askPeer
 * then folds the ways a connection can end into the four kinds of PeerAnswer.
 */
#include "transfer/PeerQuestion.h"

#include "calendar/year/CalendarState.h"
#include "db/DatabaseFiles.h"
#include "platform/settings/Settings.h"

namespace cc::transfer {

namespace {

constexpr int kInventoryModule = 1;
constexpr int kGeneralLedgerModule = 11;

std::chrono::milliseconds secondsSetting(const char *key, double fallback)
{
    const double seconds = settings::Settings::value(QLatin1String(key), fallback).toDouble();
    return std::chrono::milliseconds(qint64(seconds > 0 ? seconds * 1000 : fallback * 1000));
}

PeerLink moduleLink(int module, quint16 port)
{
    PeerLink link;
    // A module without an entry leaves the host empty, which callers read as "no such module"; the
    // port and waits are filled in regardless.
    if (const calendar::ModuleLink *entry = calendar::calendarState().links.entry(module)) {
        link.host = entry->address.trimmed();
        link.password = entry->password;
    }
    link.port = port;
    link.codec = net::FrameCodec(net::makeVersionTag(db::dataSuffix()));
    applyPeerWaits(link);
    return link;
}

} // namespace

void applyPeerWaits(PeerLink &link)
{
    link.connectTimeout = secondsSetting("Transfer/ConnectSeconds", 5);
    link.answerTimeout = secondsSetting("Transfer/AnswerSeconds", 30);
}

PeerLink generalLedgerLink()
{
    return moduleLink(kGeneralLedgerModule, settings::Ports::fromSettings().generalLedger);
}

PeerLink inventoryLink()
{
    return moduleLink(kInventoryModule, settings::Ports::fromSettings().inventory);
}

QCoro::Task<PeerAnswer> askPeer(PeerLink link, QString request)
{
    net::ClientLink client(link.codec, link.password.left(20));
    client.setOwner(link.owner);
    const bool connected = co_await client.connectTo(link.host, link.port, link.connectTimeout);
    if (!connected)
        co_return PeerAnswer{PeerAnswer::Kind::NoConnection, {}};
    const bool sent = co_await client.send(request);
    if (!sent)
        co_return PeerAnswer{PeerAnswer::Kind::NoAnswer, {}};
    const net::LinkReply reply = co_await client.nextReply(link.answerTimeout);
    // The reply is already held by value, so the connection can go before it is sorted.
    client.close();
    switch (reply.kind) {
    case net::LinkReply::Kind::Text:
        co_return PeerAnswer{PeerAnswer::Kind::Text, reply.text};
    case net::LinkReply::Kind::WrongVersion:
        co_return PeerAnswer{PeerAnswer::Kind::Refused, net::kWrongVersion};
    case net::LinkReply::Kind::InvalidPassword:
        co_return PeerAnswer{PeerAnswer::Kind::Refused, net::kInvalidPassword};
    // The remaining kinds of reply all become NoAnswer, so a caller cannot tell silence from a
    // broken link.
    default:
        co_return PeerAnswer{PeerAnswer::Kind::NoAnswer, {}};
    }
}

} // namespace cc::transfer
