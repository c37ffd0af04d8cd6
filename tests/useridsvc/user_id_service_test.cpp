// The user-ID service over loopback: user accounts, the link tests and the
// commands of other subsystems, with the real command table.
#include "UserIdServiceFixture.h"

#include "db/DatabaseFiles.h"
#include "net/Delivery.h"
#include "platform/text/Padding.h"

#include <QFileInfo>

namespace user_id_service_test {

using namespace cc::useridsvc::test;
using cc::text::padRight;

namespace {

const QString kNotFound = QStringLiteral("@@UserIDNotFound@@");
const QString kAdded = QStringLiteral("@@AddUserIDIsDone@@");
const QString kDeleted = QStringLiteral("@@DeleteUserIDIsDone@@");
const QString kNotDeleted = QStringLiteral("@@ERRORDeleteUserID@@Unable to remove this User.");
const QString kListEnd = QStringLiteral("@@EOF-AllUserIDs@@");

QString find(TestClient &c, const QString &userId)
{
    return ask(c, QStringLiteral("@@FindUserID@@") + padRight(userId, 20));
}

QString remove(TestClient &c, const QString &userId)
{
    return ask(c, QStringLiteral("@@DELETEUserID@@") + padRight(userId, 20));
}

// The user IDs of a list, with "EOF" for its end marker.
QStringList idsOf(const std::vector<QString> &list)
{
    // A record is the 21-character marker "@@SendingUserIDInfo@@" followed by the user ID in 20
    // characters, hence mid(21, 20). A list that broke off has no "EOF" here, so comparing the IDs
    // also checks that the end marker came.
    QStringList ids;
    for (const QString &reply : list)
        ids << (reply == kListEnd ? QStringLiteral("EOF") : reply.mid(21, 20).trimmed());
    return ids;
}

class UserAccountsTest : public UserIdServiceTest {};
class UserIdLinkTest : public UserIdServiceTest {};

} // namespace

// Walks one account through its whole life on a single connection. The steps build on each other:
// the replies expected later depend on which accounts the earlier ones left behind.
TEST_F(UserAccountsTest, AccountsAreAddedUpdatedFoundListedAndDeleted)
{
    startService();
    TestClient c = connect();

    // No table yet: nothing found, an empty list, and a delete that cannot be made.
    EXPECT_EQ(find(c, u"ann"_qs), kNotFound);
    EXPECT_EQ(idsOf(listUsers(c)), QStringList{u"EOF"_qs});
    // Refused only because there is no table yet; once the table exists, removing an unknown user
    // is answered as done, as the end of this test shows.
    EXPECT_EQ(remove(c, u"ann"_qs), kNotDeleted);

    EXPECT_EQ(ask(c, addUserText({.userId = u"bob"_qs})), kAdded);
    // Added after "bob" on purpose: the listing below must put "ann" first, which shows that it
    // follows the user ID and not the order of adding.
    EXPECT_EQ(ask(c, addUserText({.userId = u"ann"_qs, .percentage = u"12.5"_qs})), kAdded);
    // Again with other values: the same account changes, none is added.
    EXPECT_EQ(ask(c, addUserText({.userId = u"  ann"_qs,
                                  .description = u"Area manager"_qs,
                                  .password = u"s3cret"_qs,
                                  .hint = u"town"_qs,
                                  .hintAnswer = u"Rome"_qs,
                                  .masterKey = u"Y"_qs,
                                  .percentage = u" 0.25"_qs})),
              kAdded);

    // Trailing blanks and letter case do not tell accounts apart.
    const QString found = find(c, u"ANN   "_qs);
    // 195 is the 15-character marker plus description 50, password 20, hint 50, hint answer 20,
    // master key 20 and percentage 20. The user ID is not repeated in this reply, so the
    // description starts right at 15.
    ASSERT_EQ(found.size(), 195);
    EXPECT_EQ(found.left(15), u"@@UserIDFound@@"_qs);
    EXPECT_EQ(found.mid(15, 50), padRight(u"Area manager", 50));
    EXPECT_EQ(found.mid(65, 20), padRight(u"s3cret", 20));
    EXPECT_EQ(found.mid(85, 50), padRight(u"town", 50));
    EXPECT_EQ(found.mid(135, 20), padRight(u"Rome", 20));
    EXPECT_EQ(found.mid(155, 20), padRight(u"Y", 20));
    // The percentage comes back as a number written anew, not as the text sent: " 0.25" loses its
    // blank and its leading zero.
    EXPECT_EQ(found.mid(175, 20), padRight(u".25", 20));

    // Each record acknowledged, in order of the user ID, then the end marker.
    const std::vector<QString> list = listUsers(c);
    EXPECT_EQ(idsOf(list), (QStringList{u"ann"_qs, u"bob"_qs, u"EOF"_qs}));
    ASSERT_EQ(list.size(), 3u);
    // 241 is the 21-character marker, the user ID in 20 and then 200 characters of fields.
    // Compared with the found reply, a record also has the user ID and a date, 20 characters each,
    // which shifts the offsets: the description is at 41, the hint at 111.
    EXPECT_EQ(list[0].size(), 241);
    EXPECT_EQ(list[0].mid(41, 50), padRight(u"Area manager", 50));
    EXPECT_EQ(list[0].mid(111, 50), padRight(u"town", 50));
    // Comes from the kWorkingDate callback the fixture installs, not from the clock, so the
    // expected text is fixed.
    EXPECT_EQ(list[0].mid(201, 20), padRight(u"05 Mar 2031", 20)); // the working date
    EXPECT_EQ(list[0].mid(221, 20), padRight(u".25", 20));

    EXPECT_EQ(remove(c, u"ann"_qs), kDeleted);
    EXPECT_EQ(find(c, u"ann"_qs), kNotFound);
    EXPECT_EQ(remove(c, u"ann"_qs), kDeleted); // no such account: done all the same
    EXPECT_EQ(idsOf(listUsers(c)), (QStringList{u"bob"_qs, u"EOF"_qs}));
}

TEST_F(UserAccountsTest, AQuoteCarryingUserIdChangesAndRevealsNothing)
{
    startService();
    TestClient c = connect();
    ASSERT_EQ(ask(c, addUserText({.userId = u"ann"_qs})), kAdded);
    ASSERT_EQ(ask(c, addUserText({.userId = u"bob"_qs})), kAdded);

    // Pasted into a quoted SQL condition, these IDs would match other rows or cut the condition
    // short. They must count as plain values: "ann'" is not "ann", so nothing is found.
    for (const QString &userId : {u"x' OR '1'='1"_qs, u"' OR ''='"_qs, u"ann' --"_qs, u"ann'"_qs}) {
        SCOPED_TRACE(userId.toStdString());
        EXPECT_EQ(find(c, userId), kNotFound);
        EXPECT_EQ(remove(c, userId), kDeleted); // there is no such account to remove
    }
    // The delete replies alone prove nothing, since a delete that matches no account is also
    // answered as done; the list shows that both accounts are still there.
    EXPECT_EQ(idsOf(listUsers(c)), (QStringList{u"ann"_qs, u"bob"_qs, u"EOF"_qs}));

    // An apostrophe is an ordinary character of a user ID.
    ASSERT_EQ(ask(c, addUserText({.userId = u"o'neil"_qs, .description = u"Driver"_qs})), kAdded);
    EXPECT_EQ(find(c, u"o'neil"_qs).mid(15, 50), padRight(u"Driver", 50));
    EXPECT_EQ(remove(c, u"o'neil"_qs), kDeleted);
    EXPECT_EQ(idsOf(listUsers(c)), (QStringList{u"ann"_qs, u"bob"_qs, u"EOF"_qs}));
}

TEST_F(UserAccountsTest, AnAddThatCannotBeStoredIsRefusedAndStoresNothing)
{
    startService();
    TestClient c = connect();
    // The master key column holds one character; a user ID must not be empty.
    EXPECT_TRUE(ask(c, addUserText({.userId = u"ann"_qs, .masterKey = u"YY"_qs})).startsWith(u"@@ERRORAddUserID@@"));
    EXPECT_TRUE(ask(c, addUserText({.userId = u""_qs})).startsWith(u"@@ERRORAddUserID@@"));
    // The end marker alone means that neither refused add left a row behind, not even a partly
    // filled one.
    EXPECT_EQ(idsOf(listUsers(c)), QStringList{u"EOF"_qs});

    // Fields left empty are stored empty.
    ASSERT_EQ(ask(c, addUserText({.userId = u"ann"_qs, .description = {}, .hint = {}, .hintAnswer = {}, .masterKey = {}})),
              kAdded);
    const QString found = find(c, u"ann"_qs);
    // The 50 blanks are the empty description; the 90 after the password are hint 50, hint answer
    // 20 and master key 20. The password "pw" and percentage "0" are the defaults of NewUser.
    EXPECT_EQ(found, u"@@UserIDFound@@"_qs + QString(50, QLatin1Char(' ')) + padRight(u"pw", 20)
                         + QString(90, QLatin1Char(' ')) + padRight(u"0", 20));
}

TEST_F(UserIdLinkTest, LinkPasswordTestComparesTheTrimmedPasswordExactly)
{
    startService();
    TestClient c = connect();
    // Blanks around the password are dropped, but letter case counts, a longer text that merely
    // begins with the password fails, and an empty one is wrong too.
    const struct {
        const char16_t *text;
        const char16_t *reply;
    } cases[] = {
        {u"@@TESTTCPIP@@LinkFour", u"@@OK@@"},
        {u"@@TESTTCPIP@@  LinkFour   ", u"@@OK@@"},
        {u"@@TESTTCPIP@@linkfour", u"@@WrongPassword@@"},
        {u"@@TESTTCPIP@@LinkFour2", u"@@WrongPassword@@"},
        {u"@@TESTTCPIP@@", u"@@WrongPassword@@"},
    };
    for (const auto &t : cases)
        EXPECT_EQ(ask(c, QString::fromUtf16(t.text)), QString::fromUtf16(t.reply)) << QString::fromUtf16(t.text).toStdString();
}

TEST_F(UserIdLinkTest, FileDateTestAnswersTheCurrentDatabaseFilesLastChange)
{
    startService();
    TestClient c = connect();
    // With no file to date, the reply is the marker and a single blank, so the client still gets
    // an answer.
    EXPECT_EQ(ask(c, u"@@TEST@@"_qs), u"@@FileDateTime@@ "_qs); // no file yet

    // The add creates the database file, which gives the next request a date to report.
    ASSERT_EQ(ask(c, addUserText({.userId = u"ann"_qs})), kAdded);
    const QDateTime changed = QFileInfo(cc::db::databasePath(cc::db::DbFile::Current)).lastModified();
    ASSERT_TRUE(changed.isValid());
    // The time is left out when it is exactly midnight, so the expected text has to choose its
    // format the same way or the test would fail for a file changed at that moment.
    const QString expected = changed.time() == QTime(0, 0) ? changed.toString(u"dd/MM/yyyy"_qs)
                                                            : changed.toString(u"dd/MM/yyyy hh:mm:ss"_qs);
    EXPECT_EQ(ask(c, u"@@TEST@@"_qs).toStdString(), (u"@@FileDateTime@@"_qs + expected).toStdString());

    // Only the whole text is the test.
    c.send(u"@@TEST@@ "_qs);
    EXPECT_TRUE(c.quietFor(300));
}

TEST_F(UserIdLinkTest, AcknowledgementsAndUnknownTextsGetNoReply)
{
    startService();
    TestClient c = connect();
    // Besides the three acknowledgements, these are near misses: a known command in lower case, an
    // unknown one, and a known one behind a leading blank. Commands are matched with exact case
    // from the first character.
    for (const QString &text : {u"@@UserIDInfo-Accepted@@"_qs, u"@@SelectedItem-Accepted@@"_qs, u"(ItemList-Accepted)"_qs,
                                u"@@finduserid@@ann"_qs, u"@@Nothing@@"_qs, u" @@TEST@@"_qs})
        c.send(text);
    EXPECT_TRUE(c.quietFor(400));
    // ask() returns the next text to arrive, so "@@OK@@" shows both that the link survived the
    // ignored texts and that no late reply to them was queued ahead.
    EXPECT_EQ(ask(c, u"@@TESTTCPIP@@LinkFour"_qs), u"@@OK@@"_qs);
}

TEST_F(UserIdLinkTest, CommandsOfOtherSubsystemsAreNotAvailableUntilTheirWorksAreGiven)
{
    startService();
    TestClient c = connect();
    // The refusal puts "ERROR" behind the leading "@@" of the command's own name, so the client
    // can tell which request failed.
    EXPECT_EQ(ask(c, u"@@CCProfitMonitoring:@@ITEM"_qs), u"@@ERRORCCProfitMonitoring:@@Not available."_qs);
    EXPECT_EQ(ask(c, u"@@CCMonitoring:@@x"_qs), u"@@ERRORCCMonitoring:@@Not available."_qs);
    EXPECT_EQ(ask(c, u"@@GetSelectedItem@@05ABCDE"_qs), u"@@ERRORGetSelectedItem@@Not available."_qs);
    c.close();
    // startService() builds the new server before its assignment would release the old one; the
    // reset makes sure the first is gone before the second starts.
    server_.reset();

    // Given, each work gets its request as the table cuts it.
    const cc::net::CommandHandler echo = [](cc::net::ConnectionPtr conn, QString request) -> QCoro::Task<> {
        co_await cc::net::standardReplyLoop(conn, u"@@Got@@"_qs + request + u"|"_qs + conn->currentText);
    };
    startService({{u"@@CCProfitMonitoring:@@"_qs, echo}, {u"@@CCMonitoring:@@"_qs, echo},
                  {u"@@GetSelectedItem@@"_qs, echo}});
    // A new client is needed, because connect() takes the port from the server running now.
    TestClient d = connect();
    EXPECT_EQ(ask(d, u"@@CCProfitMonitoring:@@ITEM"_qs), u"@@Got@@ITEM|ITEM"_qs);
    // The trailing blank survives: this request is passed on untrimmed.
    EXPECT_EQ(ask(d, u"@@CCMonitoring:@@a b "_qs), u"@@Got@@a b |a b "_qs);
    // The length "05" takes "ABCDE" and drops "tail"; neither the digits nor the remainder reach
    // the handler, in the argument or in currentText.
    EXPECT_EQ(ask(d, u"@@GetSelectedItem@@05ABCDEtail"_qs), u"@@Got@@ABCDE|ABCDE"_qs);
}

} // namespace user_id_service_test
