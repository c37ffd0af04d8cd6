/*
 * Checks the fixed-width log-in texts that a module sends and the parser that reads them on the
 * service side. The two builders are compared character by character, then their output is fed to
 * readServiceRequest, so builder and parser have to agree on each offset. Fields are padded with
 * blanks or cut to their width, and a blank number reads as 0.
 */
#include "calendar/service/LoginRequest.h"

#include "calendar/TextHelpers.h"

#include <gtest/gtest.h>

namespace login_request_test {

using namespace cc::calendar;
using cc::calendar::testing::padded;

TEST(ServerInventoryLogin, ByteForByte)
{
    const QString login = serverInventoryLogin(u" 192.168.10.1 ", u"kd9", 1);
    // The parts are 17 for the marker, 15 for the address, 15 for the password, 2 for the mode and
    // 20 for the module number, 69 together. The mode stays blank when none is given.
    EXPECT_EQ(login, QStringLiteral("(SERVERINVENTORY)") + padded("192.168.10.1", 15) + padded("kd9", 15) +
                         QStringLiteral("  ") + QStringLiteral("1") + QString(19, u' '));
    EXPECT_EQ(login.size(), 69);
    // The frame around it announces the version tag, the password field and the text.
    EXPECT_EQ(20 + 20 + login.size(), 109);
}

TEST(ServerInventoryLogin, LongAddressIsCutAndModeWrittenWhenGiven)
{
    const QString login = serverInventoryLogin(u"server.branch.example", u"a-very-long-password", 11, 1);
    // Each offset is the sum of the widths before it: 17 for the marker, 17 + 15 = 32 for the
    // password, 47 for the mode and 49 for the module number. An overlong value must be cut, or
    // the fields after it would shift.
    EXPECT_EQ(login.mid(17, 15), QLatin1String("server.branch.e"));
    EXPECT_EQ(login.mid(32, 15), QLatin1String("a-very-long-pas"));
    EXPECT_EQ(login.mid(47, 2), QLatin1String("1 "));
    EXPECT_EQ(login.mid(49).trimmed(), QLatin1String("11"));
}

TEST(GetCalenderInfoLogin, ByteForByte)
{
    const QString login = getCalenderInfoLogin(u"WS01", u"abc", 1, u"linkpw", 5);
    ASSERT_EQ(login.size(), 112);
    // Here the identity comes first and the marker stands at 32, after 15 + 15 + 2 characters. The
    // claimed link password and module number fill the last 40 of the 112.
    EXPECT_EQ(login, padded("WS01", 15) + padded("abc", 15) + padded("1", 2) + QStringLiteral("(GETCALENDERINFO)") +
                         QString(23, u' ') + padded("linkpw", 20) + padded("5", 20));
}

TEST(ServiceRequest, ReadsTheKindsInTheirOrder)
{
    // The map request must match exactly. Another case or a trailing blank turns it into a log-in
    // to be checked, while a log-in marker in lower case is ignored altogether.
    const struct { QString text; ServiceRequestKind kind; } cases[] = {
        {QString(), ServiceRequestKind::Empty},
        {QStringLiteral("@@InfoCenterAccepted@@"), ServiceRequestKind::Acknowledgement},
        {QStringLiteral("@@InfoCenterAccepted@@ and more"), ServiceRequestKind::Acknowledgement},
        {getCalenderInfoLogin(u"WS01", u"abc", 1, u"pw", 4), ServiceRequestKind::GetCalenderInfoLogin},
        {serverInventoryLogin(u"10.0.0.1", u"pw", 4), ServiceRequestKind::ServerInventoryLogin},
        {QStringLiteral("@@GETCONNECTIONMAP@@"), ServiceRequestKind::ConnectionMapRequest},
        {QStringLiteral("@@getconnectionmap@@"), ServiceRequestKind::OtherLogin},
        {QStringLiteral("@@GETCONNECTIONMAP@@ "), ServiceRequestKind::OtherLogin},
        {QStringLiteral("HELLO"), ServiceRequestKind::Ignored},
        {QStringLiteral("(serverinventory)"), ServiceRequestKind::Ignored},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readServiceRequest(c.text).kind, c.kind) << c.text.toStdString();
}

TEST(ServiceRequest, IdentityFieldsOfEachLogin)
{
    const ServiceRequest server = readServiceRequest(serverInventoryLogin(u"10.0.0.1", u"Secret", 4));
    EXPECT_EQ(server.identity.name, QLatin1String("10.0.0.1"));
    EXPECT_EQ(server.identity.password, QLatin1String("Secret"));
    EXPECT_EQ(server.identity.mode, 0);  // two blanks
    EXPECT_EQ(server.identity.moduleNumber, 4);

    // The identity of a "(GETCALENDERINFO)" log-in is read from its first 32
    // characters: its module number reads as blank, hence 0.
    const ServiceRequest info = readServiceRequest(getCalenderInfoLogin(u"WS01", u"abc", 1, u" linkpw ", 7));
    EXPECT_EQ(info.identity.name, QLatin1String("WS01"));
    EXPECT_EQ(info.identity.password, QLatin1String("abc"));
    EXPECT_EQ(info.identity.mode, 1);
    EXPECT_EQ(info.identity.moduleNumber, 0);
    EXPECT_EQ(info.claimedLinkPassword, QLatin1String("linkpw"));
    EXPECT_EQ(info.claimedModuleNumber, 7);

    // The lower-case map request is checked as a log-in with blank identity.
    const ServiceRequest other = readServiceRequest(u"@@getconnectionmap@@");
    EXPECT_TRUE(other.isLogin());
    // The name field takes the first 15 characters of the 20-character text. The module number
    // would lie beyond its end and so reads as 0.
    EXPECT_EQ(other.identity.name, QLatin1String("@@getconnection"));
    EXPECT_EQ(other.identity.moduleNumber, 0);
}

} // namespace login_request_test
