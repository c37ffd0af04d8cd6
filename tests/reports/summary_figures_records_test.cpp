// The texts and small rules of the summary figures and the monitors: the request
// fields, the period argument, rounding, the figure text, the progress message,
// the service days, the level choice, the time stamp and the profit blocks.
#include "reports/performance/DayFigures.h"
#include "reports/performance/MonitorRecords.h"
#include "reports/performance/RecordCardFigureTable.h"
#include "reports/performance/SummaryBlock.h"
#include "reports/performance/SummaryRecords.h"
#include "reports/performance/SummaryRequest.h"
#include "platform/text/Numbers.h"

#include <gtest/gtest.h>

namespace summary_figures_records_test {

using namespace cc::reports::performance;

namespace {

// Calls the request readers, choosers and text builders directly with literal values, and sets up
// no server or database. Most tests walk a table of cases and compare the result with a value
// worked out by hand. This helper builds the request texts from columns of exactly twenty
// characters, padding short values with blanks and cutting long ones. The readers find a value by
// its position, so one column of the wrong width would shift every field after it.
QString field(const QString &text) { return text.leftJustified(20, QLatin1Char(' '), true); }

} // namespace

TEST(SummaryRequest, ScopeIsTrimmedAndCaseFreeAndFieldsAreTrimmed)
{
    const struct {
        QString scope;
        FigureScope expected;
    } cases[] = {{u"salesman"_qs, FigureScope::Salesman}, {u" Level1 "_qs, FigureScope::Level1},
                 {u"LEVEL2"_qs, FigureScope::Level2},     {u"level0"_qs, FigureScope::Level0},
                 {u"level3"_qs, FigureScope::Unknown},    {QString(), FigureScope::Unknown}};
    // The text ends after its first column, so the scope must be readable when the remaining
    // fields are absent.
    for (const auto &c : cases)
        EXPECT_EQ(readSummaryRequest(field(c.scope)).scope, c.expected) << qPrintable(c.scope);

    // Offsets: scope 0, code 20, year 40, period 60, van 120, outlet 160, item 180. The blank runs
    // at 80 and 140 hold the places of columns this test leaves unread; dropping one would move
    // the van, outlet or item.
    const QString body = field(u"salesman"_qs) + field(u" S1"_qs) + field(u"2031"_qs) + field(u" 3"_qs)
                         + QString(40, QLatin1Char(' ')) + field(u"V1"_qs) + QString(20, QLatin1Char(' '))
                         + field(u"C1"_qs) + field(u"I1"_qs);
    const SummaryRequest request = readSummaryRequest(body);
    EXPECT_EQ(request.manPowerCode, u"S1"_qs);
    EXPECT_EQ(request.year, u"2031"_qs);
    EXPECT_EQ(request.periodText, u"3"_qs);
    EXPECT_EQ(request.canvassVan, u"V1"_qs);
    EXPECT_EQ(request.outletCode, u"C1"_qs);
    EXPECT_EQ(request.itemCode, u"I1"_qs);
    EXPECT_FALSE(request.blank);
    // Blanks alone count as blank just as a null text does.
    EXPECT_TRUE(readSummaryRequest(u"   "_qs).blank);
    EXPECT_TRUE(readSummaryRequest(QString()).blank);
}

TEST(SummaryRequest, PeriodArgumentRoundsHalfToEvenAndMustFitSixteenBits)
{
    // Ties go to the even neighbour, so 7.5 gives 8 but 6.5 gives 6. Text that is no number gives
    // period 0, whereas a number outside -32768 to 32767 gives no value, so a caller can tell the
    // two apart.
    const struct {
        QString text;
        std::optional<qint16> expected;
    } cases[] = {{u" 7 "_qs, 7},  {u"7.5"_qs, 8},        {u"6.5"_qs, 6},         {u"abc"_qs, 0},
                 {QString(), 0},  {u"-2"_qs, -2},        {u"32767"_qs, 32767},   {u"40000"_qs, std::nullopt},
                 {u"-32768"_qs, -32768}, {u"-32769"_qs, std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(periodArgument(c.text), c.expected) << qPrintable(c.text);
}

TEST(SummaryRequest, FiguresRoundHalfToEvenToTwoDecimals)
{
    // The double nearest to 2.675 lies just below the tie, yet 2.68 is expected: the tie is judged
    // on the decimal value, not on the exact binary one. 0.845 goes down to the even 0.84 and
    // 0.135 up to the even 0.14.
    const struct {
        double value;
        double expected;
    } cases[] = {{85.0, 85.0}, {170.0 / 200.0, 0.85}, {21.428571, 21.43}, {0.125, 0.12},
                 {0.135, 0.14}, {0.845, 0.84}, {-2.5, -2.5}, {2.675, 2.68}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(roundToCents(c.value), c.expected) << c.value;
}

TEST(SummaryBlock, TheReplyIsTheMarkerAndTheFigureWithoutBlank)
{
    // A fraction loses the zero before its point, also behind a minus sign, but a plain zero stays
    // "0".
    const struct {
        double figure;
        const char *text;
    } cases[] = {{0, "0"}, {152, "152"}, {2.5, "2.5"}, {0.75, ".75"}, {0.85, ".85"}, {-0.5, "-.5"},
                 {1234.5, "1234.5"}, {85, "85"}};
    for (const auto &c : cases)
        EXPECT_EQ(summaryReply(kSummaryTotalCallsIs, c.figure), kSummaryTotalCallsIs + QLatin1String(c.text));
}

TEST(SummaryProgress, TheMessageHoldsRowsDoneAndRowsInTotalInTwentyEach)
{
    const QString message = progressMessage(50, 120);
    EXPECT_EQ(message, u"@@PMProgressIs@@"_qs + u"50"_qs + QString(18, QLatin1Char(' ')) + u"120"_qs
                           + QString(17, QLatin1Char(' ')));
    // Sixteen characters of marker plus two columns of twenty.
    EXPECT_EQ(message.size(), 56);
}

TEST(ServiceDays, LatestInMinusEarliestOutNeverBelowZero)
{
    // One less than 1 March, so that march + 3 reads as 3 March.
    const double march = cc::text::dayNumber(QDate(2031, 3, 1)) - 1;
    const struct {
        // A negative quantity is out; zero counts as in. The first case therefore runs from the
        // 3rd to the zero row on the 20th, 17 days. With either direction missing, or the last
        // return before the first issue, the result is 0.
        std::vector<ServiceMovement> movements;
        int expected;
    } cases[] = {
        {{{march + 3, -1}, {march + 10, -2}, {march + 12, 1}, {march + 20, 0}}, 17},
        {{{march + 10, -1}, {march + 5, 1}}, 0},
        {{{march + 3, -1}, {march + 10, -1}}, 0},
        {{{march + 3, 1}, {march + 10, 2}}, 0},
        {{{march + 3.75, -1}, {march + 4.25, 1}}, 1},  // calendar days, not hours
        {{}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(serviceDays(c.movements), c.expected);
}

TEST(MonitorLevel, ChosenFromTheSubRouteUpwardsAFieldBeginningExactlyAllIsNot)
{
    const QString all = field(u"All Routes"_qs);
    // The fields run from area down to sub-route, and the lowest one not beginning with "All"
    // wins. The area is the fallback even when it reads "All Areas". The match is case-sensitive,
    // so "ALL" is taken as a route code. In the last case the fifth field is absent, which does
    // not count as "All", so the sub-route is chosen with an empty code.
    const struct {
        QString fields;
        QString word;
        QString code;
    } cases[] = {
        {field(u"A1"_qs) + field(u"D7"_qs) + all + all + all, u"Depo"_qs, u"D7"_qs},
        {field(u"A1"_qs) + all + all + all + all, u"Area"_qs, u"A1"_qs},
        {field(u"All Areas"_qs) + all + all + all + all, u"Area"_qs, u"All Areas"_qs},
        {field(u"A1"_qs) + all + all + all + field(u" SR01 "_qs), u"SubRoute"_qs, u"SR01"_qs},
        {field(u"A1"_qs) + all + all + field(u"ALL"_qs) + all, u"Route"_qs, u"ALL"_qs},
        {field(u"A1"_qs) + field(u"D1"_qs) + field(u"S1"_qs) + field(u"R1"_qs), u"SubRoute"_qs, QString()},
    };
    for (const auto &c : cases) {
        const ChosenLevel level = chooseLevel(c.fields, kCallsCycleLevelWords);
        EXPECT_EQ(level.word, c.word) << qPrintable(c.fields);
        EXPECT_EQ(level.nodeCode, c.code) << qPrintable(c.fields);
    }
    // The word list changes only the name of the level; the position still decides which one is
    // chosen.
    EXPECT_EQ(chooseLevel(field(u"A1"_qs) + all + field(u"SP"_qs) + all + all, kProfitLevelWords).word, u"SPoint"_qs);
    EXPECT_EQ(chooseLevel(field(u"A1"_qs) + all + all + all + field(u"x"_qs), kProfitLevelWords).word, u"SRoute"_qs);
}

TEST(MonitorTimeStamp, DayNumberThenFractionOfTheDayEachWithItsBlank)
{
    const QString stamp = monitorTimeStamp(QDate(2005, 3, 1), QTime(18, 0));
    // The leading blank counts within the twenty characters, unlike in the summary reply, which
    // has none.
    EXPECT_EQ(stamp, (u" 38412"_qs).leftJustified(20) + (u" .75"_qs).leftJustified(20));
}

TEST(ProfitRequest, SelectorKindAndCodeAndTheBlocks)
{
    const QString levels = field(u"A1"_qs) + field(u"D1"_qs) + field(u"All"_qs) + field(u"All"_qs) + field(u"All"_qs);
    // An empty or unreadable kind falls back to Item, but a readable number outside 0 to 2 gives
    // no selector.
    const struct {
        QString kind;
        std::optional<ProfitSelector> expected;
    } kinds[] = {{QString(), ProfitSelector::Item}, {u" 0"_qs, ProfitSelector::Item},
                 {u"1"_qs, ProfitSelector::ProductGroup}, {u" 2 "_qs, ProfitSelector::Principal},
                 {u"3"_qs, std::nullopt}, {u"x"_qs, ProfitSelector::Item}};
    for (const auto &c : kinds) {
        const ProfitRequest request = readProfitRequest(field(u" P1 "_qs) + field(c.kind) + field(u" I100"_qs) + levels);
        EXPECT_EQ(request.selector, c.expected) << qPrintable(c.kind);
        EXPECT_EQ(request.itemKey, u"P1"_qs);
        EXPECT_EQ(request.selectorCode, u"I100"_qs);
        // The five level fields are handed on with their padding, since the level choice reads
        // them by position.
        EXPECT_EQ(request.levelText, levels);
    }
    // Without sums the block keeps its full width in blanks, rather than showing zeros or
    // shrinking.
    EXPECT_EQ(profitabilityBlock(std::nullopt), QString(200, QLatin1Char(' ')));
    EXPECT_EQ(salesTrendBlock(std::nullopt), QString(300, QLatin1Char(' ')));
    ProfitSums sums{};
    sums[0] = 10;
    sums[8] = 0.5;
    const QString block = profitabilityBlock(sums);
    EXPECT_EQ(block.size(), 200);
    EXPECT_EQ(block.left(20), field(u"10"_qs));
    // Sum 8 starts at 8 x 20 = 160; the last column, from 180, stays blank.
    EXPECT_EQ(block.mid(160, 20), field(u".5"_qs));
    EXPECT_EQ(block.mid(180), QString(20, QLatin1Char(' ')));
}

} // namespace summary_figures_records_test
