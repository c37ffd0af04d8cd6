#include "net/Frame.h"
#include "net/ReceiveCheck.h"
#include "net/Reassembler.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace reassembler_test {

using namespace cc::net;

namespace {

QByteArray frame(const QByteArray &body)
{
    return lengthHeader(body.size()) + body;
}

} // namespace

TEST(Reassembler, AMessageSplitAnywhereIsDeliveredOnce)
{
    const QByteArray body("TST1.1.614          secret              @@Echo@@hello");
    const QByteArray whole = frame(body);
    for (qsizetype a = 1; a < whole.size(); ++a) {
        for (qsizetype b = a; b < whole.size(); ++b) {
            Reassembler r;
            QList<QByteArray> got = r.feed(whole.left(a));
            got += r.feed(whole.mid(a, b - a));
            got += r.feed(whole.mid(b));
            ASSERT_EQ(got.size(), 1) << a << "," << b;
            EXPECT_EQ(got[0], body);
            EXPECT_EQ(r.pendingSize(), 0);
        }
    }
}

TEST(Reassembler, SurplusBytesAreKeptForTheNextMessage)
{
    Reassembler r;
    const QList<QByteArray> two = r.feed(frame("first") + frame("second"));
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0], "first");
    EXPECT_EQ(two[1], "second");

    const QByteArray third = frame("third message");
    const QList<QByteArray> oneAndAHalf = r.feed(frame("fourth") + third.left(7));
    ASSERT_EQ(oneAndAHalf.size(), 1);
    EXPECT_EQ(oneAndAHalf[0], "fourth");
    const QList<QByteArray> rest = r.feed(third.mid(7));
    ASSERT_EQ(rest.size(), 1);
    EXPECT_EQ(rest[0], "third message");
}

TEST(Reassembler, BytesThatAreNoFrameAreDroppedAndTheNextChunkIsReadAgain)
{
    Reassembler r;
    EXPECT_TRUE(r.feed("this is no frame at all").isEmpty());
    EXPECT_EQ(r.pendingSize(), 0);
    EXPECT_GT(r.droppedBytes(), 0);
    const QList<QByteArray> next = r.feed(frame("after"));
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(next[0], "after");
}

TEST(Reassembler, AnIncompleteMessageIsDroppedBeyondTheLimit)
{
    Reassembler r;
    EXPECT_TRUE(r.feed(lengthHeader(999999) + QByteArray(4000, 'x')).isEmpty());
    EXPECT_EQ(r.pendingSize(), 4010);
    EXPECT_TRUE(r.feed(QByteArray(1000, 'x')).isEmpty());
    EXPECT_EQ(r.pendingSize(), 0);
    EXPECT_EQ(r.droppedBytes(), 5010);

    // A whole message longer than the limit in one chunk is still a message.
    const QByteArray big(6000, 'b');
    const QList<QByteArray> got = r.feed(frame(big));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], big);
}

TEST(Reassembler, AnEmptyMessageIsAMessage)
{
    Reassembler r;
    const QList<QByteArray> got = r.feed(lengthHeader(0) + lengthHeader(0));
    ASSERT_EQ(got.size(), 2);
    EXPECT_TRUE(got[0].isEmpty());
}

// Random chunks of valid, truncated, oversized and garbage frames for a second:
// nothing crashes, nothing pending ever grows past the limit, and once the stream is
// in frame again whole messages come through.
// Whole messages wait as the bytes they came in and are taken one by one; the
// chunk rules see only the incomplete message behind them: a chunk that begins
// with a whole frame replaces that part and none of the whole ones waiting.
TEST(Reassembler, WholeMessagesWaitAsBytesUntilTakenAndOnlyTheIncompleteOneIsReplaced)
{
    const QString tag = QStringLiteral("TST1.1.614");
    Reassembler r(Reassembler::kDefaultPendingLimit, tag.toLatin1());
    const FrameCodec codec(tag);
    QByteArray many;
    for (int i = 0; i < 1000; ++i)
        many += frame(QByteArray::number(i));
    const QByteArray again = codec.BuildRequestFrame(u"@@Echo@@again", u"secret");
    r.append(many + again.left(25));
    EXPECT_EQ(r.wholeCount(), 1000);
    EXPECT_EQ(r.keptSize(), many.size() + 25);
    EXPECT_EQ(r.pendingSize(), 25);
    EXPECT_EQ(r.pendingBytes(), again.left(25));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r.takeMessage(), QByteArray::number(i));
    EXPECT_EQ(r.wholeCount(), 992);
    // Looked at where they wait, the rest are the same, in order, and stay.
    const QList<QByteArrayView> waiting = r.wholeMessages();
    ASSERT_EQ(waiting.size(), 992);
    for (int i = 8; i < 1000; ++i)
        ASSERT_EQ(waiting[i - 8], QByteArray::number(i));
    EXPECT_EQ(r.wholeCount(), 992);

    r.append(again); // the peer gave up the part it had begun and sent it again
    EXPECT_EQ(r.pendingSize(), 0);
    ASSERT_EQ(r.wholeCount(), 993);
    for (int i = 8; i < 1000; ++i)
        ASSERT_EQ(r.takeMessage(), QByteArray::number(i));
    EXPECT_EQ(r.takeMessage(), again.mid(kHeaderWidth));
    EXPECT_EQ(r.wholeCount(), 0);
    EXPECT_EQ(r.keptSize(), 0);
    EXPECT_EQ(r.droppedBytes(), 25);

    // Ten characters that are no header, behind whole messages, wait in their
    // order as an empty message.
    r.append(frame("first"));
    r.append("not a hdr!");
    ASSERT_EQ(r.wholeCount(), 2);
    EXPECT_EQ(r.takeMessage(), QByteArray("first"));
    EXPECT_EQ(r.takeMessage(), QByteArray());
}

