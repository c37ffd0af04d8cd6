// The history listings of the transaction port through the real server: the
// one-minute reports and their progress lines, the market-audit and
// supervisor-call record cards; row texts at their offsets, counts, the customer
// look-up, refused inputs, resends of a withheld row, a close that stops a
// listing, and other connections (and a second request of the same connection)
// served while a listing waits.
#include "HistoryServer.h"

#include "platform/text/Numbers.h"
#include "schema/Creators.h"

namespace history_listings_server_test {

using namespace cc::reports::test;

namespace {

const QString kSuffix = QStringLiteral("ZCC");
const QString kYear = QStringLiteral("2025");
const cc::schema::Year kSeedYear{kYear};

const QString kOmr = QStringLiteral("@@SendingOneMinuteReport@@");
const QString kProgress = QStringLiteral("@@SendingProgressOneMinuteReport@@");
const QString kMkt = QStringLiteral("@@SendingMKTAuditRecordCard@@");
const QString kSpv = QStringLiteral("@@SendingSPVCallsRecordCard@@");
const QString kOverview = QStringLiteral("@@SendingOMR@@");
const QString kSales = QStringLiteral("@@SendingSalesCallsRecordCard@@");

double seedDay(int month, int dayOfMonth)
{
    return cc::text::dayNumber(QDate(2025, month, dayOfMonth));
}

QString dayText(int month, int dayOfMonth)
{
    return QString::number(seedDay(month, dayOfMonth));
}

QString at(const QString &text, int position, int width)
{
    return text.mid(position - 1, width);
}

QString omrRequest(const QString &customer, const QString &year, const QString &report)
{
    return u"@@GetOneMinuteReport@@"_qs + f20(customer) + f20(year) + f20(report);
}

QString progressRequest(const QString &customer, const QString &year, const QString &report)
{
    return u"@@GetProgressOneMinuteReport@@"_qs + f20(customer) + f20(year) + f20(report);
}

QString omrProgressRequest(const QString &mode)
{
    return u"@@GetOMRProgressReport@@"_qs + f20(u"C1"_qs) + f20(u"R1"_qs) + f20(mode) + f20(kYear);
}

QString overviewRequest(const QString &code1, const QString &value1, const QString &code2, const QString &value2,
                        const QString &theme)
{
    return u"@@GetOneMinuteReportAll@@"_qs + f20(code1) + f20(value1) + f20(code2) + f20(value2) + f20(QString()) +
           f20(theme);
}

QString salesRequest(const QString &year, const QString &outlet, const QStringList &filters = {})
{
    QString text = u"@@GetSalesCallsRecordCard@@"_qs + f20(year) + f20(outlet);
    for (const QString &field : filters)
        text += f20(field);
    return text;
}

// The item codes of a sales-call listing's rows.
QStringList itemsOf(const QStringList &messages)
{
    QStringList items;
    for (const QString &m : messages)
        if (m.startsWith(kSales))
            items << m.mid(kSales.size() + 50, 20).trimmed() + u"/"_qs + m.mid(kSales.size() + 50 + 60, 20).trimmed();
    return items;
}

QString cardRequest(const QString &command, const QString &year, const QString &outlet)
{
    return command + f20(year) + f20(outlet);
}

class HistoryListings : public SeededHistoryServer {
protected:
    void seed() override
    {
        {
            const Db current = openCurrent();
            const QString customers = cc::schema::CreateCustomerTable(*current, kSuffix);
            insert(*current, customers, {{u"Code"_qs, u"C1"_qs}, {u"Name"_qs, u"  Toko Satu"_qs}});
            insert(*current, customers, {{u"Code"_qs, u"C2"_qs}, {u"Name"_qs, u"Toko Dua"_qs}});
            current->close();
        }
        const Db history = openHistory(kYear);
        const QString reports = cc::schema::CreateOneMinuteReportTable(*history, kSuffix, kSeedYear);
        const struct { const char *customer, *report, *subject; double date; int theme; } rows[] = {
            {"C1", "R1", "later", seedDay(1, 5), 3},
            {"C1", "R1", "earlier", seedDay(1, 3), -2},
            {"C1", "R2", "other code", seedDay(1, 4), 1},
            {"C2", "R1", "other customer", seedDay(1, 4), 1},
            {"C9", "R1", "no customer", seedDay(1, 6), 1},
        };
        for (const auto &r : rows)
            insert(*history, reports, {{u"CustomerCode"_qs, QString::fromLatin1(r.customer)},
                                       {u"ReportCode"_qs, QString::fromLatin1(r.report)},
                                       {u"Subject"_qs, QString::fromLatin1(r.subject)},
                                       {u"ReportDate"_qs, r.date},
                                       {u"UserID"_qs, u"U7"_qs},
                                       {u"Theme"_qs, r.theme},
                                       {u"SAStrength"_qs, QString(200, QLatin1Char('S'))}});
        // Theme 2: a customer and a salesman written in other letters and
        // with a trailing blank, which a pattern of the code does not match.
        const struct { const char *customer, *report, *user; int day; } themeTwo[] = {
            {"C3", "R5", "U8", 7}, {"c3", "R5", "u8", 8}, {"C3 ", "R6", "U8", 9}, {"C4", "R7", "U8 ", 7},
        };
        for (const auto &r : themeTwo)
            insert(*history, reports, {{u"CustomerCode"_qs, QString::fromLatin1(r.customer)},
                                       {u"ReportCode"_qs, QString::fromLatin1(r.report)},
                                       {u"UserID"_qs, QString::fromLatin1(r.user)},
                                       {u"ReportDate"_qs, seedDay(1, r.day)},
                                       {u"ReportWeek"_qs, 2},
                                       {u"ReportPeriod"_qs, 1},
                                       {u"Theme"_qs, 2}});
        // Theme 4: numbers another program stored a hair off the whole number
        // they read as: a report date 1e-11 of a day late, a week one step
        // of the last digit over 3.
        for (const char *report : {"R8", "R9"})
            insert(*history, reports, {{u"CustomerCode"_qs, u"C5"_qs},
                                       {u"ReportCode"_qs, QString::fromLatin1(report)},
                                       {u"UserID"_qs, u"U9"_qs},
                                       {u"ReportDate"_qs, seedDay(1, 7)},
                                       {u"ReportWeek"_qs, 3},
                                       {u"ReportPeriod"_qs, 1},
                                       {u"Theme"_qs, 4}});
        history->execute(u"UPDATE ["_qs + reports + u"] SET ReportDate = ReportDate + 0.00000000001 "
                                                      u"WHERE ReportCode = 'R8'"_qs);
        history->execute(u"UPDATE ["_qs + reports + u"] SET ReportWeek = 3.0000000000000004 WHERE ReportCode = 'R9'"_qs);
        {
            // As stored: how far each is off, not the value the columns' types read.
            const auto offValues = history->openRecordset(
                u"Select ReportDate - "_qs + QString::number(seedDay(1, 7))
                + u" As DateOff, ReportWeek - 3 As WeekOff From ["_qs + reports
                + u"] Where Theme = 4 Order by ReportCode"_qs);
            ASSERT_FALSE(offValues->eof());
            EXPECT_GT(offValues->value(0).toDouble(), 0.0);
            offValues->moveNext();
            ASSERT_FALSE(offValues->eof());
            EXPECT_GT(offValues->value(1).toDouble(), 0.0);
            offValues->close();
        }
        const QString progress = cc::schema::CreateOneMinuteProgressReportTable(*history, kSuffix, kSeedYear);
        for (int period = 1; period <= 13; ++period)
            insert(*history, progress, {{u"CustomerCode"_qs, u"C1"_qs},
                                        {u"ReportCode"_qs, u"R1"_qs},
                                        {u"ReportPeriod"_qs, period},
                                        {u"ReportDate"_qs, seedDay(1, 1) + period},
                                        {u"UserID"_qs, u"U7"_qs},
                                        {u"ProgressReport"_qs, QStringLiteral("P%1").arg(period)}});

        const QString audits = cc::schema::CreateRecordCardMKTAudit(*history, kSuffix, kSeedYear);
        // Stored out of NoUrut order; a man-power row and another outlet's row are not listed.
        insert(*history, audits, {{u"NoUrut"_qs, 2}, {u"DescKey"_qs, u"outlet"_qs}, {u"DescCode"_qs, u"C1"_qs},
                                  {u"OutletCode"_qs, u"C1"_qs}, {u"ReferenceNumber"_qs, u"REF2"_qs},
                                  {u"ReferenceDate"_qs, seedDay(2, 1)}, {u"ItemCode"_qs, u"I1"_qs},
                                  {u"GoodStock"_qs, 12.5}});
        insert(*history, audits, {{u"NoUrut"_qs, 1}, {u"DescKey"_qs, u"outlet"_qs}, {u"DescCode"_qs, u"C1"_qs},
                                  {u"OutletCode"_qs, u"C1"_qs}, {u"ReferenceNumber"_qs, u"REF1"_qs},
                                  {u"ReferenceDate"_qs, seedDay(1, 20)}, {u"MeetPerson"_qs, 0},
                                  {u"TodayARPosition"_qs, -1500.25}});
        insert(*history, audits, {{u"NoUrut"_qs, 3}, {u"DescKey"_qs, u"mpower"_qs}, {u"DescCode"_qs, u"C1"_qs},
                                  {u"OutletCode"_qs, u"C1"_qs}, {u"ReferenceNumber"_qs, u"REF3"_qs},
                                  {u"MeetPerson"_qs, 1}});
        insert(*history, audits, {{u"NoUrut"_qs, 4}, {u"DescKey"_qs, u"outlet"_qs}, {u"DescCode"_qs, u"C2"_qs},
                                  {u"OutletCode"_qs, u"C2"_qs}, {u"ReferenceNumber"_qs, u"REF4"_qs},
                                  {u"MeetPerson"_qs, 1}});
        const QString card = cc::schema::CreateRecordCard(*history, kSuffix, kSeedYear);
        const struct { int noUrut; const char *item, *order, *key, *outlet; int type, period; } sales[] = {
            {1, "I2", "SP1", "outlet", "C1", 0, 3},
            {2, "I1", "SP1", "outlet", "C1", 1, 4},
            {3, "I1", "SP2", "outlet", "C1", 18, 3},
            {4, "I1", "SP1", "mpower", "C1", 1, 3},
            {5, "I1", "SP1", "outlet", "C2", 1, 3},
        };
        for (const auto &r : sales)
            insert(*history, card, {{u"NoUrut"_qs, r.noUrut}, {u"Code"_qs, QString::fromLatin1(r.item)},
                                    {u"SPNumber"_qs, QString::fromLatin1(r.order)}, {u"DescKey"_qs, QString::fromLatin1(r.key)},
                                    {u"DescCode"_qs, QString::fromLatin1(r.outlet)}, {u"CallsType"_qs, r.type},
                                    {u"CallsResult"_qs, 1}, {u"Periode"_qs, r.period},
                                    {u"DateTRN"_qs, seedDay(1, 10 + r.noUrut)}});
        const QString calls = cc::schema::CreateRecordCardSPVCall(*history, kSuffix, kSeedYear);
        insert(*history, calls, {{u"NoUrut"_qs, 1}, {u"DescKey"_qs, u"outlet"_qs}, {u"DescCode"_qs, u"C1"_qs},
                                 {u"OutletCode"_qs, u"C1"_qs}, {u"ReferenceNumber"_qs, u"SPV1"_qs},
                                 {u"ReferenceDate"_qs, seedDay(3, 1)}, {u"JoinCallWith"_qs, 2}});
        history->close();
        cc::engine::Engine::instance().closeAll();
    }
};

TEST_F(HistoryListings, OneMinuteReportsOfOneCustomerAndCodeByDateWithTheirCount)
{
    const QStringList messages = listing(omrRequest(u"C1"_qs, kYear, u"R1"_qs), kOmr);
    ASSERT_EQ(messages.size(), 3) << qPrintable(messages.join(u'\n'));
    const QString first = messages[0].mid(kOmr.size());
    ASSERT_EQ(first.size(), 1600);
    EXPECT_EQ(at(first, 1, 20), f20(u"C1"_qs));
    EXPECT_EQ(at(first, 21, 20), f20(dayText(1, 3)));
    EXPECT_EQ(at(first, 41, 20), f20(u"U7"_qs));
    EXPECT_EQ(at(first, 61, 20), f20(u"-2"_qs));
    EXPECT_EQ(at(first, 101, 100), u"earlier"_qs.leftJustified(100));
    EXPECT_EQ(at(first, 201, 200), QString(200, QLatin1Char('S')));
    EXPECT_EQ(at(first, 1101, 500), QString(500, QLatin1Char(' ')));
    EXPECT_EQ(at(messages[1].mid(kOmr.size()), 61, 20), f20(u"3"_qs));
    EXPECT_EQ(messages[2], u"@@EOF-OneMinuteReport@@2"_qs);
}

TEST_F(HistoryListings, ProgressLinesOfEveryPeriodOrOfTheCurrentOne)
{
    const QStringList all = listing(progressRequest(u"C1"_qs, kYear, u"R1"_qs), kProgress);
    ASSERT_EQ(all.size(), 14);
    EXPECT_EQ(all.last(), u"@@EOF-OneMinuteProgressReport@@13"_qs);
    const QString first = all[0].mid(kProgress.size());
    ASSERT_EQ(first.size(), 160);
    EXPECT_EQ(at(first, 1, 60), f20(u"C1"_qs) + f20(QString::number(seedDay(1, 1) + 1)) + f20(u"U7"_qs));
    EXPECT_EQ(at(first, 61, 100), u"P1"_qs.leftJustified(100));

    // Mode 0 (or an empty field): only the line of the current period; 1: all.
    for (const QString &mode : {u"0"_qs, QString()}) {
        const QStringList current = listing(omrProgressRequest(mode), kProgress);
        ASSERT_EQ(current.size(), 2) << qPrintable(mode);
        EXPECT_EQ(current.last(), u"@@EOF-OneMinuteProgressReport@@1"_qs);
    }
    EXPECT_EQ(listing(omrProgressRequest(u"1"_qs), kProgress).size(), 14);
}

TEST_F(HistoryListings, OverviewOfAThemeWithNamesProgressCountsAndBothOrders)
{
    // The year by code 4; date order: equal dates by UserID, then CustomerCode.
    const QStringList byDate = listing(overviewRequest(u"4"_qs, kYear, u"0"_qs, QString(), u"1"_qs), kOverview);
    ASSERT_EQ(byDate.size(), 4) << qPrintable(byDate.join(u'\n'));
    const QString first = byDate[0].mid(kOverview.size());
    ASSERT_EQ(first.size(), 1670);
    EXPECT_EQ(at(first, 1, 110), f20(dayText(1, 4)) + f20(u"R2"_qs) + f20(u"C1"_qs) + u"Toko Satu"_qs.leftJustified(50));
    EXPECT_EQ(at(first, 111, 20), f20(u"U7"_qs));
    EXPECT_EQ(at(first, 1651, 20), f20(u"0"_qs));
    EXPECT_EQ(at(byDate[1].mid(kOverview.size()), 41, 70), f20(u"C2"_qs) + u"Toko Dua"_qs.leftJustified(50));
    EXPECT_EQ(at(byDate[2].mid(kOverview.size()), 41, 70), f20(u"C9"_qs) + u"N/A"_qs.leftJustified(50));
    EXPECT_EQ(byDate[3], u"@@EOF-OMR@@"_qs);

    // The report with progress lines counts them.
    const QStringList withProgress = listing(overviewRequest(u"4"_qs, kYear, u"0"_qs, QString(), u"3"_qs), kOverview);
    ASSERT_EQ(withProgress.size(), 2);
    EXPECT_EQ(at(withProgress[0].mid(kOverview.size()), 1651, 20), f20(u"13"_qs));

    // A customer pattern, the year by the second code: customer order (its leading number is not 0).
    const QStringList byCustomer = listing(overviewRequest(u"6"_qs, u"C*"_qs, u"4"_qs, kYear, u"1"_qs), kOverview);
    ASSERT_EQ(byCustomer.size(), 4);
    EXPECT_EQ(at(byCustomer[0].mid(kOverview.size()), 41, 20), f20(u"C1"_qs));
    EXPECT_EQ(at(byCustomer[2].mid(kOverview.size()), 41, 20), f20(u"C9"_qs));
    EXPECT_EQ(listing(overviewRequest(u"4"_qs, kYear, u"5"_qs, u"R2"_qs, u"1"_qs), kOverview).size(), 2);

    // A value naming one salesman, customer, report, day, week or period: the reports its
    // pattern matches, letter case aside, in the order asked for (a second
    // value that begins with a number other than 0 asks for the customer order).
    const struct {
        QString code1, value1, code2, value2;
        QStringList reports; // ReportCode/CustomerCode
    } named[] = {
        {u"4"_qs, kYear, u"7"_qs, u"U8"_qs, {u"R5/C3"_qs, u"R5/c3"_qs, u"R6/C3"_qs}},
        {u"6"_qs, u"C3"_qs, u"4"_qs, kYear, {u"R5/C3"_qs, u"R5/c3"_qs}},
        {u"4"_qs, kYear, u"5"_qs, u"r5"_qs, {u"R5/C3"_qs, u"R5/c3"_qs}},
        {u"4"_qs, kYear, u"3"_qs, u"1"_qs, {u"R5/C3"_qs, u"R5/c3"_qs, u"R6/C3"_qs, u"R7/C4"_qs}},
        {u"4"_qs, kYear, u"3"_qs, u"01"_qs, {}},
        {u"4"_qs, kYear, u"2"_qs, u"2"_qs, {u"R5/C3"_qs, u"R5/c3"_qs, u"R6/C3"_qs, u"R7/C4"_qs}},
        {u"1"_qs, dayText(1, 7), u"4"_qs, kYear, {u"R5/C3"_qs, u"R7/C4"_qs}},
        {u"1"_qs, dayText(1, 7) + u".0"_qs, u"4"_qs, kYear, {}},
    };
    for (const auto &n : named) {
        QStringList reports;
        for (const QString &m : listing(overviewRequest(n.code1, n.value1, n.code2, n.value2, u"2"_qs), kOverview))
            if (m.startsWith(kOverview))
                reports << at(m.mid(kOverview.size()), 21, 20).trimmed() + u"/"_qs
                                   + at(m.mid(kOverview.size()), 41, 20).trimmed();
        EXPECT_EQ(reports, n.reports) << qPrintable(n.code1 + u' ' + n.value1 + u' ' + n.code2 + u' ' + n.value2);
    }

    // Refused: an empty theme, a code outside 0 to 7, a year that is not four digits.
    for (const QString &request : {overviewRequest(u"4"_qs, kYear, u"0"_qs, QString(), QString()),
                                   overviewRequest(u"8"_qs, u"x"_qs, u"4"_qs, kYear, u"1"_qs),
                                   overviewRequest(u"40000"_qs, u"x"_qs, u"4"_qs, kYear, u"1"_qs),
                                   overviewRequest(u"4"_qs, u"20x5"_qs, u"0"_qs, QString(), u"1"_qs)})
        EXPECT_EQ(listing(request, kOverview), QStringList{u"@@EOF-OMR@@"_qs}) << qPrintable(request);
    EXPECT_FALSE(historyExists(u"20x5"_qs));
}

// A progress line saved on the transaction port: the save opens the year's
// history file in the connection's history slot.
QString progressSave(const QString &year, const QString &customer, const QString &report)
{
    return kProgress + f20(year) + f20(customer) + f20(report) + f20(u"U8"_qs) + f20(u"noted"_qs);
}

// A day, week or period named by its number lists every report whose number
// reads as it, also one stored a hair off the whole number (the engine reads a
// number with its first 15 digits), as a pattern alone would.
TEST_F(HistoryListings, TheOverviewsNumberFiltersKeepNumbersStoredAHairOffTheirValue)
{
    const struct {
        QString code, value;
        QStringList reports;
    } filters[] = {
        {u"1"_qs, dayText(1, 7), {u"R8"_qs, u"R9"_qs}},
        {u"1"_qs, dayText(1, 8), {}},
        {u"2"_qs, u"3"_qs, {u"R8"_qs, u"R9"_qs}},
        {u"2"_qs, u"4"_qs, {}},
        {u"3"_qs, u"1"_qs, {u"R8"_qs, u"R9"_qs}},
    };
    for (const auto &f : filters) {
        QStringList reports;
        for (const QString &m : listing(overviewRequest(f.code, f.value, u"4"_qs, kYear, u"4"_qs), kOverview))
            if (m.startsWith(kOverview))
                reports << at(m.mid(kOverview.size()), 21, 20).trimmed();
        reports.sort();
        EXPECT_EQ(reports, f.reports) << qPrintable(f.code + u' ' + f.value);
    }
}

TEST_F(HistoryListings, ASaveIntoAnotherYearSentWhileTheOverviewWaitsComesAfterItAndTheOverviewCountsInItsOwnYear)
{
    const QString saved = QStringLiteral("@@SendingOneMinuteProgressReportToCCServer-Accepted@@");
    const QString savedAck = QStringLiteral("@@SendingDataToCCServer-Accepted@@");
    // In the listed year the reports R1 of C2 and of C9 get one progress line each.
    for (const char *customer : {"C2", "C9"}) {
        auto saver = client();
        saver->send(progressSave(kYear, QString::fromLatin1(customer), u"R1"_qs));
        ASSERT_EQ(saver->readText(), saved);
        saver->send(savedAck);
        EXPECT_TRUE(saver->quietFor(300));
    }
    const QString otherYear = newNeighbourYear();
    auto c = client();
    c->send(overviewRequest(u"4"_qs, kYear, u"0"_qs, QString(), u"1"_qs));
    const QString first = c->readText();
    ASSERT_TRUE(first.startsWith(kOverview)) << qPrintable(first.left(60));
    EXPECT_EQ(at(first.mid(kOverview.size()), 41, 20), f20(u"C1"_qs));
    // While the row waits, the same connection asks to save into another
    // year's file: the save waits for the overview, which goes on in its own
    // year, each row after the acknowledgement of the one before (a resend of
    // that one passed over).
    c->send(progressSave(otherYear, u"C1"_qs, u"R1"_qs));
    QString previous = first;
    const auto next = [&] {
        c->send(kRecordAccepted);
        QString message = c->readText();
        while (message == previous)
            message = c->readText();
        previous = message;
        return message;
    };
    for (const char *customer : {"C2", "C9"}) {
        const QString row = next();
        ASSERT_TRUE(row.startsWith(kOverview)) << qPrintable(row.left(60));
        ASSERT_EQ(at(row.mid(kOverview.size()), 41, 20), f20(QString::fromLatin1(customer))) << qPrintable(row.left(60));
        EXPECT_EQ(at(row.mid(kOverview.size()), 1651, 20), f20(u"1"_qs)) << customer << " counted in the listing's own year";
    }
    EXPECT_EQ(next(), u"@@EOF-OMR@@"_qs);
    // Then the save, answered after the overview's end.
    EXPECT_EQ(c->readText(), saved);
    c->send(savedAck);
    c->close();
}

TEST_F(HistoryListings, RefusedInputsGetTheEndMarkerAloneAndTouchNoFile)
{
    const struct { QString request; QString end; } refused[] = {
        {omrRequest(u"C1"_qs, u"20x5"_qs, u"R1"_qs), u"@@EOF-OneMinuteReport@@0"_qs},
        {omrRequest(u"C1"_qs, u"203"_qs, u"R1"_qs), u"@@EOF-OneMinuteReport@@0"_qs},
        {progressRequest(u"C1"_qs, u"'; drop"_qs, u"R1"_qs), u"@@EOF-OneMinuteProgressReport@@0"_qs},
        {omrProgressRequest(u"2"_qs), u"@@EOF-OneMinuteProgressReport@@0"_qs},
        {omrProgressRequest(u"-1"_qs), u"@@EOF-OneMinuteProgressReport@@0"_qs},
        {cardRequest(u"@@GetMKTAuditRecordCard@@"_qs, u"99"_qs, u"C1"_qs), u"@@EOF-MKTAuditRecordCard@@"_qs},
        // Four digits, but a year the server neither keeps nor starts.
        {omrRequest(u"C1"_qs, u"0000"_qs, u"R1"_qs), u"@@EOF-OneMinuteReport@@0"_qs},
        {progressRequest(u"C1"_qs, farYear(), u"R1"_qs), u"@@EOF-OneMinuteProgressReport@@0"_qs},
        {overviewRequest(u"4"_qs, farYear(), u"0"_qs, QString(), u"1"_qs), u"@@EOF-OMR@@"_qs},
        {cardRequest(u"@@GetSPVCallsRecordCard@@"_qs, u"9999"_qs, u"C1"_qs), u"@@EOF-SPVCallsRecordCard@@"_qs},
        {salesRequest(farYear(), u"C1"_qs), u"@@EOF-SalesCallsRecordCard@@"_qs},
    };
    for (const auto &r : refused)
        EXPECT_EQ(listing(r.request, u"@@Sending"_qs), QStringList{r.end}) << qPrintable(r.request);
    for (const QString &year : {u"20x5"_qs, u"203"_qs, u"99"_qs, u"0000"_qs, u"9999"_qs, farYear()})
        EXPECT_FALSE(historyExists(year)) << qPrintable(year);
    // Codes that are no match list nothing; the quotes are only a value.
    EXPECT_EQ(listing(omrRequest(u"C1' OR '1'='1"_qs, kYear, u"R1"_qs), kOmr),
              QStringList{u"@@EOF-OneMinuteReport@@0"_qs});
}

TEST_F(HistoryListings, AYearWithoutHistoryGetsTheEndMarkerAndKeepsTheNewFile)
{
    const QString year = newNeighbourYear();
    EXPECT_FALSE(historyExists(year));
    EXPECT_EQ(listing(omrRequest(u"C1"_qs, year, u"R1"_qs), kOmr), QStringList{u"@@EOF-OneMinuteReport@@0"_qs});
    EXPECT_TRUE(historyExists(year));
    // The table made on the way serves the next request.
    EXPECT_EQ(listing(omrRequest(u"C1"_qs, year, u"R1"_qs), kOmr), QStringList{u"@@EOF-OneMinuteReport@@0"_qs});
}

TEST_F(HistoryListings, MarketAuditCardOfACustomerOutletWithItsNameAndSections)
{
    // Small letters find the customer and its rows; NoUrut order; outlet rows only.
    const QStringList messages = listing(cardRequest(u"@@GetMKTAuditRecordCard@@"_qs, kYear, u"c1"_qs), kMkt);
    ASSERT_EQ(messages.size(), 3) << qPrintable(messages.join(u'\n'));
    for (const QString &m : messages.mid(0, 2)) {
        EXPECT_EQ(m.size(), 29 + 50 + 800);
        EXPECT_EQ(m.mid(29, 50), u"Toko Satu"_qs.leftJustified(50));
    }
    const QString first = messages[0].mid(79);
    EXPECT_EQ(at(first, 1, 20), f20(u"C1"_qs));
    EXPECT_EQ(at(first, 21, 20), f20(dayText(1, 20)));
    EXPECT_EQ(at(first, 41, 20), f20(u"REF1"_qs));
    EXPECT_EQ(at(first, 121, 20), f20(u" 0"_qs));          // a key of 0: present
    EXPECT_EQ(at(first, 281, 20), f20(u"-1500.25"_qs));
    EXPECT_EQ(at(first, 361, 440), QString(440, QLatin1Char(' ')));
    const QString second = messages[1].mid(79);
    EXPECT_EQ(at(second, 41, 20), f20(u"REF2"_qs));
    EXPECT_EQ(at(second, 121, 240), QString(240, QLatin1Char(' ')));
    EXPECT_EQ(at(second, 361, 20), f20(u"I1"_qs));
    EXPECT_EQ(at(second, 421, 20), f20(u" 12.5"_qs));
    EXPECT_EQ(messages[2], u"@@EOF-MKTAuditRecordCard@@"_qs);

    const QStringList calls = listing(cardRequest(u"@@GetSPVCallsRecordCard@@"_qs, kYear, u"C1"_qs), kSpv);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].size(), 29 + 50 + 820);
    EXPECT_EQ(at(calls[0].mid(79), 121, 20), f20(u" 2"_qs));
    EXPECT_EQ(calls[1], u"@@EOF-SPVCallsRecordCard@@"_qs);
}

