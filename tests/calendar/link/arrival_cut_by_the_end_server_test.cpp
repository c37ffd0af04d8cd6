// The real server ended by SIGTERM while its calendar arrival waits for the
// inventory module (the principal codes of a price list of an earlier
// version, asked item by item): the upgrade breaks off, no later step of the
// arrival begins (the registry value of the program's location, which its
// last step writes, stays unwritten), no further item is asked (before, the
// look-up of the next item found the links closed and asked the box "Unable
// to connect to KOV-IV"), and the program ends in order.
#include "master/PriceListServer.h"

#include "calendar/link/CalendarArrival.h"
#include "platform/registry/Registry.h"

namespace arrival_cut_by_the_end_server_test {

namespace {

using cc::test::FakeInfoCenter;

class ArrivalCutByTheEnd : public cc::master::test::PriceListServer {
protected:
    // Only while no server runs: the price list of an earlier version, two
    // items without their principal codes.
    void earlierPriceList()
    {
        const auto current = openCurrent();
        const QString prices = QStringLiteral("ServerMasterPriceListZCC");
        if (current->tableExists(prices))
            current->execute(QStringLiteral("DROP TABLE ") + prices);
        current->execute(QStringLiteral("CREATE TABLE ") + prices
                         + QStringLiteral(" (Code Text(12), Description Text(50), Price1 Double)"));
        current->execute(QStringLiteral("INSERT INTO ") + prices + QStringLiteral(" VALUES ('A1', 'Item A', 1)"));
        current->execute(QStringLiteral("INSERT INTO ") + prices + QStringLiteral(" VALUES ('B2', 'Item B', 2)"));
        current->close();
        cc::engine::Engine::instance().closeAll();
    }

    // Only while no server runs: empty when none was written (each start
    // writes the settings file anew, without it).
    QString storedLocation()
    {
        cc::settings::Settings::open(folder());
        QString location;
        cc::registry::RegGetString(cc::registry::Hive::LocalMachine, QLatin1String(cc::calendar::kLocationRegistryKey),
                                   QLatin1String(cc::calendar::kLocationRegistryValue), location);
        return location;
    }

    bool priceListUpgraded()
    {
        const auto current = openCurrent();
        const bool upgraded
            = current->tableDef(QStringLiteral("ServerMasterPriceListZCC")).hasField(QStringLiteral("UserID"));
        current->close();
        cc::engine::Engine::instance().closeAll();
        return upgraded;
    }
};

} // namespace

TEST_F(ArrivalCutByTheEnd, NoLaterStepBeginsAndNothingMoreIsAsked)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    ASSERT_TRUE(stop()) << qPrintable(server->errors);
    ASSERT_NO_FATAL_FAILURE(earlierPriceList());

    // The inventory module takes each look-up and never answers it.
    inventory->setScripts({FakeInfoCenter::silence()});
    startAgainstFakes();
    ASSERT_TRUE(whileTheServerWorks([&] { return !inventory->frames().isEmpty(); })) << qPrintable(server->errors);
    ASSERT_TRUE(server->running()) << qPrintable(server->errors);

    server->process.terminate();
    ASSERT_TRUE(server->finishes()) << qPrintable(server->errors);
    EXPECT_EQ(server->process.exitCode(), 0) << qPrintable(server->errors);

    // The look-up the end cut short is the last: no other item is asked, and
    // no box tells of a module out of reach.
    EXPECT_EQ(inventory->frames().size(), 1);
    EXPECT_FALSE(server->errors.contains(QStringLiteral("Unable to connect to KOV-IV"))) << qPrintable(server->errors);
    EXPECT_TRUE(server->errors.contains(QStringLiteral("Calendar arrival: the program ends")))
        << qPrintable(server->errors);
    EXPECT_EQ(storedLocation(), QString());
    EXPECT_FALSE(priceListUpgraded());
}

} // namespace arrival_cut_by_the_end_server_test
