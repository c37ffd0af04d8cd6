// A byte stream on a connected, non-blocking TCP descriptor, read and written with
// plain system calls: one read and one write per request in the usual case, no
// second buffer between the network and the connection while it reads. While the
// connection holds its peer back, a bounded amount is read and held so that the
// peer's reset or close is still seen (nothing once the program's end is under
// way: every connection then closes with what it holds). A peer that closes
// only ends its side: what it sent before is all read, and replies can still be
// written to it.
#pragma once

#include "net/ByteStream.h"

#include <QSocketNotifier>

#include <memory>

namespace cc::net {

class DescriptorStream final : public ByteStream {
    Q_OBJECT

public:
    // Takes over the descriptor; it is closed with the stream.
    explicit DescriptorStream(int descriptor, QObject *parent = nullptr);
    ~DescriptorStream() override;

    bool isConnected() const override { return descriptor_ >= 0; }
    QByteArray readAvailable() override;
    bool inputEnded() const override { return inputEnded_; }
    bool peerEndArrived() const override { return descriptor_ < 0 || ending_ || inputEnded_ || endAhead_; }
    // One poll of the descriptor for its peer's close or reset (POLLRDHUP),
    // without waiting; only when it finds one, a peek of a byte tells whether
    // bytes wait ahead of it.
    bool looksForPeerEnd() override;
    qint64 bytesAvailable() const override;
    bool write(const QByteArray &bytes) override;
    qint64 bytesToWrite() const override { return pending_.size() - sentOfPending_; }
    void setReading(bool on) override;
    bool isReading() const override;
    void abort() override;
    qint64 unreadInNetwork() const override;
    QByteArray peekUnreadInNetwork(qsizetype most) const override;
    QByteArray readAheadCopy() const override { return held_; }

private:
    void onReadable();
    void onWritable();
    // Sends from `data` what the network takes now: the count sent, or -1 when the
    // write failed (the stream has then ended).
    qsizetype sendNow(const char *data, qsizetype size);
    // The peer sends nothing more: nothing more is read (its end stays readable).
    void noteInputEnd();
    // Ends the stream after what was read has been handed on.
    void endLater(bool byPeer);
    void finishEnd();
    void closeDescriptor();

    int descriptor_ = -1;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    QByteArray pending_;          // written bytes the network has not taken yet
    qsizetype sentOfPending_ = 0; // of which this many have left
    QByteArray held_;             // read while the connection did not read
    bool reading_ = true;
    bool inputEnded_ = false;
    bool endAhead_ = false; // the peer's end has arrived behind bytes not read yet
    bool ending_ = false;
    bool endedByPeer_ = true;
};

} // namespace cc::net