TEST_F(HistoryListings, SalesCallCardOfAnOutletWithFiltersAndTheirOrders)
{
    const QStringList all = listing(salesRequest(kYear, u"c1"_qs), kSales);
    EXPECT_EQ(itemsOf(all), (QStringList{u"I2/0"_qs, u"I1/1"_qs, u"I1/18"_qs}));  // NoUrut order
    ASSERT_EQ(all[0].size(), 31 + 50 + 1620);
    EXPECT_EQ(all[0].mid(31, 50), u"Toko Satu"_qs.leftJustified(50));
    EXPECT_EQ(all.last(), u"@@EOF-SalesCallsRecordCard@@"_qs);

    const struct { QStringList filters; QStringList items; } cases[] = {
        {{u"SPNumber"_qs, u"SP1"_qs}, {u"I1/1"_qs, u"I2/0"_qs}},                  // Code, NoUrut order
        {{u"spnumber"_qs, u"SP1"_qs}, {u"I2/0"_qs, u"I1/1"_qs}},                  // the column's case: NoUrut order
        {{u"SPNumber"_qs, u"sp1"_qs}, {u"I1/1"_qs, u"I2/0"_qs}},                  // a text compared without case
        {{u"SPNumber"_qs, u"SP*"_qs}, {u"I1/1"_qs, u"I1/18"_qs, u"I2/0"_qs}},     // a pattern
        {{u"Periode"_qs, u"3"_qs}, {u"I2/0"_qs, u"I1/18"_qs}},                    // a number column
        {{u"Periode"_qs, u"3"_qs, u"CallsType"_qs, u"18"_qs}, {u"I1/18"_qs}},
        {{u"SPNumber"_qs, u"SP1' OR '1'='1"_qs}, {}},                             // only a value
    };
    for (const auto &c : cases)
        EXPECT_EQ(itemsOf(listing(salesRequest(kYear, u"C1"_qs, c.filters), kSales)), c.items)
            << qPrintable(c.filters.join(u','));

    // Refused: a column the card does not have, a value that is no number for a number column.
    const QString newYear = newNeighbourYear();
    for (const QStringList &filters : {QStringList{u"Bogus"_qs, u"1"_qs}, QStringList{u"Periode"_qs, u"x"_qs},
                                       QStringList{u"Periode"_qs, u"3;"_qs}})
        EXPECT_EQ(listing(salesRequest(newYear, u"C1"_qs, filters), kSales),
                  QStringList{u"@@EOF-SalesCallsRecordCard@@"_qs});
    EXPECT_FALSE(historyExists(newYear));
    // An outlet that is no customer is told so before its filters are judged.
    for (const QStringList &filters : {QStringList(), QStringList{u"Bogus"_qs, u"1"_qs}})
        EXPECT_EQ(listing(salesRequest(newYear, u"NOBODY"_qs, filters), kSales),
                  QStringList{u"@@NoFindCustomers@@"_qs});
    EXPECT_FALSE(historyExists(newYear));
}

