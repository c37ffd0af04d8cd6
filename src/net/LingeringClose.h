// The gentle close of the server's connections at the program's end.
//
// A descriptor closed at once loses what it still had to send, and when its
// peer's input lies unread in it the system answers with a reset, which may
// also drop, on the peer's side, a reply the peer has received but not read
// yet. At the program's end the last replies (the confirmations of the last
// writes committed) must reach their clients all the same; so from
// lingerOnCloses() on, every connection this side closes hands its descriptor
// over instead: what it still has to send goes first, then its sending side
// ends (the peer reads the end after the last reply), and what the peer still
// sends is read and dropped until the peer closes too or the time is up.
//
// Descriptors only: no Qt object, no event loop (the loop has ended by then).
#pragma once

#include <QByteArray>

#include <chrono>

namespace cc::net {

// From now on a connection that closes hands its descriptor to
// lingerOn() instead of closing it.
void lingerOnCloses();
// True once lingerOnCloses() has been called.
bool lingeringOnCloses();

// Takes over a connected descriptor with the bytes it still had to send: they
// are sent (as far as the network takes them now), and once they have all
// left, the descriptor's sending side ends.
void lingerOn(int descriptor, QByteArray unsent);

// Sends what the descriptors taken over still have to send, reads and drops
// what their peers send until each peer has closed, and closes each as its
// peer does; after `limit` closes the rest as they stand (what their peers
// sent dropped first, within a tenth of a second for all: a peer that sends
// without pause cannot hold the end). Returns how many
// were closed before their peers had closed. A connection that closes after
// it (a program-wide service's, as the program exits) closes at once.
int finishLingering(std::chrono::milliseconds limit);

// The limit the program's end gives its connections' peers to read the last
// replies and close: a few tenths of a second.
inline constexpr std::chrono::milliseconds kEndLinger{300};

} // namespace cc::net
