// The date the services stamp is the calendar's working date, as the
// info-center's calendar block gave it: through the real server, an account
// added on the user-ID port carries that date as its last update, and none at
// all when the block carried no working date (never the machine's date then).
#include "startup/RunningServer.h"

#include "calendar/modulemap/ModuleMap.h"
#include "support/FakeInfoCenter.h"
#include "support/TextPrinters.h"
#include "useridsvc/UserIdServiceFixture.h"

#include <QDate>

#include <vector>

namespace services_working_date_test {

using namespace cc::startup::test;
using cc::test::FakeInfoCenter;
using cc::test::TestClient;

namespace {

const QString kLinkPassword = QStringLiteral("demolink");

// The last update of the account behind "@@GetAllUserIDs@@"'s first record.
QString listedLastUpdate(const std::vector<QString> &replies)
{
    if (replies.size() != 2)
        return QStringLiteral("(no single account listed)");
    return replies.front().mid(201, 20).trimmed();
}

class ServicesWorkingDate : public RunningServer {
protected:
    // The user-ID port's last-update stamp of an account added while the
    // calendar block from the info-center carries `blockWorkingDate`.
    QString stampUnder(const QDate &calendarDay, const QDate &blockWorkingDate)
    {
        FakeInfoCenter fake(serverVersionTag());
        std::vector<cc::calendar::ConnectionMapRow> map = cc::calendar::newConnectionMapRows();
        map[4] = {QStringLiteral("10.0.0.4"), kLinkPassword, 4};
        fake.setScripts({fake.standardCalendarExchange(calendarDay, map, {}, blockWorkingDate)});
        start("[InfoCenter]\nPort=" + QByteArray::number(fake.port()) + "\nLoginMilliseconds=1000\n", kLinkPassword);
        if (!listens({ports.userId}))
            return QStringLiteral("(the user-ID port does not listen)");
        TestClient client(ports.userId, serverVersionTag(), kLinkPassword, server->working());
        const QString added = cc::useridsvc::test::ask(client, cc::useridsvc::test::addUserText({.userId = u"ann"_qs}));
        if (added != u"@@AddUserIDIsDone@@"_qs)
            return QStringLiteral("(not added: ") + added + u')';
        return listedLastUpdate(cc::useridsvc::test::listUsers(client));
    }
};

} // namespace

TEST_F(ServicesWorkingDate, AnAccountIsStampedWithTheCalendarsWorkingDateAndWithoutOneWhenTheBlockHasNone)
{
    // A day that is not the machine's: the stamp follows the calendar.
    const QDate calendarDay(2031, 3, 5);
    const struct {
        QDate blockWorkingDate;
        QString lastUpdate;
    } cases[] = {
        {calendarDay, QStringLiteral("05 Mar 2031")},
        {QDate(), QString()},
    };
    for (const auto &c : cases) {
        home.remove();
        ASSERT_TRUE(QDir().mkpath(folder()));
        EXPECT_EQ(stampUnder(calendarDay, c.blockWorkingDate), c.lastUpdate)
            << "block working date " << qPrintable(c.blockWorkingDate.toString(Qt::ISODate));
        ASSERT_TRUE(stop());
    }
}

} // namespace services_working_date_test
