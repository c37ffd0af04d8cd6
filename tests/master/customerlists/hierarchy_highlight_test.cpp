// A hierarchy listing asks its connection's status for the red counter before
// it sends anything, whatever its mode.
#include "master/customerlists/CustomerListCommands.h"

#include "support/OfflineConnection.h"

#include <gtest/gtest.h>

namespace hierarchy_highlight_test {

TEST(HierarchyListing, AsksForTheRedCounterFirst)
{
    const cc::net::ConnectionPtr connection = cc::test::offlineConnection();
    int asked = 0;
    QObject::connect(connection.get(), &cc::net::Connection::counterHighlightRequested, [&asked] { ++asked; });
    QCoro::waitFor(cc::master::customerlists::SendCustomerListByHierarchy(connection, 7, QStringLiteral("S1"),
                                                                          QStringLiteral("T1")));
    EXPECT_EQ(asked, 1);
}

} // namespace hierarchy_highlight_test
