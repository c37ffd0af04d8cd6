// The record-card counts of a customer find through the real server: the
// outlet's rows in this year's three record cards, without the year's history
// file (made empty: zeros), with rows of several kinds, and with a history file
// that cannot be opened (the find ends after the customer's record rather than
// showing zeros).
#include "../MasterServer.h"
#include "CustomerRecordText.h"

#include "platform/text/Padding.h"
#include "schema/Creators.h"

#include <QDir>
#include <QFile>

namespace record_card_counts_server_test {

using namespace cc::master::test;
using namespace cc::master::customers::test;

namespace {

class RecordCardCounts : public MasterServer {
protected:
    QDir dataFolder() const { return QDir(QDir(folder()).filePath(QStringLiteral("SvrCC"))); }

    QStringList historyFiles() const { return dataFolder().entryList({QStringLiteral("SvTrnCC*.ZCC")}, QDir::Files); }

    // Only while no server runs.
    std::shared_ptr<cc::engine::Database> openHistory(const QString &file)
    {
        cc::settings::Settings::open(folder());
        const cc::dataguard::PasswordPieces &pieces = cc::dataguard::buildPasswordPieces();
        return cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            dataFolder().filePath(file), false, false, QStringLiteral(";pwd=") + pieces.LocalFilePassword);
    }

    // The reply to the find of a customer.
    QString find(const QString &code) const
    {
        return ask(QString(32, u' ') + QStringLiteral("@@FINDCustomer:@@") + cc::text::lengthKey(code));
    }
    QString findC001() const { return find(u"C001"_qs); }

    // RecordStatus and the three counts (positions 1321-1340 of the body).
    static QString countsOf(const QString &reply) { return cc::text::fieldAt(reply.mid(16), 1321, 20); }
};

} // namespace

TEST_F(RecordCardCounts, TheFindCountsTheOutletsRowsOfEachRecordCardOfThisYear)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_EQ(ask(addCustomers(CustomerFields())), QStringLiteral("@@ADDCUSTOMERSDONE@@ 1"));
    const QString saved = ask(addCustomers(plainCustomer(u"C002"_qs)));
    ASSERT_TRUE(saved.startsWith(QStringLiteral("@@ADDCUSTOMERSDONE@@"))) << qPrintable(saved);

    // Without the year's history file: it is made empty, and every count is 0.
    ASSERT_TRUE(stop());
    for (const QString &file : historyFiles())
        ASSERT_TRUE(QFile::remove(dataFolder().filePath(file)));
    ASSERT_NO_FATAL_FAILURE(startServing());
    EXPECT_EQ(countsOf(findC001()), QStringLiteral("0    0    0    0    "));
    ASSERT_TRUE(stop());
    const QStringList made = historyFiles();
    ASSERT_EQ(made.size(), 1) << "the year's history file is made";
    const QString history = made.first();

    // Rows of several kinds: only the rows of outlet C001 count.
    {
        const auto db = openHistory(history);
        const cc::schema::Year year{history.mid(7, 4)};
        const QString cards = cc::schema::CreateRecordCard(*db, kSuffix, year);
        const QString visits = cc::schema::CreateRecordCardSPVCall(*db, kSuffix, year);
        const QString audits = cc::schema::CreateRecordCardMKTAudit(*db, kSuffix, year);
        const struct {
            QString table;
            const char *descKey;
            const char *descCode;
            int rows;
        } seeded[] = {
            {cards, "outlet", "C001", 3}, {cards, "outlet", "C002", 1}, {cards, "sales", "C001", 1},
            {visits, "outlet", "C001", 2}, {visits, "outlet", "C0011", 1}, {audits, "outlet", "C002", 1},
        };
        for (const auto &s : seeded)
            for (int i = 0; i < s.rows; ++i)
                db->execute(QStringLiteral("Insert into %1 (DescKey, DescCode, NoUrut) values (?, ?, ?)").arg(s.table),
                            {QLatin1String(s.descKey), QLatin1String(s.descCode), i + 1});
        db->close();
    }
    cc::engine::Engine::instance().closeAll();
    ASSERT_NO_FATAL_FAILURE(startServing());
    const QString whole[] = {findC001(), find(u"C002"_qs)};
    EXPECT_EQ(countsOf(whole[0]), QStringLiteral("0    3    2    0    "));

    // A history file that cannot be opened ends the find after the customer's
    // record: "@@FindCustomer@@", the record's first 1,200 characters and
    // nothing after (the counts come later), so no zeros are shown.
    ASSERT_TRUE(stop());
    QFile broken(dataFolder().filePath(history));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write(QByteArray(8192, 'x'));
    broken.close();
    ASSERT_NO_FATAL_FAILURE(startServing());
    for (const QString &found : whole) {
        ASSERT_GT(found.size(), 16 + 1200);
        EXPECT_EQ(find(found.mid(16, 20).trimmed()), found.left(16 + 1200)) << qPrintable(found.left(36));
    }
    EXPECT_EQ(ask(QStringLiteral("@@FINDCustomerOnly@@") + cc::text::padRight(u"C001", 20)).mid(20, 4),
              QStringLiteral("C001"))
        << "the server goes on serving";
}

} // namespace record_card_counts_server_test
