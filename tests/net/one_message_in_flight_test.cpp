// One message in flight on a connection, in process: a request waits for the
// one before it; an acknowledgement is taken by the wait on its flag, also when
// it came behind requests that wait, and whatever the limit of requests; the
// watchdog takes in an acknowledgement that has arrived before it sends the
// message again; and a message still leaving is never written twice, its
// watchdog counting from when it has left.
#include "support/ProgramEndForACase.h"
#include "support/TestClient.h"

#include "net/Connection.h"
#include "net/Delivery.h"
#include "net/DescriptorStream.h"

#include <QCoro/QCoroTask>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace one_message_in_flight_test {

using cc::net::ByteStream;
using cc::net::Connection;
using cc::net::ConnectionPtr;
using cc::net::MessageKind;
using cc::net::WaitFlag;
namespace FlagValue = cc::net::FlagValue;

namespace {

void oneTurn()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Turns of the loop until the condition holds or ten seconds have passed.
template <class Condition>
bool turnUntil(Condition done)
{
    QDeadlineTimer deadline(10000);
    for (;;) {
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        oneTurn();
    }
}

// A stream whose peer's bytes are there to be read but never announced (a
// connection waiting for its turn behind others, or held back, has not read
// them yet); what is written leaves at once and is kept.
class UnannouncedStream : public cc::net::ByteStream {
public:
    bool isConnected() const override { return true; }
    // What a socket gives one read: a chunk at most.
    QByteArray readAvailable() override
    {
        if (endless)
            return QByteArray(kReadChunk, 'x');
        QByteArray chunk = input.left(kReadChunk);
        input.remove(0, chunk.size());
        return chunk;
    }
    qint64 bytesAvailable() const override { return 0; }
    bool write(const QByteArray &bytes) override
    {
        written.push_back(bytes);
        Q_EMIT bytesWritten();
        return true;
    }
    qint64 bytesToWrite() const override { return 0; }
    void setReading(bool on) override { reading = on; }
    bool isReading() const override { return reading; }
    void abort() override { }

    QByteArray input;
    // A peer that sends bytes that are no frame, without end.
    bool endless = false;
    std::vector<QByteArray> written;
    bool reading = true;
};

// "ACK" acknowledges on the record flag; anything else is a request.
MessageKind kindOfTestMessage(const QByteArray &message)
{
    MessageKind kind;
    if (message == "ACK")
        kind.acknowledges = WaitFlag::Record;
    return kind;
}

QCoro::Task<> acknowledgedRow(ConnectionPtr connection, std::chrono::milliseconds interval, std::optional<int> &answer)
{
    answer = co_await cc::net::acknowledgedSend(connection, QStringLiteral("ROW"), interval, WaitFlag::Record);
}

// The work of a request begun on the connection: its row waits for its
// acknowledgement (the answer, kept in `answers`), then the request ends.
void runAcknowledgedRequest(const ConnectionPtr &c, std::vector<std::optional<int>> &answers,
                            std::vector<std::unique_ptr<QCoro::Task<>>> &requests)
{
    answers.emplace_back();
    requests.push_back(std::make_unique<QCoro::Task<>>(
        [](ConnectionPtr connection, std::optional<int> &answer) -> QCoro::Task<> {
            co_await acknowledgedRow(connection, std::chrono::milliseconds(60000), answer);
            connection->endRequest();
        }(c, answers.back())));
}

// A connection on one end of a socket pair whose other end the test reads and
// writes as the peer; the requests ("R..." ) wait for an acknowledgement of
// their row, the "ACK"s acknowledge.
struct Pair {
    explicit Pair(int limit, int receiveBuffer = 0)
    {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
        if (receiveBuffer > 0) {
            ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &receiveBuffer, sizeof receiveBuffer);
            ::setsockopt(fds[1], SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        }
        Connection::Setup setup;
        setup.codec = cc::net::FrameCodec(cc::net::makeVersionTag(u"TST"));
        setup.maxPendingReplies = limit;
        connection = Connection::create(new cc::net::DescriptorStream(fds[0]), setup);
        connection->setMessageKinds(kindOfTestMessage);
        peer = fds[1];
    }
    ~Pair()
    {
        connection->setMessageSink({});
        connection->close();
        ::close(peer);
    }
    void send(const std::vector<QByteArray> &messages) const
    {
        QByteArray all;
        for (const QByteArray &m : messages)
            all += cc::test::TestClient::frameOf(m);
        ASSERT_EQ(::send(peer, all.constData(), std::size_t(all.size()), 0), all.size());
    }
    // Every whole frame the peer can read now, as their bodies.
    std::vector<QByteArray> receive()
    {
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::recv(peer, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n <= 0)
                break;
            received.append(chunk, n);
        }
        std::vector<QByteArray> frames;
        while (received.size() >= 10) {
            const qsizetype length = received.left(10).trimmed().toLongLong();
            if (received.size() < 10 + length)
                break;
            frames.push_back(received.mid(10, length));
            received.remove(0, 10 + length);
        }
        return frames;
    }