TEST_F(HistoryListings, AnOutletThatIsNoCustomerGetsNoFindCustomersAndNoFile)
{
    const QString newYear = newNeighbourYear();
    for (const char *command : {"@@GetMKTAuditRecordCard@@", "@@GetSPVCallsRecordCard@@"})
        EXPECT_EQ(listing(cardRequest(QString::fromLatin1(command), newYear, u"NOBODY"_qs), u"@@Sending"_qs),
                  QStringList{u"@@NoFindCustomers@@"_qs});
    EXPECT_FALSE(historyExists(newYear));
    // A customer without rows in a new year: the end marker alone.
    EXPECT_EQ(listing(cardRequest(u"@@GetSPVCallsRecordCard@@"_qs, newYear, u"C2"_qs), kSpv),
              QStringList{u"@@EOF-SPVCallsRecordCard@@"_qs});
}

TEST_F(HistoryListings, AWithheldRowComesAgainAndOthersAreServedMeanwhile)
{
    auto waiting = client();
    waiting->send(progressRequest(u"C1"_qs, kYear, u"R1"_qs));
    const QString row = waiting->readText();
    ASSERT_TRUE(row.startsWith(kProgress));
    // Another connection's whole listing runs while this one withholds.
    EXPECT_EQ(listing(omrRequest(u"C1"_qs, kYear, u"R1"_qs), kOmr).size(), 3);
    EXPECT_EQ(waiting->readText(), row); // the watchdog's resend, identical
    waiting->send(kRecordAccepted);
    const QString next = waiting->readText();
    ASSERT_TRUE(next.startsWith(kProgress));
    EXPECT_EQ(at(next.mid(kProgress.size()), 61, 2), u"P2"_qs);
    waiting->close();
}

