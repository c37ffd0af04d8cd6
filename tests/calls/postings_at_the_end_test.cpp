// The program's end while clients post one call after another, as client
// modules do through an evening (each sends a call, waits for its
// confirmation, acknowledges it and sends its next call at once), through the
// real server, unattended and with its windows on a virtual X display (logged
// in on its panel, as an operator does). The end comes by SIGTERM at a moment
// of that traffic: before the first confirmation, amid it, or just as a
// confirmation has reached its client; with windows also while the back-up
// window's confirmation box is up, or just answered. Every call stored must
// have been confirmed to its client, and the calls left unanswered, sent again
// to the next start as the clients do, are stored once each.
//
// A server that committed the last writes only after its connections had
// closed stored calls whose confirmations never left: sent again, they were
// stored twice. The cases with windows skip where Xvfb or xdotool is missing.
#include "CallsServer.h"

#include "../startup/ServerOnDisplay.h"

#include "db/BackupRestoreTexts.h"
#include "support/SteadyPosters.h"
#include "support/VirtualDisplay.h"

#include <QMap>
#include <QMultiMap>

#include <csignal>
#include <ostream>

namespace postings_at_the_end_test {

using namespace cc::calls::test;
using cc::startup::test::Operator;
using cc::test::SteadyPosters;
using cc::test::VirtualDisplay;
using Mode = cc::startup::test::StartedProgram::Mode;

namespace {

constexpr int kClients = 10;

// The reference number of a client's n-th call: what tells the calls apart in
// the stored rows.
QString referenceOf(int client, int record)
{
    return QStringLiteral("WS01/P%1R%2").arg(client).arg(record);
}

QString callOf(int client, int record)
{
    return u"0@@SaveCallCycle@@MOD01"_qs
        + successCall().put({{141, referenceOf(client, record).leftJustified(20)}, {601, u"0 "_qs}}).text();
}

// The confirmation number of a reply; empty for another reply.
QString confirmedNumber(const QString &reply)
{
    return reply.startsWith(kAccepted) ? reply.mid(kAccepted.size(), 12).trimmed() : QString();
}

// Confirmation numbers by reference number.
using Calls = QMultiMap<QString, QString>;

// What sets the stored calls apart from the confirmed ones, for a failure.
QString differences(const Calls &stored, const Calls &confirmed)
{
    QStringList told;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (stored.count(it.key()) > 1 || !confirmed.contains(it.key(), it.value()))
            told << QStringLiteral("stored %1 (%2)").arg(it.key(), it.value());
    }
    for (auto it = confirmed.cbegin(); it != confirmed.cend(); ++it) {
        if (!stored.contains(it.key(), it.value()))
            told << QStringLiteral("confirmed, not stored %1 (%2)").arg(it.key(), it.value());
    }
    told.removeDuplicates();
    return told.join(QStringLiteral("; "));
}

// When the signal goes, as the clients see their traffic.
enum class Moment {
    Early,       // every client has sent its first call (none is confirmed yet),
                 // or the back-up's box was just answered
    Steady,      // amid the traffic: a client has just acknowledged and sent its next call
    JustSettled, // a confirmation has just reached its client, not acknowledged yet
};

// The back-up window, opened from the main window while the clients post.
enum class BackUp {
    None,
    BoxUp,       // its Action's confirmation box is up
    BoxAnswered, // Yes to that box: the back-up begins
};

struct EndCase {
    const char *name;
    Mode mode;
    Moment moment;
    BackUp backUp = BackUp::None;
};

void PrintTo(const EndCase &c, std::ostream *out)
{
    *out << c.name;
}

// Confirmations before the signal in the later moments: the clients are well
// into their evening by then.
constexpr int kSteadyConfirmations = 60;

const EndCase kCases[] = {
    {"UnattendedEarly", Mode::Unattended, Moment::Early},
    {"UnattendedSteady", Mode::Unattended, Moment::Steady},
    {"UnattendedJustSettled", Mode::Unattended, Moment::JustSettled},
    {"WindowedEarly", Mode::Windowed, Moment::Early},
    {"WindowedSteady", Mode::Windowed, Moment::Steady},
    {"WindowedJustSettled", Mode::Windowed, Moment::JustSettled},
    {"WindowedBackUpBoxUp", Mode::Windowed, Moment::Steady, BackUp::BoxUp},
    {"WindowedBackUpBoxAnswered", Mode::Windowed, Moment::Early, BackUp::BoxAnswered},
};

// Commits that do not wait for the disk: the traffic's pace is the server's
// own, whatever the machine's disk.
const QByteArray kSettings = "[Database]\nSync=Off\n";

class PostingsAtTheEnd : public CallsServer, public ::testing::WithParamInterface<EndCase> {
protected:
    void SetUp() override
    {
        if (GetParam().mode == Mode::Windowed) {
            for (const char *tool : {"Xvfb", "xdotool"}) {
                if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                    GTEST_SKIP() << tool << " is not installed: the windowed server runs on a virtual X display";
            }
        }
        CallsServer::SetUp();
    }

