// A client that pipelines requests behind a listing before it acknowledges the
// listing's first row, through the real server: the server reads on past the
// requests for the acknowledgement, so every row goes once and then every
// request is answered, in order; and a client that sends more than the
// connection's look-ahead before the acknowledgement is closed at once, with a
// line that names the setting, not sent the row again and again until the
// give-up time. Before, the connection read nothing past 256 KB of requests:
// the row went out every 3.5 s, and after a minute the connection was given up
// with every request unanswered.
#include "RunningServer.h"

#include "../calls/CallsServer.h"

#include <QRegularExpression>
#include <QSet>

#include <string>

namespace acknowledgement_behind_pipeline_test {

using namespace cc::startup::test;
using cc::calls::test::addUserRequest;

namespace {

const QByteArray kDemo = "[Unattended]\nMakeCalendar=1\n";
const QString kLink = QStringLiteral("demolink");
const QString kRow = QStringLiteral("@@SendingUserIDInfo@@");
const QString kRowAccepted = QStringLiteral("@@UserIDInfo-Accepted@@");
const QString kEndOfList = QStringLiteral("@@EOF-AllUserIDs@@");
const QString kFound = QStringLiteral("@@UserIDFound@@");
const QString kNotFound = QStringLiteral("@@UserIDNotFound@@");
const QStringList kUsers = {QStringLiteral("PIPE0"), QStringLiteral("PIPE1"), QStringLiteral("PIPE2")};

class AcknowledgementBehindPipeline : public RunningServer {
protected:
    void startWith(const QByteArray &net)
    {
        start(kDemo + "[Net]\n" + net);
        ASSERT_TRUE(listens({ports.userId})) << qPrintable(server->errors);
    }

    std::unique_ptr<cc::test::TestClient> clientWithUsers()
    {
        auto c = std::make_unique<cc::test::TestClient>(ports.userId, serverVersionTag(), kLink, server->working());
        for (const QString &id : kUsers) {
            c->send(addUserRequest(id));
            EXPECT_EQ(c->readText(), QStringLiteral("@@AddUserIDIsDone@@"));
        }
        return c;
    }

