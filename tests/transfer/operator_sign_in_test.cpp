// The sign-in of the transfer windows: against a fake general-ledger module on
// loopback (the request on the wire, found, not found, the refusals, another
// version tag, a silent or absent module) and against the users table of the
// current database (the four password tries, the hint step, Cancel, an empty
// password), and the relock on a changed user ID.
#include "transfer/TransferFixture.h"

#include "transfer/LocalSignInUsers.h"
#include "transfer/OperatorSignIn.h"
#include "transfer/TransferRecords.h"

#include "platform/os/PostedTurn.h"

#include <QTemporaryFile>

#include <cstdio>
#include <deque>

#include <unistd.h>

namespace operator_sign_in_test {

using namespace cc::transfer;
using namespace cc::transfer::test;
using cc::test::awaitTask;
using cc::ui::Answer;

namespace {

// The tests compare these texts character for character with what the boxes received, so the odd
// spacing and punctuation are part of the expected value.
const QString kTooMany = QStringLiteral("Sorry, You have made more than 3 times a 'Wrong Password' !.");
const QString kWrong = QStringLiteral("Wrong password !");
const QString kForgot = QStringLiteral("Do you forget your password ?");

// The general-ledger record: description 50, password 20, hint 50, answer 20, key 20.
QString userRecord(const QString &description, const QString &password, const QString &hint = QString(),
                   const QString &answer = QString())
{
    // Each field is padded to its fixed width, 160 characters in all, because the reader can only
    // find a field by its position. leftJustified does not cut here: a description of 51
    // characters would push the password and everything after it one place to the right.
    return description.leftJustified(50) + password.leftJustified(20) + hint.leftJustified(50) +
           answer.leftJustified(20) + QString(20, u' ');
}

// Stands in for the window around the sign-in: it plays the password window from a queue of
// entries and counts the focus and select calls. Tests read these counters after awaiting
// signIn().
class OperatorSignInTest : public TransferFixture {
protected:
    // Builds a sign-in whose collaborators are the fixture's. With a link the request goes to that
    // fake module; without one the service returns a default PeerLink, and the tests that call it
    // so are answered from the users table. The callbacks hold a plain pointer to the fixture, so
    // the sign-in must not run after the test object is gone.
    std::shared_ptr<OperatorSignIn> make(std::optional<PeerLink> ledger = std::nullopt)
    {
        // This lambda is a coroutine, and its captured this lives in the closure, not in the
        // coroutine's frame. The body awaits nothing, so it never resumes after a pause with the
        // closure gone; keep that in mind before adding a co_await.
        OperatorSignIn::Services services = signInServices([this]() -> QCoro::Task<std::optional<QString>> {
            ++passwordWindows;
            // The end takes precedence over queued entries: the window closes with no value, which
            // by value alone looks just like a Cancel. Only the begun program end lets the sign-in
            // tell the two apart.
            if (endClosesThePasswordWindow) {
                cc::os::beginProgramEnd();
                co_return std::nullopt;
            }
            // No value means Cancel, which differs from an empty string typed and confirmed. An
            // exhausted queue also gives no value, so a window the test did not provide for is
            // cancelled instead of waiting forever.
            std::optional<QString> typed;
            if (!typed_.empty()) {
                typed = typed_.front();
                typed_.pop_front();
            }
            co_return typed;
        });
        services.generalLedger = [ledger] { return ledger.value_or(PeerLink{}); };
        auto signIn = OperatorSignIn::create(std::move(services));
        OperatorSignIn::View view;
        view.focusUserId = [this] { ++focusUserId; };
        view.selectUserId = [this] { ++selectUserId; };
        signIn->setView(view);
        return signIn;
    }

    // Appends to the queue and does not clear it, so entries a previous attempt left unused are
    // served first in the next one.
    void type(std::initializer_list<std::optional<QString>> entries)
    {
        for (const auto &entry : entries)
            typed_.push_back(entry);
    }

