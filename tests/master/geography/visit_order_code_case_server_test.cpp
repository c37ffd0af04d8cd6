// A customer's place in a sub-route's visit order follows the customer
// whatever the letter case its code is sent in, as its rows do: saved as
// "q3" and again as "Q3" it stands once in the order, moved it leaves the old
// order, deleted it leaves none behind.
#include "../outlets/OutletServer.h"

#include <ostream>

namespace visit_order_code_case_server_test {

using namespace cc::master::outlets::test;

namespace {

struct Spellings {
    const char *name;
    QString first;  // saved under SR1
    QString second; // saved again under `secondAt`
    QString secondAt;
    QString deletedAs;
};

void PrintTo(const Spellings &s, std::ostream *out)
{
    *out << s.name;
}

} // namespace

class VisitOrderCodeCase : public OutletServer, public testing::WithParamInterface<Spellings> {
protected:
    // How often the visit order of each sub-route names the customer, letter case aside.
    std::map<QString, int> places(const QString &code)
    {
        std::map<QString, int> found{{u"SR1"_qs, 0}, {u"SR5"_qs, 0}};
        readWhileServing([&](cc::engine::Database &db) {
            for (const QString &subRoute : {u"SR1"_qs, u"SR5"_qs})
                for (const QString &outlet : visitOrder(db, subRoute))
                    found[subRoute] += outlet.compare(code, Qt::CaseInsensitive) == 0 ? 1 : 0;
        });
        return found;
    }

    bool customerStored(const QString &code)
    {
        bool stored = false;
        readWhileServing([&](cc::engine::Database &db) {
            const auto rows
                = db.openRecordset(QStringLiteral("Select Code from ServerMasterCustomerZCC where Code = ?"),
                                   cc::engine::RecordsetType::Snapshot, {code});
            stored = !rows->eof();
            rows->close();
        });
        return stored;
    }
};

TEST_P(VisitOrderCodeCase, TheCustomerStandsOnceInTheOrderOfItsSubRouteAndLeavesItWithItsDelete)
{
    const Spellings &s = GetParam();
    ASSERT_NO_FATAL_FAILURE(servePlaces());
    const RowAt first{u"SR1"_qs, u"S5"_qs, u"T1"_qs};
    const RowAt second{s.secondAt, u"S5"_qs, u"T1"_qs};
    const std::map<QString, int> atSR1{{u"SR1"_qs, 1}, {u"SR5"_qs, 0}};
    const std::map<QString, int> atSecond{{u"SR1"_qs, s.secondAt == u"SR1" ? 1 : 0},
                                          {u"SR5"_qs, s.secondAt == u"SR5" ? 1 : 0}};

    expectStep({"saved as " + s.first.toStdString(), saveCustomer(s.first, first), u"@@ADDCUSTOMERSDONE@@ 1"_qs});
    EXPECT_EQ(places(u"Q3"_qs), atSR1);
    expectStep(
        {"saved as " + s.second.toStdString(), saveCustomer(s.second, second, first), u"@@ADDCUSTOMERSDONE@@ 1"_qs});
    EXPECT_EQ(places(u"Q3"_qs), atSecond) << "the order holds the customer once, where it stands";
    expectStep({"deleted as " + s.deletedAs.toStdString(), deleteCustomer(s.deletedAs), u"@@DELETERECORDis@@ 0"_qs});
    EXPECT_FALSE(customerStored(u"Q3"_qs));
    EXPECT_EQ(places(u"Q3"_qs), (std::map<QString, int>{{u"SR1"_qs, 0}, {u"SR5"_qs, 0}}))
        << "a deleted customer keeps no place in a visit order";
}

INSTANTIATE_TEST_SUITE_P(
    Codes, VisitOrderCodeCase,
    testing::Values(Spellings{"LowerThenUpperDeletedAsLower", u"q3"_qs, u"Q3"_qs, u"SR1"_qs, u"q3"_qs},
                    Spellings{"UpperThenLowerDeletedAsUpper", u"Q3"_qs, u"q3"_qs, u"SR1"_qs, u"Q3"_qs},
                    Spellings{"LowerDeletedAsUpper", u"q3"_qs, u"q3"_qs, u"SR1"_qs, u"Q3"_qs},
                    Spellings{"MovedToSR5AsUpper", u"q3"_qs, u"Q3"_qs, u"SR5"_qs, u"q3"_qs}),
    [](const testing::TestParamInfo<Spellings> &info) { return std::string(info.param.name); });

} // namespace visit_order_code_case_server_test