TEST_F(HistoryListings, AClosedConnectionStopsItsListingAndTheServerGoesOn)
{
    auto leaving = client();
    leaving->send(progressRequest(u"C1"_qs, kYear, u"R1"_qs));
    ASSERT_TRUE(leaving->readText().startsWith(kProgress));
    leaving->close();
    EXPECT_EQ(listing(progressRequest(u"C1"_qs, kYear, u"R1"_qs), kProgress).size(), 14);
}

TEST_F(HistoryListings, ASecondRequestOfTheSameConnectionWaitsForTheFirstListing)
{
    auto c = client();
    c->send(omrRequest(u"C1"_qs, kYear, u"R1"_qs));
    ASSERT_TRUE(c->readText().startsWith(kOmr));
    c->send(omrRequest(u"C1"_qs, kYear, u"R2"_qs));
    EXPECT_TRUE(c->quietFor(800));  // held: nothing of the second listing yet
    c->send(kRecordAccepted);
    const QString second = c->readText();
    ASSERT_TRUE(second.startsWith(kOmr));
    EXPECT_EQ(at(second.mid(kOmr.size()), 101, 5), u"later"_qs);
    c->send(kRecordAccepted);
    EXPECT_EQ(c->readText(), u"@@EOF-OneMinuteReport@@2"_qs);
    const QString held = c->readText();
    ASSERT_TRUE(held.startsWith(kOmr));
    EXPECT_EQ(at(held.mid(kOmr.size()), 101, 10), u"other code"_qs);
    c->send(kRecordAccepted);
    EXPECT_EQ(c->readText(), u"@@EOF-OneMinuteReport@@1"_qs);
}

} // namespace

} // namespace history_listings_server_test
