// The principal-code look-up against a fake inventory module: the request text
// on the wire, both answers, a refused or absent module, and the price-list
// upgrade asking it for every item.
#include "support/SchemaDbSupport.h"
#include "calendar/link/PrincipalCodeLookUp.h"
#include "schema/UpgradeSequenceRunner.h"
#include "support/TestServer.h"

#include "net/Delivery.h"
#include "platform/os/PostedTurn.h"
#include "platform/ui/BoxPresenter.h"
#include "platform/ui/ScriptedBoxes.h"

#include <QCoro/QCoroTask>
#include <QTcpServer>

#include <mutex>

namespace principal_code_lookup_test {

using namespace cc::schema;
using namespace cc::calendar;
using namespace cc::schema::test;
using namespace std::chrono_literals;

namespace {

// The inventory module: knows item A1 (principal code " PR-01 ") and no other;
// remembers every request it got.
class FakeInventory {
public:
    // The options are built inside the initializer because the server takes its password and
    // dispatch table when it is constructed. The handler keeps a pointer to this object, so the
    // object must stay where it is while the server runs.
    FakeInventory()
        : server_([this] {
              cc::test::TestServer::Options options;
              options.password = QStringLiteral("inv-pass");
              auto table = std::make_shared<cc::net::DispatchTable>();
              table->add(QStringLiteral("@@FIND:ServerMasterProductItemToSupportCCServer@@"), 1,
                         [this](cc::net::ConnectionPtr connection, QString text) { return answer(connection, text); });
              options.table = table;
              return options;
          }())
    {
    }

    // The port and version tag come from the running server, so the frames match it; passing
    // another password makes the server refuse the request.
    InventoryLink link(const QString &password = QStringLiteral("inv-pass")) const
    {
        InventoryLink l;
        l.host = QStringLiteral("127.0.0.1");
        l.port = server_.port();
        l.password = password;
        l.codec = cc::net::FrameCodec(server_.versionTag());
        l.connectTimeout = 2s;
        l.answerTimeout = 2s;
        return l;
    }

    // Returns a copy taken under the lock, so the caller can read it while further requests
    // arrive.
    QStringList requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    QCoro::Task<> answer(cc::net::ConnectionPtr connection, QString text)
    {
        {
            // The lock ends with this block, before the co_await below: a coroutine may resume
            // much later, and a mutex held until then would block requests().
            std::lock_guard lock(mutex_);
            requests_ << text;
        }
        // The request ends in a two-digit length and the code, so "02A1" matches item A1 alone.
        // The blanks around PR-01 are there for the look-up to remove.
        const QString reply = text.endsWith(QLatin1String("02A1")) ? QStringLiteral("@@FoundItem@@ PR-01 ")
                                                                    : QStringLiteral("@@NOFINDITEM@@");
        co_await cc::net::singleSend(connection, reply);
    }

