// The connected byte stream under a connection: what the connection reads, writes
// and closes. The server's own connections run on a bare descriptor
// (DescriptorStream); the links this server opens to peers run on a Qt socket
// (QtSocketStream).
#pragma once

#include <QByteArray>
#include <QObject>

namespace cc::net {

class ByteStream : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // What one read hands over at most, about: a connection that wants more
    // in one turn reads again while a read fills it.
    static constexpr qsizetype kReadChunk = 64 * 1024;

    virtual bool isConnected() const = 0;
    // What can be read now, about kReadChunk at most; empty when nothing can.
    virtual QByteArray readAvailable() = 0;
    // True once the peer has ended its side of the stream (it sends nothing
    // more) and everything it sent before has been read from the network
    // (what is held, bytesAvailable(), is still to be handed over): the
    // stream can still be written. This is the one record of the peer's end;
    // the connection reads it here. A stream that ends altogether when its
    // peer closes never says so.
    virtual bool inputEnded() const { return false; }
    // True once the peer's end is known to have arrived, read or not: its
    // close of its side, also with bytes it sent before still unread ahead of
    // it (they are read and handed over as ever; inputEnded() comes once they
    // are), or its reset. The peer can acknowledge nothing more.
    virtual bool peerEndArrived() const { return inputEnded() || !isConnected(); }
    // Looks at the network, reading nothing from it, for an end of the peer
    // that has arrived and not been read yet, whatever bytes wait ahead of it:
    // with nothing ahead, a close is inputEnded() from now on (as a read would
    // have found it) and a reset ends the stream (as after a failed read);
    // behind bytes still unread, the end is peerEndArrived() from now on. The
    // same as peerEndArrived() afterwards. A stream that cannot look tells
    // what it knows already.
    virtual bool looksForPeerEnd() { return peerEndArrived(); }
    // Bytes read from the network ahead and not yet handed over: readyRead does
    // not announce them again (what the network brings later, it does).
    virtual qint64 bytesAvailable() const = 0;
    // Sends what the network takes now and keeps the rest for later; false when
    // the stream has failed or is closed (the stream has then ended).
    virtual bool write(const QByteArray &bytes) = 0;
    // Bytes written and not yet handed to the network.
    virtual qint64 bytesToWrite() const = 0;
    // Stops or resumes reading from the network: what arrives meanwhile stays
    // there (but for a little read ahead to see the peer's close), and the peer
    // is held back by the network's own flow control.
    virtual void setReading(bool on) = 0;
    // True while what arrives from the network is announced (readyRead):
    // reading is on and the peer's end has not been seen.
    virtual bool isReading() const = 0;
    // Closes at once, without signals.
    virtual void abort() = 0;

    // For diagnostics, nothing taken or changed: the bytes the peer sent that
    // the network holds and this stream has not read (-1: not known), a copy
    // of the first `most` of them, and a copy of the bytes read ahead
    // (bytesAvailable()).
    virtual qint64 unreadInNetwork() const { return -1; }
    virtual QByteArray peekUnreadInNetwork(qsizetype /*most*/) const { return {}; }
    virtual QByteArray readAheadCopy() const { return {}; }

Q_SIGNALS:
    void readyRead();
    // Some of what was written left; bytesToWrite() tells what remains.
    void bytesWritten();
    // The stream ended: reset or closed by the peer, or failed. (A peer that
    // only ends its side leaves the stream open: inputEnded().)
    void ended(bool byPeer);
};

} // namespace cc::net
