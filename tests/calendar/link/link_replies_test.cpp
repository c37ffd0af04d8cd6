/*
 * Checks how texts received over the link are sorted into typed answers. readCalendarAnswers
 * splits one text into a list of registrations, module-map items, a calendar block, a position, a
 * refusal or an empty reply, and needsAcknowledgement decides from that list whether the link must
 * confirm it. readLinkReply stands before it: it picks out look-up and wait replies and hands
 * other texts on as calendar answers.
 */
#include "calendar/link/LinkReplies.h"

#include "calendar/CalendarWireTexts.h"
#include "calendar/service/MapMessages.h"

#include "calendar/TextHelpers.h"

#include <gtest/gtest.h>

namespace link_replies_test {

using namespace cc::calendar;
using cc::calendar::testing::padded;

namespace {

const std::vector<RegistrationItem> kThreeStations{{"WS01", "abc"}, {"WS02", "xyz"}, {"WS03", "p3"}};

// std::get throws when an answer is of another kind, so a stray item fails the test instead of
// being skipped.
std::vector<RegistrationItem> stationsOf(const std::vector<CalendarAnswer> &answers)
{
    std::vector<RegistrationItem> items;
    for (const CalendarAnswer &a : answers)
        items.push_back(std::get<RegistrationItem>(a));
    return items;
}

} // namespace

TEST(LinkReplies, RegistrationsWithOrWithoutMarkerEach)
{
    const QString withMarkers = registrationMessage({{"WS01", "abc"}, {"WS02", "xyz"}, {"WS03", "p3"}});
    // One marker at the start, then name and password in 15 characters each: three stations make
    // 90 characters, which the reader must split by width alone.
    const QString oneMarker = QStringLiteral("(SERVERMASTER)@@COMPUTERREGISTRATION@@") + padded("WS01", 15) +
                              padded("abc", 15) + padded("WS02", 15) + padded("xyz", 15) + padded("WS03", 15) +
                              padded("p3", 15);
    for (const QString &text : {withMarkers, oneMarker}) {
        const std::vector<CalendarAnswer> answers = readCalendarAnswers(text);
        EXPECT_EQ(stationsOf(answers), kThreeStations);
        EXPECT_TRUE(needsAcknowledgement(answers));
    }
}

TEST(LinkReplies, ItemsFollowedByTheBlockInOneText)
{
    CalendarBlock block;
    block.workingDate = QDate(2012, 2, 15);
    const QString text = moduleMapMessage({{"10.0.0.1", "pw", 0}, {"10.0.0.2", "pw2", 1}}) + calendarBlockText(block);
    const std::vector<CalendarAnswer> answers = readCalendarAnswers(text);
    ASSERT_EQ(answers.size(), 3u);
    // The item read equals one made of address and password alone, though the message was built
    // with a third value, 1.
    EXPECT_EQ(std::get<ModuleMapItem>(answers[1]), (ModuleMapItem{"10.0.0.2", "pw2"}));
    EXPECT_EQ(std::get<CalendarBlock>(answers[2]), block);
    // A block at the end outweighs the two map items before it, which on their own would be a list
    // to confirm.
    EXPECT_FALSE(needsAcknowledgement(answers));  // the block is not acknowledged
}

TEST(LinkReplies, EachAnswerKind)
{
    AcceptedPosition accepted;
    accepted.position = {QDate(2012, 2, 13), QDate(2012, 2, 19), 0, 2, 2, 7};
    accepted.workingDate = QDate(2012, 2, 15);
    accepted.timeOfDay = QTime(8, 30, 0);
    const QString acceptedReply = acceptedText(accepted);

    const auto position = readCalendarAnswers(acceptedReply);
    ASSERT_EQ(position.size(), 1u);
    EXPECT_EQ(std::get<AcceptedPosition>(position[0]), accepted);

    // Dropping the 14 characters of "(SERVERMASTER)" must not change what the text is recognised
    // as.
    const auto block = readCalendarAnswers(calendarBlockText(CalendarBlock{}).mid(14));
    ASSERT_EQ(block.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<CalendarBlock>(block[0]));

    const auto refused = readCalendarAnswers(wire::kIdentityRefused);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(std::get<LinkRefusal>(refused[0]).message(),
              QLatin1String("Check your Computer-Identity or TCP/IP or Password !"));

    // An empty list arrives as an empty text: acknowledged, so the block follows.
    const auto empty = readCalendarAnswers(u"");
    // The result holds one EmptyReply, not nothing, so that an empty list can still ask for its
    // acknowledgement.
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<EmptyReply>(empty[0]));
    EXPECT_TRUE(needsAcknowledgement(empty));

    // A position out of range is no position: the link treats it as refused.
    QString badWeek = acceptedReply;
    // Two characters are replaced by two, so the length and the other fields stay right and only
    // the value itself can cause the rejection.
    badWeek.replace(34, 2, QStringLiteral("07"));
    const auto bad = readCalendarAnswers(badWeek);
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<LinkRefusal>(bad[0]));

    // "(SERVERMASTER)" before another text: the rest is read on.
    const auto marked = readCalendarAnswers(QStringLiteral("(SERVERMASTER)") + acceptedReply);
    EXPECT_TRUE(std::holds_alternative<AcceptedPosition>(marked.at(0)));
}

TEST(LinkReplies, LookUpAndWaitRepliesComeFirst)
{
    // The marker is enough here; text after it is ignored.
    EXPECT_TRUE(std::holds_alternative<LookupNotFound>(readLinkReply(u"@@NOFINDITEM@@whatever")));
    const LinkReply found = readLinkReply(u"@@FoundItem@@  PRN-01  ");
    ASSERT_TRUE(std::holds_alternative<LookupFound>(found));
    // The blanks around the code are removed.
    EXPECT_EQ(std::get<LookupFound>(found).code, QLatin1String("PRN-01"));
    EXPECT_TRUE(std::holds_alternative<WaitPlease>(readLinkReply(u"WAIT-PLEASE")));

    // Anything after "WAIT-PLEASE" makes it no wait request, but a refusal.
    const LinkReply notWait = readLinkReply(u"WAIT-PLEASE ");
    ASSERT_TRUE(std::holds_alternative<std::vector<CalendarAnswer>>(notWait));
    EXPECT_TRUE(std::holds_alternative<LinkRefusal>(std::get<std::vector<CalendarAnswer>>(notWait).at(0)));
}

} // namespace link_replies_test
