// The real server killed with SIGKILL while clients add user accounts: after a
// restart every account whose add was acknowledged is there, whole, and no
// account is there in part.
#include "RunningServer.h"

#include "support/AccountRequests.h"

#include "platform/text/Padding.h"

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace durable_writes_test {

using namespace cc::startup::test;
using cc::text::padRight;

namespace {

const QByteArray kDemo
    = "MakeCalendar=1\nRefreshSeconds=1\n[Net]\nGiveUpSeconds=" + QByteArray::number(cc::test::giveUpSeconds(3)) + "\n";
const QString kLink = QStringLiteral("demolink");
const QString kAdded = QStringLiteral("@@AddUserIDIsDone@@");

class DurableWrites : public RunningServer {};

} // namespace

TEST_F(DurableWrites, EveryAcknowledgedAccountSurvivesAKillWholeAndNoneInPart)
{
    start("[Unattended]\n" + kDemo, kLink);
    ASSERT_TRUE(listens({ports.userId}));

    std::mutex lock;
    std::set<QString> acknowledged;
    std::atomic<bool> killed = false;
    std::vector<std::thread> clients;
    for (int t = 0; t < 8; ++t) {
        clients.emplace_back([&, t] {
            cc::test::TestClient client(ports.userId, serverVersionTag(), kLink, server->working());
            for (int n = 0; !killed; ++n) {
                const QString id = QStringLiteral("K%1-%2").arg(t).arg(n);
                client.send(cc::test::addUserRequest(id));
                const QString reply = client.readText();
                if (reply == kAdded) {
                    std::lock_guard<std::mutex> held(lock);
                    acknowledged.insert(id);
                } else if (reply.isEmpty()) {
                    return; // the server is gone
                }
            }
        });
    }
    // Kill it in the middle of the adds.
    whileTheServerWorks([&] {
        std::lock_guard<std::mutex> held(lock);
        return acknowledged.size() >= 300;
    });
    server->process.kill();
    ASSERT_TRUE(server->finishes());
    killed = true;
    for (std::thread &client : clients)
        client.join();
    ASSERT_GE(acknowledged.size(), 300u);

    // Restarted, the server lists every account; each one acknowledged is
    // there, and every one listed is whole.
    start("[Unattended]\n" + kDemo, kLink);
    ASSERT_TRUE(listens({ports.userId}));
    cc::test::TestClient client(ports.userId, serverVersionTag(), kLink, server->working());
    client.send(QStringLiteral("@@GetAllUserIDs@@"));
    std::set<QString> listed;
    for (;;) {
        const QString record = client.readText();
        ASSERT_FALSE(record.isEmpty());
        if (!record.startsWith(u"@@SendingUserIDInfo@@"))
            break;
        const QString id = record.mid(21, 20).trimmed();
        const QString fields = record.mid(41);
        EXPECT_EQ(fields.mid(0, 50), padRight(QStringLiteral("Clerk ") + id, 50)) << id.toStdString();
        EXPECT_TRUE(fields.contains(QStringLiteral("hint ") + id)) << id.toStdString();
        listed.insert(id);
        client.send(QStringLiteral("@@UserIDInfo-Accepted@@"));
    }
    for (const QString &id : acknowledged)
        EXPECT_TRUE(listed.count(id)) << "acknowledged but lost: " << id.toStdString();
    EXPECT_GE(listed.size(), acknowledged.size());
}

} // namespace durable_writes_test