    // The server in the case's mode, serving. With windows, the folder is set
    // up by an unattended start first; the windowed start then shows the
    // log-in panel, answered in afterStart().
    void startInMode(Mode wanted)
    {
        // With windows, the load opens the calendar window where this year's
        // calendar is missing: the first start makes the standard one, the
        // fake info-center's own.
        ASSERT_NO_FATAL_FAILURE(PriceListServer::startServer(
            kSettings + (wanted == Mode::Windowed ? "[Unattended]\nMakeCalendar=1\n" : "")));
        if (wanted == Mode::Unattended)
            return;
        ASSERT_TRUE(stop());
        display.emplace();
        ASSERT_FALSE(display->name().isEmpty()) << "Xvfb did not start: " << qPrintable(display->errors());
        hands.emplace(display->name(), [this] { return working(); });
        mode = Mode::Windowed;
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display->name());
        ASSERT_NO_FATAL_FAILURE(PriceListServer::startServer(kSettings));
    }

    // The next start, as a service manager makes it: unattended.
    void startUnattendedAgain()
    {
        mode = Mode::Unattended;
        environment = {};
        ASSERT_NO_FATAL_FAILURE(PriceListServer::startServer(kSettings));
    }

    // The log-in panel's button, then the log-in password: the main window loads.
    void afterStart() override
    {
        if (mode != Mode::Windowed)
            return;
        const QString panel = hands->windowTitled(cc::startup::test::kPanelTitle);
        ASSERT_FALSE(panel.isEmpty()) << qPrintable(server->errors);
        ASSERT_TRUE(hands->press(panel, {QStringLiteral("Return")}));
        const QString password = hands->windowTitled(cc::startup::test::kLogInTitle);
        ASSERT_FALSE(password.isEmpty()) << qPrintable(server->errors);
        ASSERT_TRUE(hands->typeAndEnter(password, loginPassword));
        ASSERT_TRUE(server->waitForError(QLatin1String(cc::startup::test::kMainWindowOpen)))
            << qPrintable(server->errors);
    }

    // The back-up window opened from the main window (its key, the log-in
    // password, Yes to closing the other windows), then its Action: the
    // confirmation box is up. The box's id; empty when it did not come.
    QString backUpConfirmation()
    {
        const QString main = hands->windowTitled(cc::startup::test::kMainTitle);
        if (main.isEmpty() || !hands->press(main, {QStringLiteral("ctrl+b")}))
            return {};
        const QString password = hands->windowTitled(cc::startup::test::kPasswordTitle);
        if (password.isEmpty() || !hands->typeAndEnter(password, loginPassword))
            return {};
        const QString closing = hands->windowTitled(cc::startup::test::kBoxTitle);
        if (closing.isEmpty() || !hands->press(closing, {QStringLiteral("y")}))
            return {};
        const QString caption = QLatin1String(cc::db::backuptext::kWindowCaption);
        const QString window = hands->windowTitled(QLatin1Char('^') + caption.left(caption.indexOf(u'(')));
        if (window.isEmpty())
            return {};
        return hands->pressUntilWindowTitled(window, {QStringLiteral("alt+a")}, cc::startup::test::kBoxTitle, closing);
    }

    // The calls of the test stored in the year's record card and in the
    // week's call log, by reference number (read once the server has stopped).
    std::pair<Calls, Calls> storedCalls()
    {
        const Db history = openHistory();
        if (!history)
            return {};
        const Calls cards = callsIn(*history, u"RecordCard"_qs, u"RefNumber"_qs, u"ConfirmNumberTRN"_qs);
        const Calls logged = callsIn(*history, u"CallsCycleServerLog"_qs, u"NumberTRN"_qs, u"AccessConfirmedNumber"_qs);
        history->close();
        return {cards, logged};
    }

    // The test's calls in the table whose name starts with `base`: the
    // confirmation numbers by reference number. A table that no stored call
    // made is missing.
    static Calls callsIn(cc::engine::Database &history, const QString &base, const QString &reference,
                         const QString &number)
    {
        Calls calls;
        const QString table = tableStarting(history, base);
        if (table.isEmpty())
            return calls;
        for (const QVariantMap &row : rows(history, table)) {
            const QString ref = row.value(reference).toString().trimmed();
            if (ref.startsWith(u"WS01/P"))
                calls.insert(ref, row.value(number).toString().trimmed());
        }
        return calls;
    }

