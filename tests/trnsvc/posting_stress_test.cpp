// Twenty clients post at once to the transaction service on a real current
// database, good postings and failing ones mixed, each work pausing before it
// writes: exactly the confirmed postings are stored, each with the number it
// was confirmed with, and no failed posting leaves a row or uses a number.
#include "support/DbTestSupport.h"

#include "trnsvc/DatabasePosting.h"
#include "trnsvc/TransactionRecord.h"
#include "trnsvc/TransactionDispatch.h"
#include "platform/engine/Recordset.h"
#include "support/TestClient.h"
#include "support/TestServer.h"

#include <QCoro/QCoroTimer>
#include <QRandomGenerator>

#include <map>
#include <mutex>
#include <thread>

namespace posting_stress_test {

using namespace cc::net;
using namespace cc::trnsvc;
using namespace std::chrono_literals;

namespace {

constexpr int kClients = 20;
// Every third posting fails, counted from the second: of k = 0 to 11 these are 1, 4, 7 and 10.
// Each client thus makes 8 good postings and 4 failing ones.
constexpr int kPostingsEach = 12;
const QString kAccepted = QStringLiteral("(ARPaymentTransactionToCC-Accepted)");

// Waits 0 to 14 milliseconds before handing back the write function. The wait gives up the server
// thread, so requests of other clients get in between and finish in a different order than they
// arrived.
QCoro::Task<PostingWrites> pauseThenWrite(QString request)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(QRandomGenerator::global()->bounded(15)));
    // The write function takes the customer and the number from the connection only when it runs,
    // not from the request before the pause.
    co_return [](Connection &c) {
        const QString customer = c.state<TransactionRecord>().transactionKey;
        postingDatabase(c)->execute(QStringLiteral("INSERT INTO Card (Customer, Confirm) VALUES (?, ?)"),
                                    {customer, confirmNumberText(c.confirmationNumber)});
        // The refusal comes after the insert, so a BAD row is really written first and has to be
        // taken back together with its number.
        if (customer.startsWith(u"BAD"))
            throw std::runtime_error("refused after writing");
    };
    Q_UNUSED(request);
}

// The server thread's one open of the current database.
QCoro::Task<std::shared_ptr<cc::engine::Database>> openOnce(std::shared_ptr<std::shared_ptr<cc::engine::Database>> database,
                                                        QString file)
{
    // Nothing is awaited between this check and the assignment, so on the one server thread no
    // second request can slip in and open the file again.
    if (!*database)
        *database = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            file, false, false, cc::engine::test::openText(QStringLiteral("secret")));
    co_return std::shared_ptr<cc::engine::Database>(*database); // a copy: the task would move from the cache
}

// Creates the file with an empty Card table and closes it again, because the server thread opens
// the database for itself later.
class PostingStress : public cc::engine::test::DbTest
{
protected:
    void SetUp() override
    {
        auto db = create(QStringLiteral("SvrSumCC.TST"));
        db->execute(QStringLiteral("CREATE TABLE Card (Customer Text(20), Confirm Text(12))"));
        db->close();
    }
};

} // namespace

TEST_F(PostingStress, ExactlyTheConfirmedPostingsAreStored)
{
    const QString file = path(QStringLiteral("SvrSumCC.TST"));
    auto services = std::make_shared<TransactionServices>();
    // A shared pointer to a shared pointer: the outer one is the slot that the opener and the test
    // both hold, the inner one is the database, empty until the first posting opens it.
    auto database = std::make_shared<std::shared_ptr<cc::engine::Database>>();
    services->openPosting = openDatabasePosting(
        [database, file](Connection &) { return openOnce(database, file); }, QStringLiteral("TST"));
    services->workingDate = [] { return QDate(2031, 3, 14); };
    TransactionDispatch dispatch(services);
    install(dispatch, kPaymentKind, [](ConnectionPtr, QString request) { return pauseThenWrite(request); });
    cc::test::TestServer::Options options;
    options.table = dispatch.table();
    cc::test::TestServer server(options);

    // Guards confirmed and failures, which all client threads write.
    std::mutex lock;
    std::map<QString, QString> confirmed; // customer -> "C/CC/..." of its reply
    int failures = 0;
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs. The rest is captured by reference, which holds since all threads are joined before
        // those variables end.
        clients.emplace_back([&, i] {
            cc::test::TestClient client(server.port(), server.versionTag(), server.password());
            for (int k = 0; k < kPostingsEach; ++k) {
                // Client and posting index make every customer unique, such as BAD3-4 for client 3
                // and k = 4, so no map entry can overwrite another.
                const QString customer = (k % 3 == 1 ? QStringLiteral("BAD%1-%2") : QStringLiteral("C%1-%2")).arg(i).arg(k);
                QString request(300, u' ');
                // Overwrites blanks 200 onward in place, so the request stays 300 characters long
                // and the customer stands where transactionKey is taken from.
                request.replace(200, customer.size(), customer);
                client.send(QStringLiteral("@@SendingARPayment@@MOD01") + request);
                const QString reply = client.readText(10000);
                // Locked only after the reply is in; holding the lock during the exchange would
                // make the clients post one at a time.
                std::lock_guard<std::mutex> held(lock);
                if (reply.startsWith(kAccepted))
                    confirmed[customer] = reply.mid(kAccepted.size());
                else if (reply.startsWith(u"@@ERRORSendingARPayment@@"))
                    ++failures;
                else
                    ADD_FAILURE() << "unexpected reply: " << reply.toStdString();
            }
        });
    }
    for (std::thread &client : clients)
        client.join();

    // 20 clients times 12 postings are 240, of which 160 are good and 80 fail. The two-thirds
    // share is exact only while kPostingsEach is a multiple of 3.
    const int good = kClients * kPostingsEach * 2 / 3;
    EXPECT_EQ(int(confirmed.size()), good);
    EXPECT_EQ(failures, kClients * kPostingsEach - good);
    // Runs on the server's thread, where the database was opened and is used.
    const auto stored = server.onServer([&](Service &) {
        std::map<QString, QString> rows;
        auto set = (*database)->openRecordset(QStringLiteral("Card"), cc::engine::RecordsetType::Snapshot);
        for (; !set->eof(); set->moveNext())
            rows[set->value(QStringLiteral("Customer")).toString()] = set->value(QStringLiteral("Confirm")).toString();
        return rows;
    });
    // Comparing whole maps catches a confirmed posting that is missing, a failed one that left a
    // row, and a row stored with a different number than its reply gave.
    EXPECT_EQ(stored, confirmed);
    // Every number from 1 up was handed out once: none went to a failed posting.
    std::set<QString> numbers;
    for (const auto &[customer, number] : confirmed)
        numbers.insert(number);
    // 160 different numbers whose highest is C/CC/0000160 can only be 1 to 160 without a gap. The
    // zero padding makes the last text in the set the highest number.
    ASSERT_EQ(int(numbers.size()), good);
    EXPECT_EQ(*numbers.rbegin(), confirmNumberText(good));
    // Lets go of the database on the server thread too, before the server and the fixture's files
    // go away.
    server.onServer([&](Service &) { database->reset(); });
}

} // namespace posting_stress_test