    ConnectionPtr connection;
    int peer = -1;
    QByteArray received;
};

} // namespace

// A request handed on begins, and the next one only once it has ended; the
// acknowledgement it waits for is taken from the line however many requests
// the peer sent before it, at every limit, and between events the connection
// has a turn coming or reads on.
TEST(OneMessageInFlight, ARequestWaitsForTheOneBeforeAndTheAcknowledgementBehindRequestsReachesIt)
{
    for (const int limit : {1, 2, 4, 0}) {
        SCOPED_TRACE(testing::Message() << "limit " << limit);
        Pair pair(limit);
        std::vector<QByteArray> handed;
        std::vector<std::optional<int>> answers;
        std::vector<std::unique_ptr<QCoro::Task<>>> requests;
        answers.reserve(16);
        int underWayAtOnce = 0;
        pair.connection->setMessageSink([&](const ConnectionPtr &c, const QByteArray &message, Connection::Handing how) {
            handed.push_back(message);
            if (message == "ACK") {
                EXPECT_EQ(how, Connection::Handing::OutOfTurn);
                c->setFlag(WaitFlag::Record, FlagValue::Done);
                return;
            }
            c->beginRequest();
            underWayAtOnce = std::max(underWayAtOnce, c->requestsUnderWay());
            runAcknowledgedRequest(c, answers, requests);
        });
        // Each request's acknowledgement comes behind the next requests, the
        // first one's behind three of them, all in one write.
        pair.send({"R1", "R2", "R3", "R4", "ACK", "ACK", "ACK", "ACK"});
        ASSERT_TRUE(turnUntil([&] { return answers.size() == 4 && answers.back().has_value(); }));
        const std::vector<QByteArray> expected{"R1", "ACK", "R2", "ACK", "R3", "ACK", "R4", "ACK"};
        EXPECT_EQ(handed, expected);
        for (const std::optional<int> &answer : answers)
            EXPECT_EQ(answer, FlagValue::Done);
        EXPECT_EQ(underWayAtOnce, 1);
        // Each row went out once: no acknowledgement was waited for in vain.
        EXPECT_EQ(pair.receive().size(), 4u);
        ASSERT_TRUE(turnUntil([&] { return pair.connection->requestsUnderWay() == 0; }));
        oneTurn();
        EXPECT_TRUE(pair.connection->turnStateHolds());

        // And one sent later, acknowledged after its row has come.
        pair.send({"R5"});
        ASSERT_TRUE(turnUntil([&] { return pair.receive().size() == 1; }));
        EXPECT_TRUE(pair.connection->turnStateHolds());
        pair.send({"ACK"});
        ASSERT_TRUE(turnUntil([&] { return answers.size() == 5 && answers.back().has_value(); }));
        EXPECT_EQ(answers.back(), FlagValue::Done);
    }
}