TEST(ReceiveFuzz, RandomChunksStayBoundedAndTheStreamRecovers)
{
    QRandomGenerator rng(20240611);
    const QString tag = QStringLiteral("TST1.1.614");
    const QByteArray valid = FrameCodec(tag).BuildRequestFrame(u"@@Echo@@fuzz", u"secret");
    Reassembler r;
    qint64 delivered = 0;
    qsizetype largestChunk = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000) {
        QByteArray stream;
        for (int piece = 0; piece < 8; ++piece) {
            switch (rng.bounded(6)) {
            case 0:
                stream += valid;
                break;
            case 1:
                stream += valid.left(rng.bounded(int(valid.size())));
                break;
            case 2:
                stream += lengthHeader(rng.bounded(1, 100000000)) + QByteArray(rng.bounded(200), 'o');
                break;
            case 3: {
                QByteArray noise(rng.bounded(300), '\0');
                for (char &c : noise)
                    c = char(rng.bounded(256));
                stream += noise;
                break;
            }
            case 4:
                stream += QByteArray(rng.bounded(12), ' ') + QByteArray::number(rng.bounded(-50, 50));
                break;
            default:
                stream += frame(QByteArray(rng.bounded(60), 'z'));
                break;
            }
        }
        for (qsizetype pos = 0; pos < stream.size();) {
            const qsizetype n = std::min<qsizetype>(stream.size() - pos, 1 + rng.bounded(400));
            largestChunk = std::max(largestChunk, n);
            for (const QByteArray &message : r.feed(QByteArrayView(stream).sliced(pos, n))) {
                checkRequest(QString::fromLatin1(message), tag, u"secret");
                ++delivered;
            }
            ASSERT_LE(r.pendingSize(), Reassembler::kDefaultPendingLimit);
            pos += n;
        }
    }
    EXPECT_GT(delivered, 0);

    r.clear();
    const QList<QByteArray> again = r.feed(valid + valid);
    EXPECT_EQ(again.size(), 2);
}

TEST(Reassembler, AWholeFrameAfterAnAbandonedPartOneReplacesThatPart)
{
    const QByteArray tag("TST1.1.614          ");
    const QByteArray first = frame(tag + "secret              @@FindUserID@@ann");
    const QByteArray again = frame(tag + "secret              @@FindUserID@@bob");
    const struct {
        const char *what;
        QByteArray pendingPart;
        QByteArray chunk;
        QList<QByteArray> delivered;
    } cases[] = {
        {"a whole frame replaces the part", first.left(25), again, {again.mid(10)}},
        {"a whole frame and the start of the next", first.left(25), again + first.left(5), {again.mid(10)}},
        {"the rest of the part completes it", first.left(25), first.mid(25), {first.mid(10)}},
        // Body text that merely looks like a header (another tag behind it) goes
        // on the waiting part.
        {"a header-like rest is not a frame", first.left(10) + "x", frame("OTHER               xx"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Reassembler r(Reassembler::kDefaultPendingLimit, tag);
        EXPECT_TRUE(r.feed(c.pendingPart).isEmpty());
        EXPECT_EQ(r.feed(c.chunk), c.delivered);
    }
}

TEST(Reassembler, TenCharactersThatAreNoHeaderAreAnEmptyMessageWhenNothingWaits)
{
    Reassembler r;
    EXPECT_EQ(r.feed("abcdefghij"), QList<QByteArray>{QByteArray()});
    EXPECT_EQ(r.pendingSize(), 0);
    // While part of a message waits they are the next part of it.
    const QByteArray whole = frame("0123456789abcdefghij" + QByteArray(12, 'x'));
    EXPECT_TRUE(r.feed(whole.left(12)).isEmpty());
    EXPECT_TRUE(r.feed(whole.mid(12, 10)).isEmpty());
    EXPECT_EQ(r.feed(whole.mid(22)), QList<QByteArray>{whole.mid(10)});
}

} // namespace reassembler_test