    // Asks for the list of accounts and reads its first row.
    static void beginListing(cc::test::TestClient &c)
    {
        c.send(QStringLiteral("@@GetAllUserIDs@@"));
        const QString first = c.readText();
        ASSERT_TRUE(first.startsWith(kRow)) << qPrintable(first);
    }
};

// Look-ups of the accounts and of one that does not exist, in turn, `bytes`
// of them in all; the ids asked, in order.
QStringList lookUps(const cc::test::TestClient &c, qsizetype bytes, QByteArray &frames)
{
    QStringList asked;
    for (int i = 0; frames.size() < bytes; ++i) {
        const QString id = i % 4 < 3 ? kUsers[i % 4] : QStringLiteral("NOSUCH");
        asked << id;
        frames += c.requestFrame(QStringLiteral("@@FindUserID@@") + id);
    }
    return asked;
}

// Look-ups of exactly `bytes` in all (at least a few KB): those of an id that
// does not exist are a byte longer than the others; the ids asked, in order.
QStringList lookUpsOfExactly(const cc::test::TestClient &c, qsizetype bytes, QByteArray &frames)
{
    const qsizetype known = c.requestFrame(QStringLiteral("@@FindUserID@@") + kUsers[0]).size();
    const qsizetype unknown = c.requestFrame(QStringLiteral("@@FindUserID@@NOSUCH")).size();
    const qsizetype count = (bytes + unknown - 1) / unknown;
    const qsizetype longer = bytes - count * known;
    QStringList asked;
    if (unknown != known + 1 || longer < 0 || longer > count)
        return asked;
    for (qsizetype i = 0; i < count; ++i) {
        const QString id = i < longer ? QStringLiteral("NOSUCH") : kUsers[i % kUsers.size()];
        asked << id;
        frames += c.requestFrame(QStringLiteral("@@FindUserID@@") + id);
    }
    return asked;
}

// The rest of the list, each row acknowledged as it comes and none twice, then
// the answers to the look-ups `asked`, in order, and nothing more.
void expectRowsThenAnswers(cc::test::TestClient &c, const QStringList &asked)
{
    QSet<QString> rows;
    int rowsRead = 1;
    QString reply = c.readText();
    while (reply.startsWith(kRow)) {
        ++rowsRead;
        rows.insert(reply);
        c.send(kRowAccepted);
        reply = c.readText();
    }
    ASSERT_EQ(reply, kEndOfList);
    EXPECT_EQ(rows.size() + 1, rowsRead);
    EXPECT_GE(rowsRead, kUsers.size());

    for (qsizetype i = 0; i < asked.size(); ++i) {
        const QString answer = c.readText();
        if (asked[i] == QLatin1String("NOSUCH"))
            ASSERT_EQ(answer, kNotFound) << i;
        else
            ASSERT_TRUE(answer.startsWith(kFound + QStringLiteral("Clerk ") + asked[i])) << i << ": " << qPrintable(answer.left(60));
    }
    EXPECT_TRUE(c.quietFor(500));
}

struct Pipeline {
    const char *name;
    qsizetype bytes;
};

class WithinTheLookAhead : public AcknowledgementBehindPipeline, public ::testing::WithParamInterface<Pipeline> {};
class PastTheLookAheadInOneWrite : public AcknowledgementBehindPipeline,
                                   public ::testing::WithParamInterface<Pipeline> {};

} // namespace

TEST_P(WithinTheLookAhead, EveryRowGoesOnceThenEveryRequestIsAnsweredInOrder)
{
    ASSERT_NO_FATAL_FAILURE(startWith(""));
    const auto c = clientWithUsers();
    ASSERT_NO_FATAL_FAILURE(beginListing(*c));
    QByteArray frames;
    const QStringList asked = lookUps(*c, GetParam().bytes, frames);
    c->sendRaw(frames + c->requestFrame(kRowAccepted));
    ASSERT_NO_FATAL_FAILURE(expectRowsThenAnswers(*c, asked));
    EXPECT_FALSE(server->errors.contains(QLatin1String("AcknowledgementLookAheadKB"))) << qPrintable(server->errors);
}

INSTANTIATE_TEST_SUITE_P(Pipelines, WithinTheLookAhead,
                         ::testing::Values(Pipeline{"ThreeHundredKB", 300 * 1024}, Pipeline{"OneMB", 1024 * 1024}),
                         [](const ::testing::TestParamInfo<Pipeline> &info) { return std::string(info.param.name); });

TEST_F(AcknowledgementBehindPipeline, PastTheLookAheadTheConnectionIsClosedAtOnceWithALineNamingTheBound)
{
    ASSERT_NO_FATAL_FAILURE(startWith("AcknowledgementLookAheadKB=256\n"));
    const auto c = clientWithUsers();
    ASSERT_NO_FATAL_FAILURE(beginListing(*c));
    QByteArray frames;
    lookUps(*c, 1024 * 1024, frames);
    c->sendRaw(frames + c->requestFrame(kRowAccepted));
    // Closed well before the row's watchdog would send it again (3.5 s), and
    // nothing came after the first row.
    EXPECT_TRUE(c->waitForClosed());
    EXPECT_FALSE(c->read(0).has_value());
    EXPECT_TRUE(server->waitForError(QStringLiteral("AcknowledgementLookAheadKB=256), closed")));

    // The server goes on serving the others.
    cc::test::TestClient other(ports.userId, serverVersionTag(), kLink, server->working());
    other.send(QStringLiteral("@@FindUserID@@PIPE1"));
    EXPECT_TRUE(other.readText().startsWith(kFound));
}

// The edges of the look-ahead (64 KB here): requests of exactly its bytes
// before the acknowledgement are all served, in order; a few KB more, with
// the acknowledgement in the same write, close the connection before
// anything more is sent on it (the acknowledgement is not taken, so no next
// row goes), and the line says what the connection held. Before, the bound
// itself was closed, and past it by less than a read the acknowledgement was
// taken, the next row sent, and only then the connection closed, with a line
// that said the requests came before that row's acknowledgement.
TEST_F(AcknowledgementBehindPipeline, RequestsOfExactlyTheLookAheadAreAnsweredInOrder)
{
    ASSERT_NO_FATAL_FAILURE(startWith("AcknowledgementLookAheadKB=64\n"));
    const auto c = clientWithUsers();
    ASSERT_NO_FATAL_FAILURE(beginListing(*c));
    QByteArray frames;
    const QStringList asked = lookUpsOfExactly(*c, 64 * 1024, frames);
    ASSERT_EQ(frames.size(), 64 * 1024);
    c->sendRaw(frames + c->requestFrame(kRowAccepted));
    ASSERT_NO_FATAL_FAILURE(expectRowsThenAnswers(*c, asked));
    EXPECT_FALSE(server->errors.contains(QLatin1String("AcknowledgementLookAheadKB"))) << qPrintable(server->errors);
}

TEST_P(PastTheLookAheadInOneWrite, TheAcknowledgementIsNotTakenNothingMoreIsSentAndTheLineSaysWhatWasHeld)
{
    ASSERT_NO_FATAL_FAILURE(startWith("AcknowledgementLookAheadKB=64\n"));
    const auto c = clientWithUsers();
    ASSERT_NO_FATAL_FAILURE(beginListing(*c));
    QByteArray frames;
    lookUpsOfExactly(*c, GetParam().bytes, frames);
    ASSERT_EQ(frames.size(), GetParam().bytes);
    c->sendRaw(frames + c->requestFrame(kRowAccepted));
    EXPECT_TRUE(c->waitForClosed());
    EXPECT_FALSE(c->read(0).has_value()); // no row after the first
    ASSERT_TRUE(server->waitForError(QStringLiteral("AcknowledgementLookAheadKB=64), closed"))) << qPrintable(server->errors);

    // What it held: more than the look-ahead, and no more than was sent
    // before the acknowledgement (which was among it, or not yet read).
    const QRegularExpression held(QStringLiteral(
        "user-ID connection \\d+: its message waited for an acknowledgement(?: behind|, and) (\\d+) bytes of "
        "messages(?: came without it)?, more than a connection holds \\(\\[Net\\] AcknowledgementLookAheadKB=64\\), "
        "closed"));
    const QRegularExpressionMatch match = held.match(server->errors);
    ASSERT_TRUE(match.hasMatch()) << qPrintable(server->errors);
    const qsizetype bytes = match.captured(1).toLongLong();
    EXPECT_GT(bytes, 64 * 1024);
    EXPECT_LE(bytes, GetParam().bytes);

    // The server goes on serving the others.
    cc::test::TestClient other(ports.userId, serverVersionTag(), kLink, server->working());
    other.send(QStringLiteral("@@FindUserID@@PIPE1"));
    EXPECT_TRUE(other.readText().startsWith(kFound));
}

INSTANTIATE_TEST_SUITE_P(Pipelines, PastTheLookAheadInOneWrite,
                         ::testing::Values(Pipeline{"AByte", 64 * 1024 + 1}, Pipeline{"ThreeKB", 67 * 1024},
                                           Pipeline{"HundredKBInAll", 100 * 1024}),
                         [](const ::testing::TestParamInfo<Pipeline> &info) { return std::string(info.param.name); });

} // namespace acknowledgement_behind_pipeline_test
