// A failure noted by the price-list and type commands names the service whose
// connection it happened on: the price-list history reports run on the
// transaction port.
#include "master/pricelist/StoredStep.h"

#include "support/OfflineConnection.h"

#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace stored_step_test {

namespace {

QStringList gNoted;

void keep(QtMsgType, const QMessageLogContext &, const QString &text)
{
    gNoted << text;
}

} // namespace

TEST(StoredStep, AFailureNamesTheServiceOfItsConnection)
{
    const struct {
        cc::net::Family family;
        const char *noted;
    } cases[] = {
        {cc::net::Family::Transaction, "transaction connection 3: @@GetPriceListHistory@@: no current period"},
        {cc::net::Family::ClientModule, "client-module connection 3: @@GetPriceListHistory@@: no current period"},
    };
    for (const auto &c : cases) {
        gNoted.clear();
        const QtMessageHandler before = qInstallMessageHandler(keep);
        cc::master::pricelist::reportFailure(*cc::test::offlineConnection(c.family, 3), u"@@GetPriceListHistory@@",
                                             QStringLiteral("no current period"));
        qInstallMessageHandler(before);
        EXPECT_EQ(gNoted, QStringList{QString::fromLatin1(c.noted)});
    }
}

} // namespace stored_step_test