// A client that acknowledges a reply and at once sends its next request (both
// in one write): the acknowledgement ends the request under way, and the next
// is handed on in the same turn of the loop, before that turn's group commit.
// Before, the wait went on in a call posted to the loop and the request's end
// asked for a turn behind the others: the next request began two turns later,
// and a call record missed two commits.
TEST(OneMessageInFlight, ARequestThatCameWithTheAcknowledgementThatEndsTheOneBeforeIsHandedOnInThatTurn)
{
    for (const int limit : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "limit " << limit);
        Pair pair(limit);
        quint64 loopTurns = 0;
        const QObject counting;
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &counting,
                         [&] { ++loopTurns; });
        std::vector<std::pair<QByteArray, quint64>> handed; // each message and the turn it came in
        std::vector<std::optional<int>> answers;
        std::vector<std::unique_ptr<QCoro::Task<>>> requests;
        answers.reserve(4);
        int underWayWhenHanded = 0;
        pair.connection->setMessageSink([&](const ConnectionPtr &c, const QByteArray &message, Connection::Handing) {
            handed.emplace_back(message, loopTurns);
            if (message == "ACK") {
                c->setFlag(WaitFlag::Record, FlagValue::Done);
                return;
            }
            underWayWhenHanded = std::max(underWayWhenHanded, c->requestsUnderWay());
            c->beginRequest();
            runAcknowledgedRequest(c, answers, requests);
        });
        pair.send({"R1"});
        ASSERT_TRUE(turnUntil([&] { return pair.receive().size() == 1; })); // R1's row, awaiting its acknowledgement
        pair.send({"ACK", "R2"});
        ASSERT_TRUE(turnUntil([&] { return handed.size() == 3; }));
        ASSERT_EQ(handed[1].first, "ACK");
        ASSERT_EQ(handed[2].first, "R2");
        EXPECT_EQ(handed[2].second, handed[1].second) << "R2 was handed on turns after the acknowledgement";
        EXPECT_EQ(answers[0], FlagValue::Done);
        EXPECT_EQ(underWayWhenHanded, 0); // R1 had ended: one request at a time
        // R2's row follows R1's; nothing waits that has no turn coming.
        ASSERT_TRUE(turnUntil([&] { return pair.receive().size() == 1; }));
        EXPECT_TRUE(pair.connection->turnStateHolds());
        pair.send({"ACK"});
        ASSERT_TRUE(turnUntil([&] { return answers.size() == 2 && answers.back().has_value(); }));
    }
}

// The peer's acknowledgement has arrived, but the connection has not read it
// (its turn has not come): when the watchdog falls due, the acknowledgement is
// taken in and the row is not sent again. Before, the row went out a second
// time, and a client that had acknowledged it and asked its next question
// took the second copy for that question's answer.
TEST(OneMessageInFlight, AnAcknowledgementThatHasArrivedWhenTheWatchdogFallsDueEndsTheWaitWithoutASecondSend)
{
    auto *stream = new UnannouncedStream;
    Connection::Setup setup;
    setup.codec = cc::net::FrameCodec(cc::net::makeVersionTag(u"TST"));
    const ConnectionPtr connection = Connection::create(stream, setup);
    connection->setMessageKinds(kindOfTestMessage);
    connection->setMessageSink([](const ConnectionPtr &c, const QByteArray &message, Connection::Handing) {
        if (message == "ACK")
            c->setFlag(WaitFlag::Record, FlagValue::Done);
    });
    std::optional<int> answer;
    QCoro::Task<> sender = acknowledgedRow(connection, std::chrono::milliseconds(30), answer);
    ASSERT_EQ(stream->written.size(), 1u);
    stream->input = cc::test::TestClient::frameOf("ACK");
    ASSERT_TRUE(turnUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, FlagValue::Done);
    EXPECT_EQ(stream->written.size(), 1u);
    connection->setMessageSink({});
}

