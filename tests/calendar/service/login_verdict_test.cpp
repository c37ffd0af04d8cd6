/*
 * Checks the decision whether a calendar log-in is let in and which refusal it gets otherwise.
 * Request texts are built, parsed by readServiceRequest and judged by checkCalendarLogin against
 * the set-up, the link tables and the registered work-stations. Mode 0 compares the password with
 * a module's link password, mode 1 with the registration of the named station, and other modes are
 * refused. The password field of the frame is a separate check, made by servicePasswordMatches.
 */
#include "calendar/service/LoginVerdict.h"

#include "calendar/CalendarWireTexts.h"

#include <gtest/gtest.h>

namespace login_verdict_test {

using namespace cc::calendar;

namespace {

// A set-up whose row exists. The flag setUp matters as much as the values: without it the same
// password opens nothing.
SetupMirrors serviceSetup()
{
    SetupMirrors setup;
    setup.setUp = true;
    setup.values.computerSetupCalender = kServerRole;
    setup.values.remoteTcpIpPassword = QStringLiteral("svc123");
    return setup;
}

// Only modules 0, 4 and 11 get a password. The other rows stay blank, so the cases can show that
// an empty password does not match an empty link password.
LinkTables links()
{
    std::vector<ConnectionMapRow> rows = newConnectionMapRows();
    rows[0] = {QStringLiteral("10.0.0.9"), QStringLiteral("m0pass"), 0};
    rows[4] = {QStringLiteral("10.0.0.4"), QStringLiteral("ccpass"), 4};
    rows[11] = {QStringLiteral("10.0.0.11"), QStringLiteral("glpass"), 11};
    return LinkTables::fromConnectionMap(rows);  // module 1 has no password
}

// The trailing blanks imitate values as a padded table column may hold them; the comparison has to
// trim them, or "abc" would not match "abc ".
const std::vector<RegistrationRow> kStations{
    {QStringLiteral("WS01 "), QStringLiteral("abc ")},
    {QStringLiteral("WS02 "), QStringLiteral("xyz ")},
    {QStringLiteral("WS01 "), QStringLiteral("second")},  // a later twin is never reached
    {QStringLiteral("WS03 "), QStringLiteral(" ")},        // no password
};

// Without a mode the field is left blank, which the parser reads as mode 0, the link password
// check.
QString serverLogin(const char *name, const char *password, int module, std::optional<int> mode = std::nullopt)
{
    return serverInventoryLogin(QString::fromLatin1(name), QString::fromLatin1(password), module, mode);
}

QString infoLogin(const char *name, const char *password, int mode, const char *claimed, int module)
{
    return getCalenderInfoLogin(QString::fromLatin1(name), QString::fromLatin1(password), mode,
                                QString::fromLatin1(claimed), module);
}

// Overwrites the two-character mode field of a finished log-in. The new mode must also have two
// characters, otherwise the module number behind it would move.
QString withMode(QString login, qsizetype position, const char *mode)
{
    return login.replace(position, 2, QString::fromLatin1(mode));
}

} // namespace

TEST(CalendarLogin, VerdictsByRequestAndIdentity)
{
    using V = LoginVerdict;
    // A known station with a wrong password gets its own verdict, while an unknown station or a
    // bad link password gets the identity refusal. An info log-in must pass two checks: WS02 with
    // "xyz" is a valid identity, yet the claim "ccpas" for module 4 still refuses it.
    const struct { const char *what; QString text; V verdict; } cases[] = {
        {"server, mode 0, link password of its module", serverLogin("10.0.0.1", "ccpass", 4), V::PositionReply},
        {"server, mode 0, module 11", serverLogin("10.0.0.1", "glpass", 11), V::PositionReply},
        {"server, mode 0, wrong password", serverLogin("10.0.0.1", "CCPASS", 4), V::IdentityRefused},
        {"server, mode 0, another module's password", serverLogin("10.0.0.1", "m0pass", 4), V::IdentityRefused},
        {"server, mode 0, module without password", serverLogin("10.0.0.1", "", 1), V::IdentityRefused},
        {"server, module 12 has no link", serverLogin("10.0.0.1", "ccpass", 12), V::IdentityRefused},
        {"server, module far out of range", serverLogin("10.0.0.1", "ccpass", 40000), V::IdentityRefused},
        {"server, work-station", serverLogin("WS01", "abc", 0, 1), V::PositionReply},
        {"server, work-station, wrong password", serverLogin("WS01", "abd", 0, 1), V::ComputerPasswordRefused},
        {"server, work-station, first row decides", serverLogin("WS01", "second", 0, 1),
         V::ComputerPasswordRefused},
        {"server, work-station without password", serverLogin("WS03", "", 0, 1), V::ComputerPasswordRefused},
        {"server, unknown work-station", serverLogin("WS09", "abc", 0, 1), V::IdentityRefused},
        {"server, work-station name in other case", serverLogin("ws01", "abc", 0, 1), V::IdentityRefused},
        {"server, mode 2", serverLogin("10.0.0.1", "ccpass", 4, 2), V::IdentityRefused},
        {"server, mode -1", withMode(serverLogin("10.0.0.1", "ccpass", 4), 47, "-1"), V::IdentityRefused},
        {"info, work-station", infoLogin("WS02", "xyz", 1, "ccpass", 4), V::PositionReply},
        {"info, work-station, wrong password", infoLogin("WS02", "xy", 1, "ccpass", 4), V::ComputerPasswordRefused},
        {"info, wrong claimed link password", infoLogin("WS02", "xyz", 1, "ccpas", 4), V::IdentityRefused},
        {"info, claimed module out of range", infoLogin("WS02", "xyz", 1, "ccpass", 12), V::IdentityRefused},
        {"info, empty claim of a module without password", infoLogin("WS02", "xyz", 1, "", 1), V::IdentityRefused},
        // Mode 0 compares with module 0: the identity text is cut before the
        // module number.
        {"info, mode 0 with module 0's password", infoLogin("x", "m0pass", 0, "ccpass", 4), V::PositionReply},
        {"info, mode 0 with its own module's password", infoLogin("x", "ccpass", 0, "ccpass", 4),
         V::IdentityRefused},
        {"info, mode 3", infoLogin("WS02", "xyz", 3, "ccpass", 4), V::IdentityRefused},
        {"other form of the map request", QStringLiteral("@@getconnectionmap@@"), V::IdentityRefused},
    };
    const LinkTables map = links();
    for (const auto &c : cases) {
        const ServiceRequest request = readServiceRequest(c.text);
        // Makes sure that a refusal below comes from the identity check and not from a text that
        // was never taken for a log-in.
        ASSERT_TRUE(request.isLogin()) << c.what;
        EXPECT_EQ(checkCalendarLogin(request, serviceSetup(), map, kStations), c.verdict) << c.what;
    }
}

TEST(CalendarLogin, NothingOpensWithoutSetUpRowOrReadableRegistrations)
{
    const ServiceRequest server = readServiceRequest(serverLogin("10.0.0.1", "ccpass", 4));
    const ServiceRequest station = readServiceRequest(serverLogin("WS01", "abc", 0, 1));
    // The same log-in is accepted with everything in place, so the refusals below are due to the
    // one part that is taken away.
    ASSERT_EQ(checkCalendarLogin(server, serviceSetup(), links(), kStations), LoginVerdict::PositionReply);

    const SetupMirrors none = setupMirrors(std::nullopt, {});
    EXPECT_EQ(checkCalendarLogin(server, none, links(), kStations), LoginVerdict::IdentityRefused);
    EXPECT_EQ(checkCalendarLogin(station, none, links(), kStations), LoginVerdict::IdentityRefused);
    // No value stands for registrations that could not be read, an empty list for a table without
    // rows. Both end in the identity refusal, since the station is not found.
    EXPECT_EQ(checkCalendarLogin(station, serviceSetup(), links(), std::nullopt), LoginVerdict::IdentityRefused);
    EXPECT_EQ(checkCalendarLogin(station, serviceSetup(), links(), std::vector<RegistrationRow>{}),
              LoginVerdict::IdentityRefused);
    // Requests that are no log-in are never accepted as one.
    EXPECT_EQ(checkCalendarLogin(readServiceRequest(u"@@GETCONNECTIONMAP@@"), serviceSetup(), links(), kStations),
              LoginVerdict::IdentityRefused);
}

TEST(CalendarLogin, ServicePasswordField)
{
    // The field arrives padded, so it is trimmed before the comparison: both "svc123" with 14
    // blanks behind it and "  svc123" match. Case counts, and a field of blanks becomes empty,
    // which is refused even when the stored password is empty too.
    const struct { const char *field; bool setUp; const char *stored; bool opens; } cases[] = {
        {"svc123              ", true, "svc123", true},
        {"  svc123", true, "svc123", true},
        {"SVC123", true, "svc123", false},
        {"svc12", true, "svc123", false},
        {"                    ", true, "", false},   // an empty password never matches
        {"kdw", false, "", false},                   // no built-in password
        {"svc123", false, "svc123", false},          // nothing without the set-up row
    };
    for (const auto &c : cases) {
        SetupMirrors setup;
        setup.setUp = c.setUp;
        setup.values.remoteTcpIpPassword = QString::fromLatin1(c.stored);
        EXPECT_EQ(servicePasswordMatches(QString::fromLatin1(c.field), setup), c.opens) << c.field;
    }
}

TEST(CalendarLogin, RefusalTexts)
{
    // The other side receives these texts as they stand, so they are compared in full. An accepted
    // log-in has no refusal text; its answer is the position reply.
    EXPECT_EQ(refusalText(LoginVerdict::IdentityRefused),
              QLatin1String("@@ERROR@@Check your Computer-Identity or TCP/IP or Password !"));
    EXPECT_EQ(refusalText(LoginVerdict::ComputerPasswordRefused),
              QLatin1String("@@ERROR@@Check your Computer Password"));
    EXPECT_TRUE(refusalText(LoginVerdict::PositionReply).isEmpty());
}

} // namespace login_verdict_test