    mutable std::mutex mutex_;
    QStringList requests_;
    // Declared last, so it is built after the mutex and the list its handler uses, and destroyed
    // before them.
    cc::test::TestServer server_;
};

// The system picks a free port, and closing the listener leaves a number on which connections are
// refused.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

TEST(PrincipalCodeLookUp, AsksTheInventoryModuleByTheTrimmedCode)
{
    // The length is counted after trimming: " A1 " gives 02 and not 04.
    EXPECT_EQ(principalCodeRequest(QStringLiteral(" A1 ")),
              QLatin1String("@@FIND:ServerMasterProductItemToSupportCCServer@@02A1"));
    EXPECT_EQ(principalCodeRequest(QStringLiteral("X")),
              QLatin1String("@@FIND:ServerMasterProductItemToSupportCCServer@@01X"));

    FakeInventory inventory;
    const PrincipalCodeAnswer found = QCoro::waitFor(FindProductPrincipalCode(inventory.link(), QStringLiteral(" A1 ")));
    EXPECT_EQ(found.kind, PrincipalCodeAnswer::Kind::Found);
    EXPECT_EQ(found.principalCode, QLatin1String("PR-01"));
    // The module answered but does not know the code, which is told apart from a module that can't
    // be reached.
    const PrincipalCodeAnswer unknown = QCoro::waitFor(FindProductPrincipalCode(inventory.link(), QStringLiteral("ZZ9")));
    EXPECT_EQ(unknown.kind, PrincipalCodeAnswer::Kind::NotFound);
    EXPECT_EQ(inventory.requests(), (QStringList{QStringLiteral("@@FIND:ServerMasterProductItemToSupportCCServer@@02A1"),
                                                 QStringLiteral("@@FIND:ServerMasterProductItemToSupportCCServer@@03ZZ9")}));

    // A refused password is an unknown item; a module that is not there is unreachable.
    EXPECT_EQ(QCoro::waitFor(FindProductPrincipalCode(inventory.link(QStringLiteral("guess")), QStringLiteral("A1"))).kind,
              PrincipalCodeAnswer::Kind::NotFound);
    // A copy of a working link with only the port and the limit changed, so the missing listener
    // is the sole cause of the result.
    InventoryLink absent = inventory.link();
    absent.port = closedPort();
    absent.connectTimeout = 200ms;
    EXPECT_EQ(QCoro::waitFor(FindProductPrincipalCode(absent, QStringLiteral("A1"))).kind,
              PrincipalCodeAnswer::Kind::Unreachable);
}

using PriceListLookUp = cc::engine::test::DbTest;

UpgradeContext context()
{
    UpgradeContext c;
    c.dataSuffix = kSuffix;
    c.workingDate = QDate(2024, 3, 5);
    return c;
}

// Creates the price list in its old shape, without the PrincipalCode column, and fills in two
// items: A1, which the fake inventory knows, and B2, which it doesn't.
void oldPriceList(cc::engine::Database &db)
{
    db.execute(QStringLiteral("CREATE TABLE ServerMasterPriceListZDU (Code Text(12), Description Text(50), Price1 Double)"));
    db.execute(QStringLiteral("INSERT INTO ServerMasterPriceListZDU VALUES ('A1', 'a', 1)"));
    db.execute(QStringLiteral("INSERT INTO ServerMasterPriceListZDU VALUES ('B2', 'b', 2)"));
}

TEST_F(PriceListLookUp, PriceListTakesThePrincipalCodesOfTheInventoryModule)
{
    FakeInventory inventory;
    auto db = create();
    oldPriceList(*db);
    const InventoryLink link = inventory.link();
    // The link is captured by value, so the look-up does not depend on a local variable while its
    // coroutines run.
    const PrincipalCodeLookUp lookUp = [link](QString code) { return FindProductPrincipalCode(link, code); };
    const auto results = QCoro::waitFor(runPriceListUpgrade(db, context(), lookUp));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.front().outcome, TableOutcome::Upgraded);
    // A1 gets the code found, without its blanks; an unknown item gets "N/A", not an empty value.
    EXPECT_EQ(valuesOf(*db, "ServerMasterPriceList", "PrincipalCode"), (QStringList{"PR-01", "N/A"}));
    // Two rows, two requests: each item is asked for once.
    EXPECT_EQ(inventory.requests().size(), 2);
}

// An unreachable module does not stop the upgrade. The column is still added, and both items get
// "N/A".
TEST_F(PriceListLookUp, AbsentInventoryModuleIsReportedOnceAndTheItemsAreUnknown)
{
    auto boxes = std::make_shared<cc::ui::ScriptedBoxes>();
    // Sends the boxes to the scripted list while this test runs, so none waits for a user.
    cc::ui::ScopedPresenter presenter(boxes);
    auto db = create();
    oldPriceList(*db);
    InventoryLink absent;
    absent.host = QStringLiteral("127.0.0.1");
    absent.port = closedPort();
    absent.connectTimeout = 200ms;
    const PrincipalCodeLookUp lookUp = [absent](QString code) { return FindProductPrincipalCode(absent, code); };
    const auto results = QCoro::waitFor(runPriceListUpgrade(db, context(), lookUp));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.front().outcome, TableOutcome::Upgraded);
    EXPECT_EQ(valuesOf(*db, "ServerMasterPriceList", "PrincipalCode"), (QStringList{"N/A", "N/A"}));
    // Two look-ups fail, yet one box appears; a long price list would otherwise show one for every
    // item.
    ASSERT_EQ(boxes->messages().size(), 1);
    EXPECT_EQ(boxes->messages().front().request.text, QLatin1String("Unable to connect to KOV-IV"));
    EXPECT_EQ(boxes->messages().front().request.icon, cc::ui::Icon::Information);
}

// The program's end comes while the items are looked up (their link, or the
// box of an absent module, closed by it): the price list is left as it was,
// for the next start to bring up to date.
TEST_F(PriceListLookUp, AnUpgradeWhoseLookUpsTheEndCutShortWaitsForTheNextStart)
{
    // The program's end is a state of the whole process. The destructor takes it back even when an
    // ASSERT leaves the test early, so later tests don't run as if the program were ending.
    struct EndCancelled {
        ~EndCancelled() { cc::os::cancelProgramEnd(); }
    } cancelled;
    auto db = create();
    oldPriceList(*db);
    // Stands in for a look-up during which the end begins. It returns Unreachable, as for an
    // absent module, so only the begun end distinguishes this run from the one that writes "N/A".
    const PrincipalCodeLookUp endComes = [](QString) -> QCoro::Task<PrincipalCodeAnswer> {
        cc::os::beginProgramEnd();
        co_return PrincipalCodeAnswer{PrincipalCodeAnswer::Kind::Unreachable, {}};
    };
    ::testing::internal::CaptureStderr(); // the box of the absent module, answered alone at the end
    const auto results = QCoro::waitFor(runPriceListUpgrade(db, context(), endComes));
    ::testing::internal::GetCapturedStderr();
    // No result is reported and the column is missing: writing "N/A" now would make the table look
    // upgraded, and the real codes would not be fetched at the next start.
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(db->tableDef(QStringLiteral("ServerMasterPriceListZDU")).hasField(QStringLiteral("PrincipalCode")));

    // The next start is played by taking the end back; the same database then goes through the
    // upgrade from its old shape.
    cc::os::cancelProgramEnd();
    FakeInventory inventory;
    const InventoryLink link = inventory.link();
    const PrincipalCodeLookUp lookUp = [link](QString code) { return FindProductPrincipalCode(link, code); };
    const auto next = QCoro::waitFor(runPriceListUpgrade(db, context(), lookUp));
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next.front().outcome, TableOutcome::Upgraded);
    // The second run finds the real code for A1, so nothing of the run cut short was kept.
    EXPECT_EQ(valuesOf(*db, "ServerMasterPriceList", "PrincipalCode"), (QStringList{"PR-01", "N/A"}));
}

} // namespace

} // namespace principal_code_lookup_test
