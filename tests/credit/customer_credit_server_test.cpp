// Holds, releases and the new-customer credit limit through the real server:
// the row each request reaches on the general and the division tables, one
// answer each, and the rows left as they were.
#include "../master/MasterServer.h"

#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"

namespace customer_credit_server_test {

using namespace cc::master::test;
using cc::text::padRight;

namespace {

// The general table is searched by customer code alone. The division table can hold several rows
// for one customer, told apart by GroupCode.
const QString kGeneral = QStringLiteral("ServerMasterCustomerZCC");
const QString kDivision = QStringLiteral("ServerMasterCustomerMultiCreditLimitETCZCC");
const QString kHoldDone = QStringLiteral("@@HoldCustomerIsDone@@");
const QString kReleaseDone = QStringLiteral("@@ReleaseCustomerIsDone@@");
const QString kFinished = QStringLiteral("@@FinishedUpdateCreditLimitNewCustomer@@");

// The four fields follow the command in the order in which the server reads them: user, division,
// customer, status, each 20 characters wide.
QString holdText(const QString &command, const QString &user, const QString &division, const QString &code,
                 const QString &status)
{
    return command + padRight(user, 20) + padRight(division, 20) + padRight(code, 20) + padRight(status, 20);
}

// User, status and day stay variants so that a test can look at a column nobody has written; the
// amounts are plain numbers, where an empty column reads as 0.
struct CreditColumns {
    QVariant userId;
    QVariant status;
    QVariant lastUpdate;
    double limit = 0;
    double remains = 0;
};

// A test seeds its rows first, sends its requests next, and stops the server before it reads the
// tables directly.
class CustomerCreditServer : public MasterServer {
protected:
    // The customer rows, written while no server runs; then it serves again.
    void seed(const QStringList &statements)
    {
        // The first start and stop come before the tables are touched, so the rows go into the
        // database that the server uses. Callers wrap seed() in a fatal-failure check, since a
        // failed assertion only leaves this function.
        ASSERT_NO_FATAL_FAILURE(startServing());
        ASSERT_TRUE(stop());
        {
            const auto db = openCurrent();
            // Both tables are made if missing, even when the statements fill only one of them, so
            // a request for either kind of row finds its table.
            for (const auto *layout : {&cc::schema::customerLayout(), &cc::schema::customerMultiCreditLayout()}) {
                const QString name = QLatin1String(layout->baseName) + kSuffix;
                if (!db->tableExists(name))
                    cc::schema::createTable(*db, *layout, name);
            }
            for (const QString &sql : statements)
                db->execute(sql);
            db->close();
        }
        // The database is closed first and then everything the engine still holds, so the
        // restarted server opens the seeded tables anew.
        cc::engine::Engine::instance().closeAll();
        ASSERT_NO_FATAL_FAILURE(startServing());
    }

    // One request, its one answer, and nothing more.
    QString askOnce(const QString &text)
    {
        // Each request uses a connection of its own, so an extra answer within the 300 ms of
        // silence can only belong to this request.
        cc::test::TestClient c = client();
        c.send(text);
        const QString reply = c.readText();
        EXPECT_TRUE(c.quietFor(300)) << "one answer to " << qPrintable(text.left(40));
        return reply;
    }

