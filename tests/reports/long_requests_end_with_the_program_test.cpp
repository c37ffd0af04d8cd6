// SIGTERM while many long requests are under way through the real server:
// ten service-level listings passing their customers and ten level-0 on-time
// figures of one period (one walks the period's lines, the others wait for
// the file's turn or share its read), each customer and order standing still
// 2 ms. At the signal the long requests wait in the line of turns, more of
// them than the program's end gives rounds of posted calls. The program must
// end at once with code 0 and its closing line, every request resumed and
// ended before the files close: a sanitizer-built server reports nothing left
// behind as it exits (a request left suspended holds its frames and handles).
// What each client receives after the signal holds nothing that the end's
// cut makes untrue: no listing's end marker, "not found" or failure, and no
// figure but one whose pass had reached its last order.
#include "LongRequestServer.h"

#include <QElapsedTimer>
#include <QStringList>

#include <csignal>
#include <memory>
#include <utility>
#include <vector>

namespace long_requests_end_with_the_program_test {

using namespace cc::reports::test;
using cc::test::TestClient;

namespace {

constexpr int kListings = 10;
constexpr int kFigures = 10;
// The end's bound from the signal to the exit, loose for a busy machine: the
// end itself takes a few tenths of a second.
constexpr int kEndsWithinMs = 5000;

class LongRequestsAtTheEnd : public LongRequestServer {
protected:
    // Reads what has come on `c` so far and keeps it in `kept`.
    static void keepArrived(TestClient &c, QStringList &kept) { kept << arrived(c); }

    // Everything `c` receives until the server has closed it.
    static QStringList untilClosed(TestClient &c)
    {
        c.waitForClosed();
        return arrived(c);
    }

    // The orders done and in all that a figure's progress message tells.
    static std::pair<qint64, qint64> progressOf(const QString &message)
    {
        const QString fields = message.mid(kProgress.size());
        return {fields.left(20).trimmed().toLongLong(), fields.mid(20, 20).trimmed().toLongLong()};
    }
};

TEST_F(LongRequestsAtTheEnd, EndWithTheProgramLeavingNothingSuspended)
{
    std::vector<std::unique_ptr<TestClient>> figures;
    std::vector<QStringList> figureMessages(kFigures); // every message of each figure
    for (int i = 0; i < kFigures; ++i) {
        figures.push_back(figureClient());
        figures.back()->send(levelZeroOnTime());
    }
    std::vector<std::unique_ptr<TestClient>> listings;
    for (int i = 0; i < kListings; ++i) {
        listings.push_back(client());
        listings.back()->sendWithoutDelay();
        listings.back()->send(serviceLevelOf(u"C*"_qs));
    }
    // Each listing lists its first customer's row; once it is acknowledged the
    // listing passes the 398 customers without orders, a slice at a time.
    for (const auto &listing : listings) {
        ASSERT_TRUE(listing->readText().startsWith(kSales));
        listing->send(kRecordAccepted);
    }
    // A figure walks the period's orders: its first progress message tells so.
    bool walking = false;
    whileTheServerWorks([&] {
        for (int i = 0; i < kFigures; ++i)
            if (const QString message = figures[i]->readText(20); !message.isEmpty()) {
                figureMessages[i] << message;
                walking = walking || message.startsWith(kProgress);
            }
        return walking;
    });
    ASSERT_TRUE(walking) << "no figure began its pass";
    // Answered only once the server has read what came before it: the
    // acknowledgements and every request.
    ASSERT_FALSE(findUserId().isEmpty()) << "no answer to the user-ID request";
    // Every request is still under way: no listing has sent its last row, no
    // figure its result.
    for (const auto &listing : listings)
        ASSERT_TRUE(arrived(*listing).isEmpty()) << "a listing went on to its end before the signal";
    for (int i = 0; i < kFigures; ++i)
        keepArrived(*figures[i], figureMessages[i]);
    for (const QStringList &messages : figureMessages)
        for (const QString &message : messages)
            ASSERT_TRUE(message.startsWith(kProgress)) << "a figure ended before the signal: " << qPrintable(message);

    QElapsedTimer sinceSignal;
    sinceSignal.start();
    server->signal(SIGTERM);
    ASSERT_TRUE(server->finishes()) << "still running";
    const qint64 endMs = sinceSignal.elapsed();
    RecordProperty("endMilliseconds", static_cast<int>(endMs));
    EXPECT_EQ(server->process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server->process.exitCode(), 0);
    // The closing line is the last: a sanitizer's report would follow it.
    const QStringList lines = server->errors.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith(u"ccserver: ended after "_qs)) << "not the closing line last";
    if (cc::test::kSanitizersOn)
        EXPECT_FALSE(server->errors.contains(u"Sanitizer"_qs)) << "the sanitizers reported as the program ended";
    else
        EXPECT_LT(endMs, kEndsWithinMs) << "the end took too long";

    // A listing cut by the end has not listed every customer: an end marker
    // (the last customer's row was never acknowledged, so none is due), a
    // "not found" or a failure would tell its client otherwise.
    for (const auto &listing : listings)
        for (const QString &message : untilClosed(*listing))
            EXPECT_TRUE(message.startsWith(kSales)) << "a listing sent after the signal: " << qPrintable(message);
    // A figure may come only from a pass that reached its last order before
    // the signal, and then it is the period's; one cut by the end sends none.
    for (int i = 0; i < kFigures; ++i) {
        const qsizetype before = figureMessages[i].size();
        figureMessages[i] << untilClosed(*figures[i]);
        std::pair<qint64, qint64> progress{0, -1};
        for (qsizetype m = 0; m < figureMessages[i].size(); ++m) {
            const QString &message = figureMessages[i][m];
            if (message.startsWith(kProgress)) {
                progress = progressOf(message);
                continue;
            }
            EXPECT_GE(m, before) << "a figure ended before the signal: " << qPrintable(message);
            EXPECT_EQ(progress.first, progress.second) << "a figure sent after the signal, its pass cut at order "
                                                       << progress.first << ": " << qPrintable(message);
            EXPECT_EQ(message, kOnTime + u"9"_qs) << "not the period's figure";
        }
    }
}

} // namespace

} // namespace long_requests_end_with_the_program_test
