/*
 * Checks the messages with which the service hands its module map, registrations and calendar
 * block to a link. Lists are written as fixed-width items in a row, and connectionMapExchange puts
 * the three messages in order and marks those that wait for an acknowledgement. The last test
 * reads the map back with the link's own parser, so both ends are held to the same layout.
 */
#include "calendar/service/MapMessages.h"

#include "calendar/link/LinkReplies.h"

#include "calendar/TextHelpers.h"

#include <gtest/gtest.h>

namespace map_messages_test {

using namespace cc::calendar;
using cc::calendar::testing::padded;

namespace {

// Row 0 has blanks around its address to show trimming, and row 4 has a password of 24 characters
// to show the cut to 15.
std::vector<ConnectionMapRow> twelveModules()
{
    std::vector<ConnectionMapRow> rows = newConnectionMapRows();
    rows[0] = {QStringLiteral(" 10.0.0.1 "), QStringLiteral("cashpw"), 0};
    rows[4] = {QStringLiteral("10.0.0.4"), QStringLiteral("a-password-of-24-letters"), 4};
    return rows;
}

} // namespace

TEST(ModuleMapMessage, ByteForByte)
{
    const QString text = moduleMapMessage(twelveModules());
    // An item is 14 + 17 characters of markers and two fields of 15, which makes 61.
    ASSERT_EQ(text.size(), 732);  // 12 items of 61
    EXPECT_EQ(text.left(61), QStringLiteral("(SERVERMASTER)@@CONNECTIONMAP@@") + padded("10.0.0.1", 15) +
                                 padded("cashpw", 15));
    // Item 5 (module 4) starts at 61 * 4 + 1; its password is cut to 15.
    EXPECT_EQ(text.mid(244, 61), QStringLiteral("(SERVERMASTER)@@CONNECTIONMAP@@") + padded("10.0.0.4", 15) +
                                     QStringLiteral("a-password-of-2"));
    // A module without address or password: 30 blanks.
    EXPECT_EQ(text.mid(61 + 31, 30), QString(30, u' '));
}

TEST(RegistrationMessage, ByteForByte)
{
    const QString text = registrationMessage({{QStringLiteral("WS01 "), QStringLiteral("abc ")},
                                              {QStringLiteral("WS02"), QStringLiteral("xyz")}});
    // The registration marker is longer: 14 + 24 + 15 + 15 = 68 characters for each station, so
    // the second name starts at 68 + 38 = 106.
    ASSERT_EQ(text.size(), 136);
    EXPECT_EQ(text.left(68), QStringLiteral("(SERVERMASTER)@@COMPUTERREGISTRATION@@") + padded("WS01", 15) +
                                 padded("abc", 15));
    EXPECT_EQ(text.mid(68 + 38, 15), padded("WS02", 15));
}

TEST(ConnectionMapExchange, ListsAwaitAcknowledgementAndEmptyListsGoAsEmptyMessages)
{
    const CalendarBlock block;
    const std::vector<RegistrationRow> one{{QStringLiteral("WS01"), QStringLiteral("abc")}};

    const auto all = connectionMapExchange(twelveModules(), one, block);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all[0].awaitsAcknowledgement);
    EXPECT_TRUE(all[1].awaitsAcknowledgement);
    EXPECT_FALSE(all[2].awaitsAcknowledgement);
    EXPECT_EQ(all[2].text, calendarBlockText(block));

    // An empty list is still a message the link acknowledges; the block follows it.
    const auto noStations = connectionMapExchange(twelveModules(), {}, block);
    ASSERT_EQ(noStations.size(), 3u);
    EXPECT_EQ(noStations[0].text.size(), 732);
    EXPECT_TRUE(noStations[1].text.isEmpty());
    EXPECT_TRUE(noStations[1].awaitsAcknowledgement);
    // The receiving side must also take the empty text for something to acknowledge. Otherwise the
    // service would wait for an answer and the block would not follow.
    EXPECT_TRUE(needsAcknowledgement(readCalendarAnswers(noStations[1].text)));
    EXPECT_EQ(noStations[2].text.size(), 734);

    const auto nothing = connectionMapExchange({}, {}, block);
    ASSERT_EQ(nothing.size(), 3u);
    EXPECT_TRUE(nothing[0].text.isEmpty() && nothing[0].awaitsAcknowledgement);
    EXPECT_TRUE(nothing[1].text.isEmpty() && nothing[1].awaitsAcknowledgement);
}

TEST(ModuleMapMessage, TheLinkReadsBackEveryItem)
{
    // An item carries no module number; its position gives it. Blank modules are therefore sent
    // and read back as empty items, or the later ones would move up to wrong numbers.
    const std::vector<CalendarAnswer> answers = readCalendarAnswers(moduleMapMessage(twelveModules()));
    ASSERT_EQ(answers.size(), 12u);
    EXPECT_EQ(std::get<ModuleMapItem>(answers[0]), (ModuleMapItem{"10.0.0.1", "cashpw"}));
    EXPECT_EQ(std::get<ModuleMapItem>(answers[4]), (ModuleMapItem{"10.0.0.4", "a-password-of-2"}));
    EXPECT_EQ(std::get<ModuleMapItem>(answers[11]), (ModuleMapItem{"", ""}));
    EXPECT_TRUE(needsAcknowledgement(answers));
}

} // namespace map_messages_test