    // A missing row fails the test but does not end it: the caller gets default values, and the
    // recordset is closed either way.
    CreditColumns row(cc::engine::Database &db, const QString &sql)
    {
        const auto set = db.openRecordset(sql, cc::engine::RecordsetType::Snapshot);
        CreditColumns c;
        EXPECT_FALSE(set->eof()) << qPrintable(sql);
        if (!set->eof())
            c = {set->value(u"UserID"_qs), set->value(u"StatusCust"_qs), set->value(u"LastUpdate"_qs),
                 set->value(u"CreditLimit"_qs).toDouble(), set->value(u"CreditRemains"_qs).toDouble()};
        set->close();
        return c;
    }
    CreditColumns general(cc::engine::Database &db, const QString &code)
    {
        // The code is put into the statement as it is, so these two readers are meant for plain
        // codes without a quote.
        return row(db, u"Select * from "_qs + kGeneral + u" Where Code = '"_qs + code + u"'"_qs);
    }
    CreditColumns division(cc::engine::Database &db, const QString &code, const QString &group)
    {
        return row(db, u"Select * from "_qs + kDivision + u" Where Code = '"_qs + code + u"' And GroupCode = '"_qs
                           + group + u"'"_qs);
    }
};

} // namespace

TEST_F(CustomerCreditServer, HoldAndReleaseReachTheGeneralOrTheDivisionRowAndAnswerOnce)
{
    // C1 has both a general and a division row, so a hold that reached the wrong table would show.
    // C2 has only the general row.
    ASSERT_NO_FATAL_FAILURE(
        seed({u"Insert into "_qs + kGeneral + u" (Code, Name, Division) values ('C1', 'Toko Satu', '$General$')"_qs,
              u"Insert into "_qs + kGeneral + u" (Code, Name, Division) values ('C2', 'Toko Dua', '$general$')"_qs,
              u"Insert into "_qs + kDivision + u" (Code, GroupCode) values ('C1', 'DIV-A')"_qs}));

    // The cases run in this order on the same rows: DIV-A is first held with status 7 by boss,
    // then released with 0 by rel, and the release is what must remain. The lower-case "c1" must
    // still find C1.
    const struct {
        QString command, user, division, code, status, reply;
    } cases[] = {
        // "$general$" finds the general row that the upgrade wrote as "$General$".
        {u"@@HoldCustomer@@"_qs, u"boss"_qs, u"$general$"_qs, u"c1"_qs, u"3"_qs, kHoldDone},
        {u"@@HoldCustomer@@"_qs, u"boss"_qs, u"DIV-A"_qs, u"C1"_qs, u"7"_qs, kHoldDone},
        {u"@@ReleaseCustomer@@"_qs, u"rel"_qs, u"DIV-A"_qs, u"C1"_qs, u"0"_qs, kReleaseDone},
        // No such customer or division, or a quote in the code: nothing stored, still answered.
        {u"@@HoldCustomer@@"_qs, u"boss"_qs, u"$general$"_qs, u"NOBODY"_qs, u"1"_qs, kHoldDone},
        {u"@@ReleaseCustomer@@"_qs, u"boss"_qs, u"DIV-Z"_qs, u"C2"_qs, u"1"_qs, kReleaseDone},
        {u"@@HoldCustomer@@"_qs, u"boss"_qs, u"$general$"_qs, u"C2' or '1'='1"_qs, u"9"_qs, kHoldDone},
        // A status StatusCust cannot hold is a failure, never a done text.
        {u"@@HoldCustomer@@"_qs, u"boss"_qs, u"$general$"_qs, u"C2"_qs, u"70000"_qs, u"@@ERRORHoldCustomer@@"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.command + c.division + u'/' + c.code));
        // Only the start of the reply is compared, as long as the expected text, because an error
        // reply may carry more after its command.
        EXPECT_EQ(askOnce(holdText(c.command, c.user, c.division, c.code, c.status)).left(c.reply.size()), c.reply);
    }

    // The answer is not the reply a follow-up repeats.
    cc::test::TestClient c = client();
    c.send(holdText(u"@@HoldCustomer@@"_qs, u"boss"_qs, u"$general$"_qs, u"NOBODY"_qs, u"1"_qs));
    ASSERT_EQ(c.readText(), kHoldDone);
    // This follow-up belongs to another command. It asks for the last repeatable reply, and the
    // hold's answer must not be that one; no reply within the wait also passes.
    c.send(u"@@SaveManPowerHierarchy-FoUp@@"_qs);
    EXPECT_NE(c.readText(1000), kHoldDone);