// A connection whose stream holds `input`, unannounced, and a row sent on it
// that waits for its acknowledgement (watchdog `interval`); `written` counts
// what the connection wrote.
struct RowBehindInput {
    RowBehindInput(const std::vector<QByteArray> &messages, qsizetype lookAhead, std::chrono::milliseconds interval)
    {
        Connection::Setup setup;
        setup.codec = cc::net::FrameCodec(cc::net::makeVersionTag(u"TST"));
        setup.acknowledgementLookAhead = lookAhead;
        connection = Connection::create(stream, setup);
        connection->setMessageKinds(kindOfTestMessage);
        connection->setMessageSink([](const ConnectionPtr &c, const QByteArray &message, Connection::Handing) {
            if (message == "ACK")
                c->setFlag(WaitFlag::Record, FlagValue::Done);
        });
        sender = std::make_unique<QCoro::Task<>>(acknowledgedRow(connection, interval, answer));
        for (const QByteArray &m : messages)
            stream->input += cc::test::TestClient::frameOf(m);
    }
    ~RowBehindInput() { connection->setMessageSink({}); }

    UnannouncedStream *stream = new UnannouncedStream;
    ConnectionPtr connection;
    std::optional<int> answer;
    std::unique_ptr<QCoro::Task<>> sender;
};

// Requests of `bytes` in all, as a client pipelines them.
std::vector<QByteArray> requestsOf(qsizetype bytes)
{
    std::vector<QByteArray> requests;
    const QByteArray request = "R" + QByteArray(69, 'q');
    for (qsizetype sent = 0; sent < bytes; sent += 10 + request.size())
        requests.push_back(request);
    return requests;
}

