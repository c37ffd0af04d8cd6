// The real server for the call-result tests: a client of its transaction port,
// a call that is acknowledged once confirmed, and the history and current
// databases opened through the engine after it stopped.
#pragma once

#include "CallRecordText.h"

#include "../master/PriceListServer.h"

#include "schema/Layouts.h"
#include "schema/TableCreation.h"

#include <QDir>
#include <QVariantMap>

namespace cc::calls::test {

using cc::startup::test::serverVersionTag;
using cc::test::TestClient;

using Db = std::shared_ptr<cc::engine::Database>;

inline const QString kAccepted = QStringLiteral("@@SendingDataToCCServer-Accepted@@");

// "@@AddUserID@@" of a clerk's account on the user-ID port.
inline QString addUserRequest(const QString &id)
{
    const auto f20 = [](const QString &text) { return cc::text::padRight(text, 20); };
    return u"@@AddUserID@@"_qs + f20(id) + cc::text::padRight(u"Clerk "_qs + id, 50) + f20(u"pw"_qs) + f20(QString())
        + cc::text::padRight(u"hint"_qs, 50) + f20(u"answer"_qs) + f20(u"N"_qs) + f20(u"1"_qs);
}

// On the price-list tests' server: logged in to a fake info-center, its
// transaction service open to link 1's password.
class CallsServer : public cc::master::test::PriceListServer {
protected:
    // The customers' credit tables (empty) exist from the first start on: a call
    // paid on credit changes them, and without them it is refused. serve(false)
    // leaves them out.
    void serve(bool creditTables = true)
    {
        withCreditTables_ = creditTables;
        ASSERT_NO_FATAL_FAILURE(startServer());
    }
    void startServer(const QByteArray &moreSettings = {}, int giveUpSeconds = kGiveUpSeconds)
    {
        ASSERT_NO_FATAL_FAILURE(PriceListServer::startServer(moreSettings, giveUpSeconds));
        if (!withCreditTables_ || creditTablesMade_)
            return;
        creditTablesMade_ = true;
        ASSERT_TRUE(stop());
        {
            const Db current = openCurrent();
            ASSERT_TRUE(current);
            cc::schema::createTable(*current, cc::schema::customerLayout(), u"ServerMasterCustomerZCC"_qs);
            cc::schema::createTable(*current, cc::schema::customerMultiCreditLayout(),
                                    u"ServerMasterCustomerMultiCreditLimitETCZCC"_qs);
            current->close();
        }
        ASSERT_NO_FATAL_FAILURE(PriceListServer::startServer(moreSettings, giveUpSeconds));
    }
    TestClient client() const { return transaction(); }

    // Sends the call and returns its reply; acknowledges it when it confirms.
    static QString call(TestClient &c, const CallRecordText &record, const QString &command = u"0@@SaveCallCycle@@MOD01"_qs)
    {
        c.send(command + record.text());
        const QString reply = c.readText();
        if (reply.startsWith(kAccepted))
            c.send(kAccepted);
        return reply;
    }

    static QString tableStarting(cc::engine::Database &db, const QString &base)
    {
        for (const QString &name : db.tableNames())
            if (name.startsWith(base, Qt::CaseInsensitive) && name.size() == base.size() + 4 + 3)
                return name;
        for (const QString &name : db.tableNames())
            if (name.startsWith(base, Qt::CaseInsensitive))
                return name;
        return {};
    }

    // The rows of a table, by NoUrut when it has one.
    static QList<QVariantMap> rows(cc::engine::Database &db, const QString &table)
    {
        QList<QVariantMap> all;
        const bool numbered = db.tableDef(table).hasField(QStringLiteral("NoUrut"));
        auto set = db.openRecordset(QStringLiteral("Select * From [%1]%2")
                                        .arg(table, numbered ? QStringLiteral(" Order By NoUrut") : QString()),
                                    cc::engine::RecordsetType::Snapshot);
        for (; !set->eof(); set->moveNext()) {
            QVariantMap row;
            for (int i = 0; i < set->fieldCount(); ++i)
                row.insert(set->fieldName(i), set->value(i));
            all << row;
        }
        set->close();
        return all;
    }

private:
    bool withCreditTables_ = true;
    bool creditTablesMade_ = false;
};

} // namespace cc::calls::test
