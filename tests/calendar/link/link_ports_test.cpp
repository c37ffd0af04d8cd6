// The link-port table: the master calendar port of each module of the suite.
#include "calendar/link/LinkPorts.h"
#include "support/TestProgramFolder.h"

#include <gtest/gtest.h>

namespace link_ports_test {

using namespace cc::calendar;

TEST(LinkPortTable, HoldsEachModulesPortAndFollowsTheMasterCalendarSetting)
{
    cc::test::TestProgramFolder folder;
    FillLinkPortTable();
    const LinkPortTable expected{1608, 21708, 1718, 21728, 21748, 21768, 1788, 1808, 1828, 1848, 1868, 1888, 0};
    EXPECT_EQ(linkPortTable(), expected);
    EXPECT_EQ(linkPort(kThisModule), 21748);
    EXPECT_EQ(linkPort(13), 0);
    EXPECT_EQ(linkPort(-1), 0);

    folder.writeSettingsFile("[Ports]\nMasterCalendar=31748\n");
    FillLinkPortTable();
    EXPECT_EQ(linkPort(kThisModule), 31748);
    EXPECT_EQ(linkPort(5), 21768);
}

} // namespace link_ports_test