// An acknowledgement that has arrived behind a long pipeline of requests
// (many reads of the stream) is taken in when the watchdog falls due: the row
// is not sent again, and the requests wait in their order. Past the
// connection's look-ahead, the connection is closed at once instead, with
// nothing sent again. Before, the watchdog read four chunks (256 KB) and sent
// the row again, every interval, until the connection was given up.
TEST(OneMessageInFlight, AnAcknowledgementBehindALongPipelineIsTakenInAndPastTheLookAheadTheConnectionCloses)
{
    struct Case {
        const char *name;
        qsizetype pipelined;
        qsizetype lookAhead;
        int answer;
    };
    const Case cases[] = {
        {"300 KB", 300 * 1024, cc::net::kDefaultAcknowledgementLookAhead, FlagValue::Done},
        {"1 MB", 1024 * 1024, cc::net::kDefaultAcknowledgementLookAhead, FlagValue::Done},
        {"1 MB past a look-ahead of 256 KB", 1024 * 1024, 256 * 1024, FlagValue::Closed},
        {"200 KB past a look-ahead of 1 KB", 200 * 1024, 1024, FlagValue::Closed},
        {"nothing before it, a look-ahead of 1 KB", 0, 1024, FlagValue::Done},
        // The edges: requests of exactly the look-ahead are held; a byte more is not.
        {"exactly the look-ahead", 1000 * 80, 1000 * 80, FlagValue::Done},
        {"a byte past the look-ahead", 1000 * 80, 1000 * 80 - 1, FlagValue::Closed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QByteArray> input = requestsOf(c.pipelined);
        const std::size_t requests = input.size();
        input.push_back("ACK");
        RowBehindInput row(input, c.lookAhead, std::chrono::milliseconds(30));
        const qsizetype sent = row.stream->input.size();
        ASSERT_EQ(row.stream->written.size(), 1u);
        ASSERT_TRUE(turnUntil([&] { return row.answer.has_value(); }));
        EXPECT_EQ(row.answer, c.answer);
        EXPECT_EQ(row.stream->written.size(), 1u); // the row once
        if (c.answer == FlagValue::Done) {
            EXPECT_EQ(row.connection->messagesWaiting(), qsizetype(requests));
            EXPECT_FALSE(row.connection->isClosed());
        } else {
            EXPECT_TRUE(row.connection->isClosed());
            // No more than the look-ahead and one read were taken in.
            EXPECT_LE(sent - row.stream->input.size(), c.lookAhead + ByteStream::kReadChunk);
        }
    }
}

// A peer that sends bytes that make no message, without end, while a row
// waits for its acknowledgement: the watchdog's look at what has arrived reads
// no more than the look-ahead's worth, and the row goes again.
TEST(OneMessageInFlight, AWatchdogsLookAtAnEndlessStreamOfJunkEnds)
{
    RowBehindInput row({}, 256 * 1024, std::chrono::milliseconds(30));
    row.stream->endless = true;
    ASSERT_TRUE(turnUntil([&] { return row.stream->written.size() >= 2; }));
    EXPECT_FALSE(row.answer.has_value());
    row.connection->close();
    ASSERT_TRUE(turnUntil([&] { return row.answer.has_value(); }));
}

// Once the program's end has begun, nothing more is read: a watchdog that
// falls due then sends nothing again either (the end closes the connection
// after what was sent). Before, confirmations went out again between the
// signal and the exit, to clients that had acknowledged them.
TEST(OneMessageInFlight, OnceTheEndHasBegunAWatchdogSendsNothingAgain)
{
    const cc::test::ProgramEndForACase endForThisCase;
    auto *stream = new UnannouncedStream;
    Connection::Setup setup;
    setup.codec = cc::net::FrameCodec(cc::net::makeVersionTag(u"TST"));
    const ConnectionPtr connection = Connection::create(stream, setup);
    connection->setMessageKinds(kindOfTestMessage);
    std::optional<int> answer;
    QCoro::Task<> sender = acknowledgedRow(connection, std::chrono::milliseconds(10), answer);
    ASSERT_EQ(stream->written.size(), 1u);
    cc::os::beginProgramEnd();
    QDeadlineTimer intervals(100);
    while (!intervals.hasExpired())
        oneTurn();
    EXPECT_EQ(stream->written.size(), 1u);
    EXPECT_FALSE(answer.has_value());
    connection->close(); // as the end does
    ASSERT_TRUE(turnUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, FlagValue::Closed);
}

// A message that cannot leave at once (a peer that does not read): the
// watchdog falls due again and again meanwhile, and nothing of it is written
// twice; a reply's send completes once it has all left, and an acknowledged
// row waits for its acknowledgement from then. Before, every interval wrote
// the message again behind the rest of it.
TEST(OneMessageInFlight, AMessageStillLeavingIsWrittenOnceWhateverItsWatchdog)
{
    for (const WaitFlag flag : {WaitFlag::Send, WaitFlag::Record}) {
        SCOPED_TRACE(flag == WaitFlag::Send ? "a reply" : "an acknowledged row");
        Pair pair(0, 4096);
        pair.connection->setMessageSink([](const ConnectionPtr &c, const QByteArray &message, Connection::Handing) {
            if (message == "ACK")
                c->setFlag(WaitFlag::Record, FlagValue::Done);
        });
        const QString big(4 * 1024 * 1024, u'x');
        std::optional<int> answer;
        QCoro::Task<> sender = [](ConnectionPtr connection, QString text, WaitFlag flag,
                                  std::optional<int> &answer) -> QCoro::Task<> {
            if (flag == WaitFlag::Send)
                answer = co_await cc::net::standardReplyLoop(connection, text, std::chrono::milliseconds(20));
            else
                answer = co_await cc::net::acknowledgedSend(connection, text, std::chrono::milliseconds(20), flag);
        }(pair.connection, big, flag, answer);
        // Ten watchdog intervals and more while the network holds it back.
        QDeadlineTimer stuck(250);
        while (!stuck.hasExpired())
            oneTurn();
        EXPECT_FALSE(answer.has_value());
        EXPECT_GT(pair.connection->bytesQueued(), 0);
        // The peer reads it: one whole message, nothing behind it.
        std::vector<QByteArray> frames;
        ASSERT_TRUE(turnUntil([&] {
            for (QByteArray &f : pair.receive())
                frames.push_back(std::move(f));
            return !frames.empty();
        }));
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].size(), 20 + big.size());
        EXPECT_TRUE(pair.received.isEmpty()) << pair.received.size() << " bytes of a second copy";
        if (flag == WaitFlag::Record)
            pair.send({"ACK"});
        ASSERT_TRUE(turnUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(answer, FlagValue::Done);
    }
}

} // namespace one_message_in_flight_test
