// The confirmation-number counter in the current database, drawn inside the
// transaction of the caller's slot.
#include "net/Connection.h"
#include "trnsvc/ConfirmNumberTable.h"

#include "support/DbFilesTestSupport.h"
#include "support/OfflineConnection.h"
#include "db/Openers.h"

#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Numbers.h"
#include "support/AwaitTask.h"

namespace confirm_number_table_test {

using namespace cc::db;
using cc::net::Connection;
using cc::trnsvc::ConfirmNumberTable;

namespace {

const QDate kWorkingDay(2031, 3, 14);

class ConfirmNumberTableTest : public cc::db::test::DbFilesTest {
protected:
    cc::net::ConnectionPtr transactionConnection(int slot)
    {
        const auto conn = cc::test::offlineConnection(cc::net::Family::Transaction, slot);
        cc::test::awaitTask(OpenFileCustomerOnlineTRN(slotDatabases(*conn)));
        return conn;
    }

    // Draws a number inside a write step on the connection's slot; rolls back on request.
    static qint32 draw(Connection &conn, bool commit = true)
    {
        cc::engine::Database &db = *slotDatabases(conn).TrnDatabase;
        cc::engine::WriteStep step(QStringLiteral("draw"));
        ConfirmNumberTable store(db, dataSuffix());
        const qint32 number = cc::trnsvc::NextConfirmNumber(conn, store, kWorkingDay);
        if (commit)
            step.end();
        else
            step.rollback();
        return number;
    }

    static QString table() { return cc::trnsvc::confirmNumberTableName(dataSuffix()); }
};

} // namespace

TEST_F(ConfirmNumberTableTest, DrawsFromOneCounterRowSharedByEverySlot)
{
    const auto a = transactionConnection(1);
    const auto b = transactionConnection(2);
    EXPECT_EQ(draw(*a), 1); // the table is made on the first draw
    EXPECT_EQ(draw(*b), 2);
    EXPECT_EQ(draw(*a), 3);
    EXPECT_EQ(a->confirmationNumber, 3);
    EXPECT_EQ(b->confirmationNumber, 2);

    cc::engine::Engine::instance().closeAll();
    cc::test::awaitTask(OpenFileCustomerOnlineTRN(slotDatabases(*b)));
    cc::engine::Database &db = *slotDatabases(*b).TrnDatabase;
    const auto rows = db.openRecordset(table(), cc::engine::RecordsetType::Snapshot);
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->value(QStringLiteral("ConfirmNumber")).toDouble(), 3.0);
    EXPECT_EQ(cc::text::dateFromDayNumber(rows->value(QStringLiteral("DateGetConfirm")).toDouble()), kWorkingDay);
    rows->close();
    EXPECT_EQ(draw(*b), 4);

    // Made from its declared layout with the stored shape of the statement the
    // installations' counters were made with.
    db.execute(QStringLiteral("CREATE TABLE MadeByStatement (DateGetConfirm datetime, ConfirmNumber Single) "));
    const auto shape = [&](const QString &name) {
        QStringList fields;
        const cc::engine::TableDef def = db.tableDef(name); // held: its fields are a reference into it
        for (const cc::engine::FieldDef &field : def.fields())
            fields << QStringLiteral("%1:%2:%3").arg(field.name).arg(int(field.type)).arg(field.size);
        return fields.join(u' ') + QStringLiteral(" indexes:%1").arg(def.indexes().size());
    };
    EXPECT_EQ(shape(table()).toStdString(), shape(QStringLiteral("MadeByStatement")).toStdString());
}

TEST_F(ConfirmNumberTableTest, TheCounterIsStoredWithTheCallersRowsOrNotAtAll)
{
    const auto conn = transactionConnection(1);
    EXPECT_EQ(draw(*conn), 1);
    // Rolled back: neither the rows nor the counter are stored, and no
    // confirmation went out for the number (it goes only after the commit).
    EXPECT_EQ(draw(*conn, false), 2);
    EXPECT_EQ(draw(*conn), 2);
    EXPECT_EQ(draw(*conn), 3);
}

TEST_F(ConfirmNumberTableTest, ACounterThatCannotBeReadHandsOutNothing)
{
    const auto conn = transactionConnection(1);
    EXPECT_EQ(draw(*conn), 1);
    // A table of that name that is not the counter.
    cc::engine::Database &db = *slotDatabases(*conn).TrnDatabase;
    db.execute(QStringLiteral("DROP TABLE ") + table());
    db.execute(QStringLiteral("CREATE TABLE ") + table() + QStringLiteral(" (Other Text(5))"));
    EXPECT_THROW(draw(*conn), cc::trnsvc::ConfirmNumberError);
    EXPECT_EQ(conn->confirmationNumber, 1);
}

} // namespace confirm_number_table_test
