// The real server with customers whose remaining credit the postings move: C1 with
// a general line of 1000 and a division line DIV1 of 500, C2 with a general line of
// 100, and a sub-route lock of work-station WS01; and what the postings stored.
#pragma once

#include "../master/PriceListServer.h"

#include "schema/Layouts.h"
#include "schema/TableCreation.h"
#include "trnsvc/ConfirmNumberTable.h"

#include <gtest/gtest.h>

namespace cc::credit::test {

// A request whose 20-character slot at `position` (1-based) holds `value`.
inline QString requestWith(std::initializer_list<std::pair<int, QString>> fields, int length = 1540)
{
    QString request(length, u' ');
    for (const auto &[position, value] : fields)
        request.replace(position - 1, value.size(), value);
    return request;
}

class CreditServer : public cc::master::test::PriceListServer {
protected:
    // The customer lines: C1 general 1000 and division DIV1 500, C2 general 100.
    void seedCustomers(bool withTables = true, double lastNumber = 0)
    {
        ASSERT_NO_FATAL_FAILURE(startServer());
        ASSERT_TRUE(stop());
        const auto current = openCurrent();
        if (withTables) {
            cc::schema::createTable(*current, cc::schema::customerLayout(), u"ServerMasterCustomerZCC"_qs);
            cc::schema::createTable(*current, cc::schema::customerMultiCreditLayout(),
                                    u"ServerMasterCustomerMultiCreditLimitETCZCC"_qs);
            current->execute(u"Insert into ServerMasterCustomerZCC (Code, CreditRemains) values ('C1', 1000)"_qs);
            current->execute(u"Insert into ServerMasterCustomerZCC (Code, CreditRemains) values ('C2', 100)"_qs);
            current->execute(u"Insert into ServerMasterCustomerMultiCreditLimitETCZCC (Code, GroupCode, CreditRemains) "
                             "values ('C1', 'DIV1', 500)"_qs);
        }
        cc::schema::createTable(*current, cc::schema::subRouteSalesmanInUseLayout(), u"SubRouteSalesmanInUsedZCC"_qs);
        current->execute(u"Insert into SubRouteSalesmanInUsedZCC values ('WS01', 'SR1', 'S1', 'MOD01')"_qs);
        if (lastNumber > 0) {
            cc::schema::createTable(*current, cc::schema::confirmNumberLayout(), u"ConfirmNumberTRNZCC"_qs);
            cc::trnsvc::ConfirmNumberTable numbers(*current, u"ZCC"_qs);
            numbers.writeLast(static_cast<qint32>(lastNumber), today);
        }
        current->close();
        ASSERT_NO_FATAL_FAILURE(startServer());
    }

    // The first column of the first row; -1 without a row, -2 without the table.
    static double firstValue(cc::engine::Database &db, const QString &sql)
    {
        try {
            const auto rows = db.openRecordset(sql, cc::engine::RecordsetType::Snapshot);
            const double v = rows->eof() ? -1 : rows->value(0).toDouble();
            rows->close();
            return v;
        } catch (const std::exception &) {
            return -2.0; // no such table
        }
    }

    struct Stored {
        double c1 = 0, c2 = 0, div1 = 0;
        int locks = 0;
        double lastNumber = 0;
    };
    Stored stored()
    {
        EXPECT_TRUE(stop());
        Stored s;
        const auto current = openCurrent();
        const auto value = [&](const QString &sql) { return firstValue(*current, sql); };
        s.c1 = value(u"Select CreditRemains from ServerMasterCustomerZCC Where Code = 'C1'"_qs);
        s.c2 = value(u"Select CreditRemains from ServerMasterCustomerZCC Where Code = 'C2'"_qs);
        s.div1 = value(u"Select CreditRemains from ServerMasterCustomerMultiCreditLimitETCZCC Where Code = 'C1'"_qs);
        s.locks = static_cast<int>(value(u"Select Count(*) from SubRouteSalesmanInUsedZCC"_qs));
        s.lastNumber = value(u"Select ConfirmNumber from ConfirmNumberTRNZCC"_qs);
        current->close();
        return s;
    }
};

} // namespace cc::credit::test