    int passwordWindows = 0;
    // The program's end begins while the password window is up, and closes it.
    bool endClosesThePasswordWindow = false;
    int focusUserId = 0;
    int selectUserId = 0;
    std::deque<std::optional<QString>> typed_;
};

// The frame adds up as 10 characters of length header, 20 of version tag, 20 of module password,
// 14 of command and 20 of user ID, which is 84. The header's 74 counts only what follows it. The
// password is cut to 20 characters, and the typed " ADM1 " is trimmed before it is padded.
TEST_F(OperatorSignInTest, AsksTheGeneralLedgerWithOneFrameOf84Characters)
{
    FakeModule ledger([](const QString &) {
        return FakeModule::reply(QStringLiteral("@@GLUserFound@@") + userRecord(QStringLiteral(" Chief Clerk "), QString()));
    });
    // The same ID exists locally under another description, so the caption proves which source
    // answered.
    seedUser(QStringLiteral("ADM1"), QString(), QStringLiteral("Local one"));
    auto signIn = make(ledger.link(QStringLiteral("gl-password-longer-than-20")));
    awaitTask(signIn->signIn(QStringLiteral(" ADM1 ")));

    ASSERT_EQ(ledger.requests().size(), 1);
    const QByteArray expected = QByteArray(" 74       ") +
                                cc::text::toCp1252(cc::net::makeVersionTag(cc::db::dataSuffix())) +
                                QByteArray("gl-password-longer-t") + QByteArray("@@FindGLUser@@") +
                                QByteArray("ADM1                ");
    EXPECT_EQ(expected.size(), 84);
    EXPECT_EQ(ledger.requests()[0].bytes, expected);
    // The ledger's user, not the local one, and no password window for an empty password.
    EXPECT_TRUE(signIn->signedIn());
    EXPECT_EQ(signIn->caption(), QLatin1String("Chief Clerk"));
    EXPECT_EQ(signIn->userId(), QLatin1String("ADM1"));
    EXPECT_EQ(passwordWindows, 0);
}

// In each row the window stays locked; the rows differ in caption and boxes. A refusal frame shows
// its own text in a box, while a silent module or a foreign tag shows nothing.
TEST_F(OperatorSignInTest, GeneralLedgerAnswersLeaveTheWindowAsTheySay)
{
    struct Case {
        const char *name;
        QByteArray reply;
        bool signedIn;
        QString caption;
        QStringList boxes;
    };
    // Apart from its tag this reply would sign the user in, since the record has an empty
    // password. Only the tag check can keep the window locked.
    const QByteArray otherTag = cc::net::FrameCodec(cc::net::makeVersionTag(u"ZZZ")).BuildReplyFrame(
        QStringLiteral("@@GLUserFound@@") + userRecord(QStringLiteral("X"), QString()));
    // The not-found caption keeps the ID as typed, hence two spaces before ab12 and one after it.
    // The users table path differs: there " NOBODY " is reported trimmed.
    const QList<Case> cases{
        {"not found", FakeModule::reply(QStringLiteral("@@GLUserNotFound@@")), false,
         QStringLiteral("Unable to find  ab12 "), {}},
        {"wrong version", cc::net::FrameCodec::BuildRefusalFrame(u"Wrong Version !"), false, QString(),
         {QStringLiteral("Wrong Version !")}},
        {"invalid password", cc::net::FrameCodec::BuildRefusalFrame(u"Invalid Password !"), false, QString(),
         {QStringLiteral("Invalid Password !")}},
        {"another version tag", otherTag, false, QString(), {}},
        {"silent", QByteArray(), false, QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes->clear();
        FakeModule ledger([&](const QString &) { return c.reply; });
        auto signIn = make(ledger.link());
        awaitTask(signIn->signIn(QStringLiteral(" ab12 ")));
        EXPECT_EQ(signIn->signedIn(), c.signedIn);
        EXPECT_EQ(signIn->caption(), c.caption);
        EXPECT_EQ(messageTexts(), c.boxes);
        // On a foreign tag the sign-in also answers the module with a refusal, which the fake
        // records as the bytes that came after the request.
        if (c.reply == otherTag) {
            EXPECT_EQ(ledger.afterRequest(), cc::net::FrameCodec::BuildRefusalFrame(u"Wrong Version !"));
        }
    }
}

TEST_F(OperatorSignInTest, AnAbsentGeneralLedgerIsReportedAndTheWindowStaysLocked)
{
    PeerLink link;
    link.host = QStringLiteral("127.0.0.1");
    link.port = FakeModule::closedPort();
    link.codec = cc::net::FrameCodec(cc::net::makeVersionTag(cc::db::dataSuffix()));
    // Bounds the wait, so the test ends soon even where a connection to the closed port is not
    // refused at once.
    link.connectTimeout = 500ms;
    auto signIn = make(link);
    awaitTask(signIn->signIn(QStringLiteral("AB12")));
    EXPECT_FALSE(signIn->signedIn());
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Unable to connect to KOV-GL.")});
}

// With the general ledger a Cancel leads to the forgotten-password question, and the right hint
// answer then signs the user in without the password. With the users table a Cancel ends the
// attempt with no question.
TEST_F(OperatorSignInTest, GeneralLedgerOffersTheHintAfterACancel)
{
    FakeModule ledger([](const QString &) {
        return FakeModule::reply(QStringLiteral("@@GLUserFound@@") +
                                 userRecord(QStringLiteral("Clerk"), QStringLiteral("pw"), QStringLiteral("Pet"),
                                            QStringLiteral("Rex")));
    });
    auto signIn = make(ledger.link());
    type({std::nullopt});
    boxes->queueAnswer(Answer::Yes);
    boxes->queueInput(QStringLiteral("Rex"));
    awaitTask(signIn->signIn(QStringLiteral("C1")));
    EXPECT_EQ(messageTexts(), QStringList{kForgot});
    EXPECT_TRUE(signIn->signedIn());
    EXPECT_EQ(signIn->caption(), QLatin1String("Clerk"));

    // A hint step without success empties the caption.
    boxes->clear();
    signIn->userIdChanged();
    type({std::nullopt});
    boxes->queueAnswer(Answer::No);
    awaitTask(signIn->signIn(QStringLiteral("C1")));
    EXPECT_FALSE(signIn->signedIn());
    EXPECT_EQ(signIn->caption(), QString());
}

// What the process writes on standard error while it lives: the boxes asked
// once the program's end has begun go there, whatever presenter a test set.
class StandardErrorKept {
public:
    // Flushing first sends text already buffered to the old target. The duplicate keeps that
    // target open, since dup2 closes what descriptor 2 referred to.
    StandardErrorKept()
    {
        file_.open();
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    // The flush must come before the descriptor is restored, or text still buffered would land on
    // the real standard error instead of in the file.
    ~StandardErrorKept()
    {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    StandardErrorKept(const StandardErrorKept &) = delete;
    StandardErrorKept &operator=(const StandardErrorKept &) = delete;

    QString text()
    {
        // The file and descriptor 2 share one offset after dup2, so the seek also moves the place
        // of the next write. Reading to the end puts it back, and later output is appended.
        std::fflush(stderr);
        file_.seek(0);
        return QString::fromUtf8(file_.readAll());
    }

private:
    QTemporaryFile file_;
    int saved_ = -1;
};

// Takes the begun end back in a destructor, so that it also happens when the test leaves early and
// later tests do not start with the program ending.
struct EndBegunForASignIn {
    ~EndBegunForASignIn() { cc::os::cancelProgramEnd(); }
};

// The general ledger knows the user; the program's end begins while the
// password window is up, and closes it: the sign-in ends there, without the
// hint question it asks after a Cancel, and the window stays locked.
TEST_F(OperatorSignInTest, APasswordWindowThatTheEndClosesEndsTheSignIn)
{
    FakeModule ledger([](const QString &) {
        return FakeModule::reply(
            QStringLiteral("@@GLUserFound@@")
            + userRecord(QStringLiteral("Clerk"), QStringLiteral("pw"), QStringLiteral("Pet"), QStringLiteral("Rex")));
    });
    auto signIn = make(ledger.link());
    endClosesThePasswordWindow = true;
    const EndBegunForASignIn ends;
    StandardErrorKept written;
    awaitTask(signIn->signIn(QStringLiteral("C1")));
    EXPECT_EQ(passwordWindows, 1);
    EXPECT_FALSE(written.text().contains(kForgot)) << qPrintable(written.text());
    // Both places are checked, because a box asked after the end began would reach standard error
    // and not the fixture's presenter.
    EXPECT_EQ(messageTexts(), QStringList());
    EXPECT_FALSE(signIn->signedIn());
    EXPECT_EQ(focusUserId, 0) << "the focus moved after the end";
}

// Case counts in the password, so "secret" fails against "Secret", but surrounding blanks do not:
// " Secret " passes as the fourth try. The user ID is found in either case, as "op1" finds OP1.
TEST_F(OperatorSignInTest, LocalPasswordGetsFourTriesWithTheirBoxes)
{
    seedUser(QStringLiteral("OP1"), QStringLiteral("Secret"), QStringLiteral(" Operator One "));
    auto signIn = make();
    type({QStringLiteral("a"), QStringLiteral("secret"), QStringLiteral("b"), QStringLiteral(" Secret ")});
    awaitTask(signIn->signIn(QStringLiteral("op1")));
    EXPECT_EQ(passwordWindows, 4);
    EXPECT_EQ(messageTexts(), (QStringList{kWrong, kWrong, kWrong}));
    EXPECT_TRUE(signIn->signedIn());
    EXPECT_EQ(signIn->caption(), QLatin1String("Operator One"));

    // The fourth wrong entry ends the step with the error box, then the hint question.
    boxes->clear();
    signIn->userIdChanged();
    passwordWindows = 0;
    // Five entries are queued for four tries, so a fifth window would have something to take and
    // would show up in the count.
    type({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    awaitTask(signIn->signIn(QStringLiteral("OP1")));
    EXPECT_EQ(passwordWindows, 4);
    EXPECT_EQ(messageTexts(), (QStringList{kWrong, kWrong, kWrong, kTooMany, kForgot}));
    EXPECT_FALSE(signIn->signedIn());
}

// Unlike the password, the hint answer is compared untrimmed: "blue" and "Blue " both fail and
// "Blue" passes as the third and last try.
TEST_F(OperatorSignInTest, LocalHintStepTakesTheExactAnswerAndAtMostThreeWrongOnes)
{
    seedUser(QStringLiteral("OP2"), QStringLiteral("pw"), QStringLiteral("Two"), QStringLiteral("Colour"),
             QStringLiteral("Blue"));
    auto signIn = make();
    type({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    // Answers are used up in order, one per box, so the four boxes before the hint question each
    // need an OK; otherwise the Yes would go to a password warning.
    boxes->queueAnswer(Answer::OK);  // the three warnings
    boxes->queueAnswer(Answer::OK);
    boxes->queueAnswer(Answer::OK);
    boxes->queueAnswer(Answer::OK);  // the error box
    boxes->queueAnswer(Answer::Yes);
    boxes->queueInput(QStringLiteral("blue"));
    boxes->queueInput(QStringLiteral("Blue "));
    boxes->queueInput(QStringLiteral("Blue"));
    awaitTask(signIn->signIn(QStringLiteral("OP2")));
    ASSERT_EQ(boxes->inputs().size(), 3);
    EXPECT_EQ(boxes->inputs()[0].request.prompt,
              QLatin1String("This function will help, when you forget your password.\n"
                            "Please enter the answer to the below words.\n\nColour ?"));
    EXPECT_TRUE(signIn->signedIn());
    EXPECT_EQ(signIn->caption(), QLatin1String("Two"));

    // Also drops the three recorded inputs of the first attempt, so the count of 3 below belongs
    // to the second one alone.
    boxes->clear();
    signIn->userIdChanged();
    type({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    for (int i = 0; i < 4; ++i)
        boxes->queueAnswer(Answer::OK);
    boxes->queueAnswer(Answer::Yes);
    // Two answers more than the step may ask for, so that the limit ends it and not an empty
    // queue.
    for (int i = 0; i < 5; ++i)
        boxes->queueInput(QStringLiteral("Green"));
    awaitTask(signIn->signIn(QStringLiteral("OP2")));
    EXPECT_EQ(boxes->inputs().size(), 3);
    EXPECT_FALSE(signIn->signedIn());
}

TEST_F(OperatorSignInTest, LocalCancelEmptyPasswordAndUnknownUser)
{
    seedUser(QStringLiteral("OP3"), QStringLiteral("pw"), QStringLiteral("Three"));
    seedUser(QStringLiteral("FREE"), QString(), QStringLiteral("No Password"));
    auto signIn = make();

    // Cancel: no hint question, the focus back in the user ID box.
    type({std::nullopt});
    awaitTask(signIn->signIn(QStringLiteral("OP3")));
    EXPECT_FALSE(signIn->signedIn());
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(focusUserId, 1);

    // An empty stored password passes without the password window.
    signIn->userIdChanged();
    awaitTask(signIn->signIn(QStringLiteral("FREE")));
    EXPECT_TRUE(signIn->signedIn());
    // The one window counted is that of the cancelled OP3 attempt; FREE added none.
    EXPECT_EQ(passwordWindows, 1);

    signIn->userIdChanged();
    awaitTask(signIn->signIn(QStringLiteral(" NOBODY ")));
    EXPECT_FALSE(signIn->signedIn());
    EXPECT_EQ(signIn->caption(), QLatin1String("Unable to find NOBODY"));
}

TEST_F(OperatorSignInTest, AChangedUserIdRelocksAlsoWhileTheSignInWaits)
{
    seedUser(QStringLiteral("FREE"), QString(), QStringLiteral("No Password"));
    auto signIn = make();
    awaitTask(signIn->signIn(QStringLiteral("FREE")));
    ASSERT_TRUE(signIn->signedIn());
    signIn->userIdChanged();
    EXPECT_FALSE(signIn->signedIn());
    EXPECT_EQ(signIn->caption(), QString());
    EXPECT_EQ(signIn->userId(), QString());

    // A reply that arrives after the change unlocks nothing: the user ID
    // changes while the request is on its way.
    FakeModule ledger;
    auto waiting = make(ledger.link());
    // The answer is set only now because it needs the sign-in, which in turn needs the module's
    // link. It changes the user ID after the request has arrived and before the reply goes out.
    // The record's empty password would otherwise sign the user in at once, so only the change can
    // keep the window locked.
    ledger.setAnswer([&](const QString &) {
        waiting->userIdChanged();
        return FakeModule::reply(QStringLiteral("@@GLUserFound@@") + userRecord(QStringLiteral("Late"), QString()));
    });
    QCoro::Task<> attempt = waiting->signIn(QStringLiteral("AB"));
    awaitTask(std::move(attempt));
    EXPECT_FALSE(waiting->signedIn());
}

} // namespace

} // namespace operator_sign_in_test