    ASSERT_TRUE(stop());
    const auto db = openCurrent();
    const double today = cc::text::dayNumber(QDate::currentDate());
    const CreditColumns c1 = general(*db, u"C1"_qs);
    EXPECT_EQ(c1.userId.toString(), u"boss"_qs);
    // The general row keeps the 3 of its own hold, untouched by the 7 and the 0 that went to
    // DIV-A.
    EXPECT_EQ(c1.status.toInt(), 3);
    EXPECT_EQ(c1.lastUpdate.toDouble(), today);
    const CreditColumns divA = division(*db, u"C1"_qs, u"DIV-A"_qs);
    EXPECT_EQ(divA.userId.toString(), u"rel"_qs) << "the release after the hold";
    EXPECT_EQ(divA.status.toInt(), 0);
    EXPECT_EQ(divA.lastUpdate.toDouble(), today);
    const CreditColumns c2 = general(*db, u"C2"_qs);
    // Three requests named C2: one with an unknown division, one with a quoted code and one with
    // status 70000. None may leave a user, a status or a day on the row.
    EXPECT_TRUE(c2.userId.toString().trimmed().isEmpty() && c2.status.toInt() == 0 && c2.lastUpdate.toDouble() == 0)
        << "C2 never matched";
    db->close();
}

// A release sent with its status blank (a status is a whole number; blank is 0)
// is stored like "0" and answered done.
TEST_F(CustomerCreditServer, AReleaseWithABlankStatusStoresStatusZero)
{
    // The rows start with status 3 and 7, so a 0 read later must have been written by the release.
    ASSERT_NO_FATAL_FAILURE(
        seed({u"Insert into "_qs + kGeneral
                  + u" (Code, Name, Division, StatusCust) values ('C1', 'Toko Satu', '$general$', 3)"_qs,
              u"Insert into "_qs + kDivision + u" (Code, GroupCode, StatusCust) values ('C1', 'DIV-A', 7)"_qs}));
    // The empty status is padded to 20 blanks, so the field is present but holds no number.
    for (const QString &division : {u"$general$"_qs, u"DIV-A"_qs})
        EXPECT_EQ(askOnce(holdText(u"@@ReleaseCustomer@@"_qs, u"rel"_qs, division, u"C1"_qs, QString())), kReleaseDone)
            << qPrintable(division);
    ASSERT_TRUE(stop());
    const auto db = openCurrent();
    EXPECT_EQ(general(*db, u"C1"_qs).status.toInt(), 0);
    EXPECT_EQ(division(*db, u"C1"_qs, u"DIV-A"_qs).status.toInt(), 0);
    EXPECT_EQ(division(*db, u"C1"_qs, u"DIV-A"_qs).userId.toString(), u"rel"_qs);
    db->close();
}

