// What a connection's peer has sent and the connection has not taken in, as
// the resend diagnostic measures it: the bytes the system holds unread, those
// the stream read ahead, the whole frames in the reassembler, and whether an
// acknowledgement is among them, wherever it waits. Nothing is taken or
// changed by the measure.
#include "net/DescriptorStream.h"
#include "net/Frame.h"
#include "net/Reassembler.h"
#include "net/ResendLog.h"
#include "net/UnreadInput.h"
#include "support/OfflineConnection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace unread_input_test {

using namespace cc::net;

namespace {

const QString kAck = QStringLiteral("@@SendingDataToCCServer-Accepted@@");

bool isAck(QStringView text)
{
    return text.startsWith(kAck);
}

QByteArray requestFrame(const QString &text)
{
    return FrameCodec(QStringLiteral("ZCC1.1.614")).BuildRequestFrame(text, u"trnpw");
}

const QByteArray kAckFrame = requestFrame(kAck);
const QByteArray kRecordFrame = requestFrame(QStringLiteral("0@@SaveCallCycle@@MOD01") + QString(2470, u'R'));

// The stream's side of a connected pair and the peer's descriptor.
struct Pair {
    Pair()
    {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
        stream = std::make_unique<DescriptorStream>(fds[0]);
        peer = fds[1];
    }
    ~Pair()
    {
        stream.reset();
        ::close(peer);
    }
    void send(const QByteArray &bytes) const
    {
        EXPECT_EQ(::send(peer, bytes.constData(), std::size_t(bytes.size()), 0), bytes.size());
    }
    std::unique_ptr<DescriptorStream> stream;
    int peer = -1;
};

} // namespace

TEST(UnreadInput, TellsWhereTheAcknowledgementWaits)
{
    const struct {
        const char *name;
        QByteArrayList whole;     // appended to the reassembler
        qsizetype ackBegun;       // bytes of an acknowledgement behind them in the reassembler
        QByteArrayList readAhead; // read ahead by the stream
        QByteArrayList network;   // left in the system
        qsizetype frames;
        bool ackWhole;
        bool ackBehind;
    } cases[] = {
        {"nothing", {}, 0, {}, {}, 0, false, false},
        {"in the network behind the next record", {}, 0, {}, {kAckFrame, kRecordFrame}, 0, false, true},
        {"whole behind a record", {kRecordFrame, kAckFrame}, 0, {}, {}, 2, true, false},
        {"begun in the reassembler, the rest in the network", {kRecordFrame}, 30, {}, {}, 1, false, true},
        {"read ahead", {}, 0, {kAckFrame}, {kRecordFrame}, 0, false, true},
        {"only records", {kRecordFrame}, 0, {kRecordFrame}, {kRecordFrame}, 1, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Pair pair;
        Reassembler reassembler(100000);
        for (const QByteArray &frame : c.whole)
            reassembler.append(frame);
        qint64 inNetwork = 0;
        if (c.ackBegun > 0) {
            reassembler.append(kAckFrame.first(c.ackBegun));
            pair.send(kAckFrame.sliced(c.ackBegun));
            inNetwork += kAckFrame.size() - c.ackBegun;
        }
        qint64 readAhead = 0;
        if (!c.readAhead.isEmpty()) {
            pair.stream->setReading(false); // what arrives now is read ahead
            for (const QByteArray &frame : c.readAhead) {
                pair.send(frame);
                readAhead += frame.size();
            }
            QDeadlineTimer until(5000);
            while (pair.stream->bytesAvailable() < readAhead && !until.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            ASSERT_EQ(pair.stream->bytesAvailable(), readAhead);
        }
        for (const QByteArray &frame : c.network) {
            pair.send(frame);
            inNetwork += frame.size();
        }

        const UnreadInput input = measureUnreadInput(pair.stream.get(), reassembler, Family::Transaction, isAck);
        EXPECT_EQ(input.inNetwork, inNetwork);
        EXPECT_EQ(input.readAhead, readAhead);
        EXPECT_EQ(input.wholeFrames, c.frames);
        EXPECT_EQ(input.acknowledgementWhole, c.ackWhole);
        EXPECT_EQ(input.acknowledgementBehind, c.ackBehind);
        // Left as it was: measured again, the same.
        const UnreadInput again = measureUnreadInput(pair.stream.get(), reassembler, Family::Transaction, isAck);
        EXPECT_EQ(again.inNetwork, inNetwork);
        EXPECT_EQ(again.acknowledgementBehind, c.ackBehind);
        EXPECT_EQ(reassembler.wholeCount(), c.frames);
        EXPECT_EQ(pair.stream->bytesAvailable(), readAhead);
    }
}

TEST(UnreadInput, TheResendLineNamesTheConnectionTheFiguresAndTheText)
{
    const ConnectionPtr connection = cc::test::offlineConnection(Family::Transaction, 17);
    UnreadInput input;
    input.inNetwork = 84;
    input.readAhead = 12;
    input.wholeFrames = 3;
    input.acknowledgementBehind = true;
    const QString text = kAck + QStringLiteral("C/CC/0000938") + QString(100, u'x');
    const QString line = resendLine(*connection, WaitFlag::Data, text, 812398, input, 812402117);
    EXPECT_EQ(line,
              QStringLiteral("resend due t=812.402117 due=812.398 family=transaction slot=17 flag=data network=84 "
                             "readahead=12 frames=3 ack-whole=no ack-behind=yes unsent=0 text=")
                  + text.left(80));
}

} // namespace unread_input_test
