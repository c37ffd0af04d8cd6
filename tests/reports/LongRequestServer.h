// The real server over a site seeded for its long requests, with the test
// setting [Server] TestPauseMicroseconds=2000: each order of a figure and each
// customer of a service-level listing stands still 2 ms, as on a much larger
// file, so that a small fixture keeps the server busy for seconds.
//
// Year 2025: customers C000000 ... C000399, of whom only the first and the
// last have an order (a service-level listing of "C*" lists the first, then
// passes the 398 between in turns before it lists the last); period 7 holds
// 400 orders of outlet F1, O0005 delivered 3 days later and O0200 9 days later
// (the level-0 on-time figure is 9). A fixture may seed more (seedMore()).
#pragma once

#include "HistoryServer.h"
#include "NumberedCustomers.h"
#include "support/OutsideWriter.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "schema/Creators.h"
#include "useridsvc/UserIdDispatch.h"

#include <QStringList>

#include <memory>
#include <utility>

namespace cc::reports::test {

class LongRequestServer : public HistoryServer {
protected:
    static inline const QString kSuffix = QStringLiteral("ZCC");
    static inline const QString kYear = QStringLiteral("2025");
    static inline const QString kSales = QStringLiteral("@@SendingSalesCallsRecordCard@@");
    static inline const QString kEnd = QStringLiteral("@@EOF-SalesCallsRecordCard@@");
    static inline const QString kProgress = QStringLiteral("@@PMProgressIs@@");
    static inline const QString kOnTime = QStringLiteral("@@SUMMARYONTIMEDELIVERYis@@");
    // Customers C000000 ... C000399; only the first and the last have orders.
    static constexpr int kCustomers = 400;
    // Order rows of the figure's period.
    static constexpr int kOrders = 400;

    void SetUp() override
    {
        HistoryServer::SetUp();
        ASSERT_NO_FATAL_FAILURE(makeHistoryFolder());
        ASSERT_NO_FATAL_FAILURE(seedMore());
        ASSERT_NO_FATAL_FAILURE(seedLongRequestRows());
        cc::engine::Engine::instance().closeAll();
        start("[Unattended]\nRefreshSeconds=1\n[InfoCenter]\nPort=" + QByteArray::number(fake->port())
                  + "\nLoginMilliseconds=1000\n[Net]\nGiveUpSeconds=" + QByteArray::number(cc::test::giveUpSeconds(20))
                  + "\n[Server]\nTestPauseMicroseconds=2000\n",
              kLink);
        ASSERT_TRUE(listens({ports.transaction, ports.clientModule, ports.userId}));
    }

    // Rows a fixture writes before the long requests' own, while no server runs.
    virtual void seedMore() { }

    static QString serviceLevelOf(const QString &customers)
    {
        return u"@@GetSalesCallsRecordCardServiceLevel@@"_qs + f20(kYear) + f20(customers) + f20(QString())
            + f20(QString());
    }

    static QString levelZeroOnTime()
    {
        return cc::clientsvc::kGetOnTimeDeliveryToCustomer.toString() + f20(u"level0"_qs) + f20(u"M1"_qs)
            + f20(kYear) + f20(u"7"_qs) + QString(40, QLatin1Char(' ')) + f20(QString())
            + QString(20, QLatin1Char(' ')) + f20(QString()) + f20(QString());
    }

    std::unique_ptr<cc::test::TestClient> userIdClient() const
    {
        auto c = std::make_unique<cc::test::TestClient>(ports.userId, cc::startup::test::serverVersionTag(), kLink,
                                                        server->working());
        c->sendWithoutDelay();
        return c;
    }

    // The reply of a "@@FindUserID@@" on a connection of its own.
    QString findUserId() const
    {
        const auto c = userIdClient();
        c->send(cc::useridsvc::kFindUserID.toString() + f20(u"NOBODY"_qs));
        return c->readText();
    }

    std::unique_ptr<cc::test::TestClient> figureClient() const
    {
        auto c = std::make_unique<cc::test::TestClient>(ports.clientModule, cc::startup::test::serverVersionTag(),
                                                        kLink, server->working());
        c->sendWithoutDelay();
        return c;
    }

    // The messages that have come on `c` so far (none waited for).
    static QStringList arrived(cc::test::TestClient &c)
    {
        QStringList messages;
        for (QString message = c.readText(1); !message.isEmpty(); message = c.readText(1))
            messages << message;
        return messages;
    }

    // The messages of `c` up to and with the first that does not start with `marker`.
    static QStringList rest(cc::test::TestClient &c, const QString &marker)
    {
        QStringList messages;
        for (;;) {
            const QString message = c.readText();
            messages << (message.isEmpty() ? u"(no answer)"_qs : message);
            if (!message.startsWith(marker))
                return messages;
        }
    }

private:
    void seedLongRequestRows()
    {
        QString customers;
        {
            const Db current = openCurrent();
            customers = cc::schema::CreateCustomerTable(*current, kSuffix);
            cc::schema::CreatePendingOrderTable(*current, kSuffix);
            current->close();
        }
        QString card;
        {
            const Db history = openHistory(kYear);
            card = cc::schema::CreateRecordCard(*history, kSuffix, cc::schema::Year{kYear});
            history->close();
        }
        cc::engine::Engine::instance().closeAll();
        cc::engine::test::OutsideWriter current(currentPath(), currentPassword(), 0);
        ASSERT_TRUE(insertNumberedCustomers(current, customers, kCustomers));

        cc::engine::test::OutsideWriter history(historyPath(kYear), historyPassword(), 0);
        const QByteArray table = card.toUtf8();
        const QByteArray orderDay = QByteArray::number(day(2025, 7, 1));
        // The service level's orders: one each for the first and the last customer.
        for (const QString &customer : {numberedCustomerCode(0), numberedCustomerCode(kCustomers - 1)})
            ASSERT_TRUE(history.run("INSERT INTO [" + table
                                    + "] (NoUrut, DescKey, DescCode, Code, SPNumber, CallsType, CallsResult, TypeCall, "
                                      "SalesVolume, SatuanPembagi, DateTRN) VALUES (1, 'outlet', '"
                                    + customer.toUtf8() + "', 'I1', 'SP1', 0, 1, 1, 2, 1, " + orderDay + ")"));
        // The figure's period 7: kOrders orders of outlet F1; O0005 delivered 3
        // days later, O0200 9 days later: 9 days at most.
        ASSERT_TRUE(history.run("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                + QByteArray::number(kOrders - 1) + ") INSERT INTO [" + table
                                + "] (DescKey, DescCode, Code, SPNumber, CallsType, CallsResult, CallsBy, SalesVolume, "
                                  "SatuanPembagi, DateTRN, Periode) SELECT 'outlet', 'F1', 'I1', printf('O%04d', i), "
                                  "0, 1, 'S1', 1, 1, "
                                + orderDay + ", 7 FROM n"));
        for (const auto &[order, days] : {std::pair{"O0005", 3}, std::pair{"O0200", 9}})
            ASSERT_TRUE(history.run("INSERT INTO [" + table
                                    + "] (DescKey, DescCode, Code, SPNumber, CallsType, CallsResult, SalesVolume, "
                                      "SatuanPembagi, DateTRN, Periode) VALUES ('outlet', 'F1', 'I1', '"
                                    + QByteArray(order) + "', 1, 0, 1, 1, "
                                    + QByteArray::number(day(2025, 7, 1) + days) + ", 7)"));
    }
};

} // namespace cc::reports::test
