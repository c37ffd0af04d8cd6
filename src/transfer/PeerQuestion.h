// One question of a transfer window to a sibling module (the general-ledger
// module for the sign-in, the inventory module for an item): a connection of
// its own, one request frame with the target link's password, one answer,
// then the connection closes. Every wait is bounded by the settings
// [Transfer] ConnectSeconds (default 5) and AnswerSeconds (default 30).
#pragma once

#include "net/ClientLink.h"
#include "net/Frame.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>

namespace cc::transfer {

// Where a sibling module listens and how to speak to it.
struct PeerLink {
    QString host;      // empty: the installation has no such module
    quint16 port = 0;
    QString password;  // the link password, sent blank-padded and cut to 20
    net::FrameCodec codec{QString()};
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds answerTimeout{30000};
    // The window whose work asks: net::ClientLink::closeAll(owner) ends the question.
    const void *owner = nullptr;
};

// The waits of the settings.
void applyPeerWaits(PeerLink &link);

// The general-ledger module (link 11 of the module map, the general-ledger
// port) and the inventory module (link 1, the inventory port), as the module
// map in memory names them now, with this server's version tag.
PeerLink generalLedgerLink();
PeerLink inventoryLink();

struct PeerAnswer {
    enum class Kind {
        Text,        // text: the answer behind the version tag
        Refused,     // text: "Wrong Version !" or "Invalid Password !"
        NoConnection,
        NoAnswer,    // the link closed, broke or stayed silent
    };
    Kind kind = Kind::NoAnswer;
    QString text;
};

QCoro::Task<PeerAnswer> askPeer(PeerLink link, QString request);

} // namespace cc::transfer
