// A customer saved under a division through the real server: its general row
// and its division row each count on their own, at their own place. Saved,
// saved again elsewhere, saved again as if it were new (a client's retry),
// its division row removed and the customer deleted: after every step the
// open-outlet counters are a recount of the rows, the salesman cannot go while
// a row names him, and he can once none does.
#include "ExtrasServer.h"

#include <ostream>
#include <string>

namespace division_customer_counters_server_test {

using namespace cc::master::customerextras::test;
using cc::master::customers::test::addCustomers;
using cc::master::customers::test::CustomerFields;
using cc::master::customers::test::Place;
using cc::master::customers::test::placed;
using cc::master::test::deleteManPower;

namespace {

const Place kNew{"@@New@@", "@@New@@", "@@New@@"};

CustomerFields underD01(const Place &now, const Place &before)
{
    CustomerFields f = placed("C001", now, before);
    f.division = QStringLiteral("D01");
    return f;
}

QString deleteCustomer(const QString &code)
{
    return QStringLiteral("@@DELETERECORD@@") + cc::text::lengthKey(code);
}

// The customer is saved at `first`, then at `second` (salesman S02 there).
struct Moves {
    const char *name;
    Place first;
    Place second;
};

void PrintTo(const Moves &moves, std::ostream *out)
{
    *out << moves.name;
}

} // namespace

class DivisionCustomer : public ExtrasServer, public testing::WithParamInterface<Moves> {};

TEST_P(DivisionCustomer, CountsItsGeneralRowAndItsDivisionRowUntilBothAreGone)
{
    const Moves moves = GetParam();
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_NO_FATAL_FAILURE(seedOutletPlaces({QStringLiteral("T1"), QStringLiteral("T2")}));
    const QString saved = QStringLiteral("@@ADDCUSTOMERSDONE@@ 1");
    const struct {
        const char *what;
        QString request;
        QString reply;
        int rowsNamingS02; // the open outlets S02's delete is refused with; 0: not asked
    } steps[] = {
        {"saved under D01", addCustomers(underD01(moves.first, kNew)), saved},
        {"saved again elsewhere", addCustomers(underD01(moves.second, moves.first)), saved, 2},
        {"saved again as if it were new", addCustomers(underD01(moves.second, kNew)), saved, 2},
        {"its D01 row removed", removeMultiDivision(u"C001"_qs, u"D01"_qs, QLatin1String(moves.second.subRoute)),
         QStringLiteral("@@RemoveMultiDivisionIsDone@@"), 1},
        {"the customer deleted", deleteCustomer(u"C001"_qs), QStringLiteral("@@DELETERECORDis@@ 0")},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(ask(step.request), step.reply);
        ASSERT_NO_FATAL_FAILURE(expectCountersCountTheirRows(step.what));
        if (step.rowsNamingS02 > 0) {
            EXPECT_EQ(ask(deleteManPower(u"S02"_qs)),
                      QStringLiteral("@@ERRORDELETERECORDMANPOWER@@ %1").arg(step.rowsNamingS02));
        }
    }
    EXPECT_EQ(ask(deleteManPower(u"S02"_qs)), u"@@DELETERECORDMANPOWERis@@ 1"_qs);
    EXPECT_EQ(ask(deleteManPower(u"S01"_qs)), u"@@DELETERECORDMANPOWERis@@ 0"_qs);
}

INSTANTIATE_TEST_SUITE_P(
    Places, DivisionCustomer,
    testing::Values(Moves{"Typed", {"SR1", "S01", "T1"}, {"SR2", "S02", "T2"}},
                    Moves{"WithoutAType", {"SR1", "S01", ""}, {"SR2", "S02", ""}},
                    Moves{"BlankThenPlaced", {"", "", ""}, {"SR2", "S02", "T1"}},
                    Moves{"TypeTakenAway", {"SR1", "S01", "T1"}, {"SR2", "S02", ""}}),
    [](const testing::TestParamInfo<Moves> &info) { return std::string(info.param.name); });

} // namespace division_customer_counters_server_test