TEST_F(CustomerCreditServer, TheMinimumCreditGoesToEveryRowWithoutALimit)
{
    // The rows cover each case of the rule: a limit of 0 is replaced and the remaining credit
    // rises by the same amount, while any other limit leaves the row alone. In the last row
    // CreditRemains is not set at all.
    ASSERT_NO_FATAL_FAILURE(
        seed({u"Insert into "_qs + kGeneral
                  + u" (Code, Division, CreditLimit, CreditRemains) values ('G0', '$general$', 0, -20000)"_qs,
              u"Insert into "_qs + kGeneral
                  + u" (Code, Division, CreditLimit, CreditRemains) values ('G1', '$general$', 0.01, 0.01)"_qs,
              u"Insert into "_qs + kDivision
                  + u" (Code, GroupCode, CreditLimit, CreditRemains) values ('G0', 'DIV-A', 0, 0)"_qs,
              u"Insert into "_qs + kDivision
                  + u" (Code, GroupCode, CreditLimit, CreditRemains) values ('G0', 'DIV-B', 5, 4)"_qs,
              u"Insert into "_qs + kDivision + u" (Code, GroupCode, CreditLimit) values ('G1', 'DIV-A', 0)"_qs}));

    // The settings row the minimum credit goes to (a find makes it).
    EXPECT_EQ(ask(u"@@FindStatusCheckPricedStock@@"_qs).mid(15 + 40), padRight(u"500000"_qs, 20));
    const QString update = u"@@UpdateAllCreditLimitForNewCustomer@@"_qs;
    EXPECT_EQ(askOnce(update + padRight(u"750000"_qs, 20)), kFinished);
    // The text from character 56 to the end of the reply is the minimum credit alone, so this
    // reads back what the update stored in the settings row.
    EXPECT_EQ(ask(u"@@FindStatusCheckPricedStock@@"_qs).mid(15 + 40), padRight(u"750000"_qs, 20));
    // Nobody is left without a limit: only the minimum credit changes.
    EXPECT_EQ(askOnce(update + padRight(u"abc"_qs, 20)), kFinished);
    // "abc" has no leading number and is stored as 0. The customer rows keep the 750000 of the
    // first update.
    EXPECT_EQ(ask(u"@@FindStatusCheckPricedStock@@"_qs).mid(15 + 40), padRight(u"0"_qs, 20));

    ASSERT_TRUE(stop());
    const auto db = openCurrent();
    // For the general row of G0, -20000 + 750000 gives 730000: credit already used beyond the old
    // limit of 0 still counts against the new one.
    const struct {
        CreditColumns got;
        double limit, remains;
        const char *what;
    } rows[] = {
        {general(*db, u"G0"_qs), 750000, 730000, "general row at 0: limit given, remains raised"},
        {general(*db, u"G1"_qs), 0.01, 0.01, "a limit however small is kept"},
        {division(*db, u"G0"_qs, u"DIV-A"_qs), 750000, 750000, "division row at 0"},
        {division(*db, u"G0"_qs, u"DIV-B"_qs), 5, 4, "division row with a limit"},
        {division(*db, u"G1"_qs, u"DIV-A"_qs), 750000, 750000, "an empty remaining credit counts as 0"},
    };
    for (const auto &r : rows) {
        // Exact comparison works here because the results are whole numbers or values that were
        // stored and never changed.
        EXPECT_EQ(r.got.limit, r.limit) << r.what;
        EXPECT_EQ(r.got.remains, r.remains) << r.what;
    }
    db->close();
}

// The minimum credit goes to two places, the settings row and the customers, and a missing
// settings table must not keep it from the customers.
TEST_F(CustomerCreditServer, TheMinimumCreditMakesNoSettingsTable)
{
    const QString settings = u"MasterStatusCheckPricedStockZCC"_qs;
    ASSERT_NO_FATAL_FAILURE(
        seed({u"Insert into "_qs + kGeneral
              + u" (Code, Division, CreditLimit, CreditRemains) values ('G0', '$general$', 0, 0)"_qs}));
    ASSERT_TRUE(stop());
    {
        const auto db = openCurrent();
        // The table may exist after the starts in seed(), so it is dropped here, with the server
        // stopped, to make sure the update meets a database without it.
        if (db->tableExists(settings))
            db->execute(u"Drop Table "_qs + settings);
        db->close();
    }
    // The engine lets go of its databases before the restart, so the server sees the table as
    // dropped.
    cc::engine::Engine::instance().closeAll();
    ASSERT_NO_FATAL_FAILURE(startServing());

    // The usual finished text is expected even though there is no settings row to change.
    EXPECT_EQ(askOnce(u"@@UpdateAllCreditLimitForNewCustomer@@"_qs + padRight(u"750000"_qs, 20)), kFinished);
    ASSERT_TRUE(stop());
    const auto db = openCurrent();
    // The check is made on the tables directly and not through a find request, because a find
    // would make the settings row itself.
    EXPECT_FALSE(db->tableExists(settings)) << "the settings table is left missing";
    EXPECT_EQ(general(*db, u"G0"_qs).limit, 750000) << "the customers still get the minimum credit";
    db->close();
}

} // namespace customer_credit_server_test