    std::optional<VirtualDisplay> display;
    std::optional<Operator> hands;
};

} // namespace

TEST_P(PostingsAtTheEnd, EveryCallStoredWasConfirmedAndSentAgainIsStoredOnce)
{
    const EndCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startInMode(c.mode));

    SteadyPosters posters(ports.transaction, serverVersionTag(), cc::master::test::kTransactionPassword, kClients,
                          callOf, kAccepted);
    ASSERT_TRUE(posters.connected());
    posters.start();
    // Runs the clients until `more` further calls are confirmed, stopping
    // before or after the last one's acknowledgement.
    const auto postFurther = [&](int more, SteadyPosters::Stop where) {
        const int until = posters.confirmedCount() + more;
        return posters.runUntil([&](const SteadyPosters::Reply &) { return posters.confirmedCount() >= until; },
                                server->working(), where);
    };
    if (c.backUp != BackUp::None) {
        ASSERT_TRUE(postFurther(kSteadyConfirmations / 2, SteadyPosters::Stop::AfterAnswering));
        // The clients go on while the operator works: the window's close of
        // the other windows waits for the requests under way to end.
        posters.runInBackground();
        const QString box = backUpConfirmation();
        const bool answered
            = !box.isEmpty() && c.backUp == BackUp::BoxAnswered && hands->press(box, {QStringLiteral("y")});
        posters.stopBackground();
        ASSERT_FALSE(box.isEmpty()) << "no back-up confirmation box; " << qPrintable(server->errors);
        ASSERT_EQ(answered, c.backUp == BackUp::BoxAnswered);
    }
    switch (c.moment) {
    case Moment::Early:
        break;
    case Moment::Steady:
        ASSERT_TRUE(postFurther(kSteadyConfirmations, SteadyPosters::Stop::AfterAnswering))
            << "the clients did not get far: " << posters.confirmedCount() << " confirmed";
        break;
    case Moment::JustSettled:
        ASSERT_TRUE(postFurther(kSteadyConfirmations, SteadyPosters::Stop::BeforeAnswering))
            << "the clients did not get far: " << posters.confirmedCount() << " confirmed";
        break;
    }
    server->signal(SIGTERM);
    // The clients go on as ever until the server has closed every connection.
    EXPECT_TRUE(posters.runUntilAllClosed(server->working()));
    ASSERT_TRUE(server->finishes()) << "still running:\n" << qPrintable(server->errors);
    EXPECT_EQ(server->process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server->process.exitCode(), 0) << qPrintable(server->errors);

    QMap<QString, QString> confirmed;
    QStringList unanswered;
    for (int i = 0; i < kClients; ++i) {
        const SteadyPosters::Client &client = posters.clients()[std::size_t(i)];
        for (int record = 0; record < int(client.replies.size()); ++record) {
            const QString number = confirmedNumber(client.replies[std::size_t(record)]);
            ASSERT_FALSE(number.isEmpty()) << i << ": " << qPrintable(client.replies[std::size_t(record)]);
            confirmed.insert(referenceOf(i, record), number);
        }
        if (const std::optional<int> record = client.unanswered())
            unanswered << callOf(i, *record);
    }
    const auto [cards, logged] = storedCalls();
    EXPECT_TRUE(cards == Calls(confirmed)) << "record card: " << qPrintable(differences(cards, Calls(confirmed)));
    EXPECT_TRUE(logged == Calls(confirmed)) << "call log: " << qPrintable(differences(logged, Calls(confirmed)));

    // The clients send their unanswered calls to the next start.
    ASSERT_NO_FATAL_FAILURE(startUnattendedAgain());
    for (const QString &call : unanswered) {
        TestClient again = transaction();
        again.send(call);
        const QString number = confirmedNumber(again.readText());
        ASSERT_FALSE(number.isEmpty()) << "a call sent again was not confirmed";
        again.send(kAccepted);
        confirmed.insert(call.mid(23 + 140, 20).trimmed(), number);
    }
    ASSERT_TRUE(stop());
    const auto [cardsAfter, loggedAfter] = storedCalls();
    EXPECT_TRUE(cardsAfter == Calls(confirmed))
        << "record card after the calls sent again: " << qPrintable(differences(cardsAfter, Calls(confirmed)));
    EXPECT_TRUE(loggedAfter == Calls(confirmed))
        << "call log after the calls sent again: " << qPrintable(differences(loggedAfter, Calls(confirmed)));
}

INSTANTIATE_TEST_SUITE_P(Moments, PostingsAtTheEnd, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EndCase> &info) { return std::string(info.param.name); });

} // namespace postings_at_the_end_test
