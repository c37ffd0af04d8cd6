// The reassembler and a connection's line against a plain model: thousands of
// random streams of requests, acknowledgements of three flags and follow-ups,
// cut at random points down to single bytes, with every operation of the line
// in random order. After each step the line's answers, size and bytes are the
// model's, and a line that holds nothing leaves nothing whole in the
// reassembler. The line marks the messages it looks through as it goes, so the
// first look past unmarked messages is where a fault shows; the small case
// below is one such look.
#include "net/Connection.h"
#include "net/MessageLine.h"
#include "net/Reassembler.h"

#include "LetterKinds.h"

#include "support/OfflineConnection.h"
#include "support/TestClient.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <random>
#include <vector>

namespace message_line_model_test {

using cc::net::MessageLine;
using cc::net::Reassembler;
using cc::net::WaitFlag;
using cc::net::test::LetterKinds;

namespace {

constexpr WaitFlag kModelFlags[] = {WaitFlag::Record, WaitFlag::History, WaitFlag::List};

char letterOf(WaitFlag flag)
{
    switch (flag) {
    case WaitFlag::Record:
        return 'A';
    case WaitFlag::History:
        return 'H';
    default:
        return 'L';
    }
}

qsizetype frameSize(const QByteArray &message)
{
    return cc::net::kHeaderWidth + message.size();
}

// The line as a plain list of the whole messages not taken, in order.
class PlainLine {
public:
    void add(const QByteArray &message) { messages_.push_back(message); }
    qsizetype size() const { return qsizetype(messages_.size()); }
    qsizetype bytes() const
    {
        qsizetype all = 0;
        for (const QByteArray &m : messages_)
            all += frameSize(m);
        return all;
    }
    QByteArray takeFirst()
    {
        const QByteArray first = messages_.front();
        messages_.pop_front();
        return first;
    }
    // The first message that begins with `letter`, taken out when `take`.
    std::optional<QByteArray> first(char letter, bool take)
    {
        for (auto it = messages_.begin(); it != messages_.end(); ++it) {
            if (it->startsWith(letter)) {
                const QByteArray found = *it;
                if (take)
                    messages_.erase(it);
                return found;
            }
        }
        return std::nullopt;
    }
    qsizetype bytesBefore(char letter) const
    {
        qsizetype before = 0;
        for (const QByteArray &m : messages_) {
            if (m.startsWith(letter))
                return before;
            before += frameSize(m);
        }
        return before;
    }
    void clear() { messages_.clear(); }

private:
    std::deque<QByteArray> messages_;
};

// A message of a random kind and length; its text has no blank, so no cut
// inside it or its header reads as a frame of its own.
QByteArray randomMessage(std::mt19937 &rng, int number)
{
    static const char kLetters[] = {'R', 'R', 'R', 'R', 'A', 'H', 'L', 'F'};
    const char letter = kLetters[std::uniform_int_distribution<int>(0, 7)(rng)];
    const int length = std::uniform_int_distribution<int>(0, 9)(rng) == 0
                           ? std::uniform_int_distribution<int>(100, 3000)(rng)
                           : std::uniform_int_distribution<int>(0, 40)(rng);
    QByteArray text = letter + QByteArray::number(number) + "x";
    text += QByteArray(length, char('a' + number % 26));
    return text;
}

// Where the stream is cut next: often single bytes, sometimes all that is left.
qsizetype randomCut(std::mt19937 &rng, qsizetype left)
{
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
    case 0:
        return 1;
    case 1:
        return std::min<qsizetype>(left, std::uniform_int_distribution<int>(1, 12)(rng));
    case 2:
        return left;
    default:
        return std::min<qsizetype>(left, std::uniform_int_distribution<int>(1, 700)(rng));
    }
}

// Runs one random stream through the line and the model; the first step at
// which they part is a test failure naming the seed.
void runStream(unsigned seed)
{
    std::mt19937 rng(seed);
    const int count = std::uniform_int_distribution<int>(1, 40)(rng);
    std::vector<QByteArray> messages;
    std::vector<qsizetype> ends; // where each message's frame ends in the stream
    QByteArray stream;
    for (int i = 0; i < count; ++i) {
        messages.push_back(randomMessage(rng, i));
        stream += cc::test::TestClient::frameOf(messages.back());
        ends.push_back(stream.size());
    }

    Reassembler source;
    MessageLine line(source);
    LetterKinds kinds;
    const auto read = kinds.reader();
    const cc::net::ConnectionPtr connection = cc::test::offlineConnection();
    PlainLine model;
    qsizetype fed = 0;
    std::size_t whole = 0;

    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << step);
        const WaitFlag flag = kModelFlags[std::uniform_int_distribution<int>(0, 2)(rng)];
        const char letter = letterOf(flag);
        switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
        case 0:
        case 1:
        case 2:
            if (fed < stream.size()) {
                const qsizetype cut = randomCut(rng, stream.size() - fed);
                source.append(QByteArrayView(stream).sliced(fed, cut));
                fed += cut;
                for (; whole < messages.size() && ends[whole] <= fed; ++whole)
                    model.add(messages[whole]);
            }
            break;
        case 3:
            if (model.size() > 0) {
                ASSERT_EQ(line.takeFirst(), model.takeFirst());
            }
            break;
        case 4:
            ASSERT_EQ(line.takeAcknowledgement(flag, read), model.first(letter, true));
            break;
        case 5:
        case 6:
            ASSERT_EQ(line.holdsAcknowledgement(flag, read), model.first(letter, false).has_value());
            break;
        case 7:
            ASSERT_EQ(line.bytesBeforeAcknowledgement(flag, read), model.bytesBefore(letter));
            break;
        case 8:
            kinds.followsNow = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
            ASSERT_EQ(line.takeFollowUpOfRequestUnderWay(*connection, read),
                      kinds.followsNow ? model.first('F', true) : std::nullopt);
            break;
        case 9:
            if (std::uniform_int_distribution<int>(0, 19)(rng) == 0) {
                // Cleared with its reassembler, as a closed connection is:
                // the stream ends here.
                line.clear();
                source.clear();
                model.clear();
                fed = stream.size();
                whole = messages.size();
            }
            break;
        }
        ASSERT_EQ(line.size(), model.size());
        ASSERT_EQ(line.empty(), model.size() == 0);
        ASSERT_EQ(line.bytes(), model.bytes());
        if (line.empty()) {
            ASSERT_EQ(source.wholeCount(), 0);
        }
        if (fed == stream.size() && model.size() == 0)
            break;
    }
}

} // namespace

TEST(MessageLineModel, RandomStreamsCutToSingleBytesAnswerAsAPlainList)
{
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        ASSERT_NO_FATAL_FAILURE(runStream(seed));
    }
}

// The first look through messages not yet marked, in a line that holds a
// request and an acknowledgement of another flag: it holds none of the flag
// asked for, at the first look as at the second.
TEST(MessageLineModel, TheFirstLookPastUnmarkedMessagesAnswersTruly)
{
    Reassembler source;
    MessageLine line(source);
    LetterKinds kinds;
    const auto read = kinds.reader();
    source.append(cc::test::TestClient::frameOf("R1x") + cc::test::TestClient::frameOf("H1x"));
    EXPECT_FALSE(line.holdsAcknowledgement(WaitFlag::Record, read));
    EXPECT_FALSE(line.holdsAcknowledgement(WaitFlag::Record, read));
    EXPECT_TRUE(line.holdsAcknowledgement(WaitFlag::History, read));
    EXPECT_EQ(line.bytesBeforeAcknowledgement(WaitFlag::History, read), 13);
    EXPECT_EQ(line.bytesBeforeAcknowledgement(WaitFlag::Record, read), 26);
}

} // namespace message_line_model_test
