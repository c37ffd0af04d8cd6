// The one-minute report saves and the item information on the transaction port of
// the real server: rows stored in the history database the request's year names,
// replaced when the same customer and report come again, the acceptance resent
// until acknowledged; item figures read from the current database.
#include "../master/PriceListServer.h"

#include "db/PasswordFamilies.h"
#include "platform/text/Numbers.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace one_minute_report_server_test {

using cc::text::padRight;

namespace {

// The first two are the server's answers to a report and to a progress note. The third travels the
// other way: the client sends it to acknowledge either answer.
const QString kReportAccepted = QStringLiteral("@@SendingOneMinuteReportToCCServer-Accepted@@");
const QString kProgressAccepted = QStringLiteral("@@SendingOneMinuteProgressReportToCCServer-Accepted@@");
const QString kDataAccepted = QStringLiteral("@@SendingDataToCCServer-Accepted@@");

// Builds a report request of fixed widths after the tag: six fields of 20, a subject of 100, four
// texts of 200 and six of 100, together 1620 characters. There are no separators, so a field of
// the wrong width would shift those after it. The default theme 7x tests that only the leading
// digits are read.
QString report(const QString &year, const QString &customer, const QString &reportCode, const QString &subject,
               const QString &theme = QStringLiteral("7x"), const QString &user = QStringLiteral("user1"))
{
    QString r = padRight(user, 20) + padRight(year, 20) + padRight(customer, 20) + padRight(reportCode, 20)
                + padRight(u"Ibu Sari", 20) + padRight(theme, 20) + padRight(subject, 100);
    for (int i = 0; i < 4; ++i)
        r += padRight(QStringLiteral("analysis %1").arg(i), 200);
    for (int i = 0; i < 6; ++i)
        r += padRight(QStringLiteral("plan %1").arg(i), 100);
    return QStringLiteral("@@SendingOneMinuteReportToServer@@") + r;
}

// Here the year comes first and the user fourth, unlike the report, which begins with the user.
// The text of 100 closes the request.
QString progress(const QString &year, const QString &customer, const QString &reportCode, const QString &text)
{
    return QStringLiteral("@@SendingProgressOneMinuteReport@@") + padRight(year, 20) + padRight(customer, 20)
           + padRight(reportCode, 20) + padRight(u"user2", 20) + padRight(text, 100);
}

// The customer is not padded but preceded by its length in two digits: C1 is sent as 02C1.
QString itemQuery(const QString &item, const QString &customer)
{
    return QStringLiteral("@@FINDCustomerItemInfo@@") + padRight(item, 20)
           + QString::number(customer.size()).rightJustified(2, u'0') + customer;
}

// The answer when no figures are found: the tag and seven fields of 20. The blank before the 0
// stands where a negative number has its minus sign.
QString zeros()
{
    QString answer = QStringLiteral("@@IntelItemInfo@@");
    for (int i = 0; i < 7; ++i)
        answer += padRight(u" 0", 20);
    return answer;
}

// Adds the names of the yearly history files to the price list fixture, so that tests can see
// which files a request has made.
class OneMinuteServer : public cc::master::test::PriceListServer {
protected:
    bool historyExists(const QString &name) const
    {
        return QFileInfo::exists(QDir(folder()).filePath(QStringLiteral("SvrCC/") + name));
    }
    // For 2024 this gives SvTrnCC2024.ZCC, 15 characters with the year at positions 7 to 10; a
    // later test checks file names by just these figures.
    static QString fileOf(const QString &year) { return u"SvTrnCC"_qs + year + u".ZCC"_qs; }
    // A year next to the working year whose history file the start did not make
    // (the start makes the file of the calendar's year); once started.
    QString newNeighbourYear() const
    {
        // With both years at 2024 the answer is 2025.
        return QString::number(year == today.year() + 1 ? today.year() - 1 : today.year() + 1);
    }
};

} // namespace

// The customer and the report code together identify a row. R1 is sent twice and R2 once, which
// must leave two rows, and two progress notes for R1 must leave one.
TEST_F(OneMinuteServer, AReportIsStoredPerCustomerAndReportAndReplacedWhenSentAgain)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    const QString y = newNeighbourYear();
    // Makes sure that the file seen later was made by the first report and not by the start of the
    // server.
    ASSERT_FALSE(historyExists(fileOf(y)));
    cc::test::TestClient trn = transaction();
    EXPECT_EQ(exchange(trn, report(y, u"C1"_qs, u"R1"_qs, u"first"_qs)), kReportAccepted);
    // Not acknowledged: the acceptance goes again.
    EXPECT_EQ(trn.readText(), kReportAccepted);
    // The acknowledgement ends the resending. Without it a repeated acceptance could be read in
    // place of the answer to the next request.
    trn.send(kDataAccepted);
    EXPECT_EQ(exchange(trn, report(y, u"C1"_qs, u"R1"_qs, u"second"_qs, u" "_qs)), kReportAccepted);
    trn.send(kDataAccepted);
    EXPECT_EQ(exchange(trn, report(y, u"C1"_qs, u"R2"_qs, u"other"_qs)), kReportAccepted);
    trn.send(kDataAccepted);
    EXPECT_EQ(exchange(trn, progress(y, u"C1"_qs, u"R1"_qs, u"on track"_qs)), kProgressAccepted);
    trn.send(kDataAccepted);
    EXPECT_EQ(exchange(trn, progress(y, u"C1"_qs, u"R1"_qs, u"done"_qs)), kProgressAccepted);
    trn.send(kDataAccepted);
    // Nothing more may arrive once the last acceptance is acknowledged.
    ASSERT_TRUE(trn.quietFor(300));
    ASSERT_TRUE(stop());

    const auto history = openFile(fileOf(y), true);
    // The table name carries the year as the file name does. The sort puts R1 before R2, which the
    // checks below rely on.
    const auto rows = history->openRecordset(u"Select * from OneMinuteReport"_qs + y + u"ZCC Order by ReportCode"_qs,
                                             cc::engine::RecordsetType::Snapshot);
    ASSERT_EQ(rows->recordCount(), 2);
    EXPECT_EQ(rows->value(u"ReportCode"_qs).toString(), u"R1"_qs);
    // Free text keeps its padding to the full width, while codes such as ReportCode and UserID are
    // stored without it.
    EXPECT_EQ(rows->value(u"Subject"_qs).toString(), padRight(u"second", 100)) << "replaced, blanks kept";
    EXPECT_EQ(rows->value(u"Theme"_qs).toInt(), 0) << "a blank theme";
    EXPECT_EQ(rows->value(u"MeetWith"_qs).toString(), padRight(u"Ibu Sari", 20));
    EXPECT_EQ(rows->value(u"UserID"_qs).toString(), u"user1"_qs);
    // Date, week and period are not part of the request, so they come from the server's side. The
    // date is compared as a day number.
    EXPECT_EQ(rows->value(u"ReportDate"_qs).toDouble(), cc::text::dayNumber(today));
    EXPECT_EQ(rows->value(u"ReportWeek"_qs).toInt(), week);
    EXPECT_EQ(rows->value(u"ReportPeriod"_qs).toInt(), period);
    rows->moveNext();
    EXPECT_EQ(rows->value(u"Theme"_qs).toInt(), 7) << "the digits before other characters";
    rows->close();
    const auto notes = history->openRecordset(u"Select * from OneMinuteProgressReport"_qs + y + u"ZCC"_qs,
                                              cc::engine::RecordsetType::Snapshot);
    ASSERT_EQ(notes->recordCount(), 1);
    EXPECT_EQ(notes->value(u"ProgressReport"_qs).toString(), padRight(u"done", 100));
    notes->close();
    history->close();
}

// Each bad request must be answered with an error naming its own command and leave neither a row
// nor a file behind.
TEST_F(OneMinuteServer, ARequestThatCannotBeStoredFailsWholeAndNamesNoOtherFile)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    const QString y = newNeighbourYear();
    cc::test::TestClient trn = transaction();
    // The first three have a year that is not four digits. The rest use a valid year with a value
    // that cannot be stored; the long codes have 18 and 16 characters and still fit their 20 in
    // the request, so the layout stays intact and it is the storing that is refused.
    const struct {
        QString request;
        QString command;
    } cases[] = {
        {report(u"..\\1"_qs, u"C1"_qs, u"R1"_qs, u"x"_qs), u"SendingOneMinuteReportToServer"_qs},
        {report(u"29"_qs, u"C1"_qs, u"R1"_qs, u"x"_qs), u"SendingOneMinuteReportToServer"_qs},
        {progress(u"20 9"_qs, u"C1"_qs, u"R1"_qs, u"x"_qs), u"SendingProgressOneMinuteReport"_qs},
        {report(y, u"C1"_qs, u"R1"_qs, u"x"_qs, u"70000"_qs), u"SendingOneMinuteReportToServer"_qs},
        {report(y, u"CUSTOMER-CODE-LONG"_qs, u"R1"_qs, u"x"_qs), u"SendingOneMinuteReportToServer"_qs},
        {progress(y, u"C1"_qs, u"REPORT-CODE-LONG"_qs, u"x"_qs), u"SendingProgressOneMinuteReport"_qs},
    };
    for (const auto &c : cases) {
        // An error needs no acknowledgement; the next request follows at once.
        const QString reply = exchange(trn, c.request);
        EXPECT_TRUE(reply.startsWith(u"@@ERROR"_qs + c.command + u"@@"_qs)) << qPrintable(reply);
    }
    // A quote in a code is only a value.
    EXPECT_EQ(exchange(trn, report(y, u"O'Neil"_qs, u"R'1"_qs, u"x"_qs)), kReportAccepted);
    trn.send(kDataAccepted);
    ASSERT_TRUE(trn.quietFor(300));
    ASSERT_TRUE(stop());
    const QStringList files = QDir(QDir(folder()).filePath(u"SvrCC"_qs)).entryList({u"SvTrnCC*"_qs}, QDir::Files);
    // A year of 29 would give a name of 13 characters, and 20 9 would not convert to a number, so
    // either would be caught here.
    for (const QString &file : files)
        EXPECT_TRUE(file.size() == 15 && file.mid(7, 4).toInt() > 0) << qPrintable(file);
    // The year ..\1 must not lead out of SvrCC to a file in the folder above.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath(u"1.ZCC"_qs)));
    const auto history = openFile(fileOf(y), true);
    const auto rows = history->openRecordset(u"Select * from OneMinuteReport"_qs + y + u"ZCC"_qs,
                                             cc::engine::RecordsetType::Snapshot);
    // The reports with the theme 70000 and the long customer code named this same year, so a
    // partly stored one would show up as a further row.
    ASSERT_EQ(rows->recordCount(), 1) << "only the report with the quotes";
    EXPECT_EQ(rows->value(u"CustomerCode"_qs).toString(), u"O'Neil"_qs);
    rows->close();
    history->close();
}

// Shows the two grounds on which a year is accepted: its file exists already, or it lies beside
// the working year.
TEST_F(OneMinuteServer, OnlyAYearKeptOrNextToTheWorkingYearNamesAHistoryFile)
{
    // History kept from an earlier year, made while no server runs.
    ASSERT_NO_FATAL_FAILURE(startServer());
    ASSERT_TRUE(stop());
    const QString kept = QString::number(today.year() - 5);
    cc::settings::Settings::open(folder());
    // The file is made empty, with the password of local files, and closed at once so that the
    // server can open it. It has no tables, so the report's table has to be added when the first
    // report for that year arrives.
    cc::engine::Engine::instance()
        .defaultWorkspace()
        ->createDatabase(QDir(folder()).filePath(u"SvrCC/"_qs + fileOf(kept)),
                         cc::db::creationConnectText(cc::dataguard::buildPasswordPieces().LocalFilePassword))
        ->close();
    ASSERT_NO_FATAL_FAILURE(startServer());

    cc::test::TestClient trn = transaction();
    // Five years back is accepted only because the file is there; the year two back, which has
    // none, is refused below.
    EXPECT_EQ(exchange(trn, report(kept, u"C1"_qs, u"R1"_qs, u"kept year"_qs)), kReportAccepted);
    trn.send(kDataAccepted);
    // Years no file of which is kept and that are not next to the working year.
    const QString far[] = {u"0000"_qs, u"9999"_qs, QString::number(today.year() + 2),
                           QString::number(today.year() - 2)};
    // Both kinds of request are tried for each year, since either one could make a file.
    for (const QString &year : far) {
        const QString reply = exchange(trn, progress(year, u"C1"_qs, u"R1"_qs, u"x"_qs));
        EXPECT_TRUE(reply.startsWith(u"@@ERRORSendingProgressOneMinuteReport@@"_qs)) << qPrintable(year + reply);
        EXPECT_TRUE(exchange(trn, report(year, u"C1"_qs, u"R1"_qs, u"x"_qs))
                        .startsWith(u"@@ERRORSendingOneMinuteReportToServer@@"_qs))
            << qPrintable(year);
    }
    ASSERT_TRUE(trn.quietFor(300));
    ASSERT_TRUE(stop());
    // A refusal must come before the file is created, not after.
    for (const QString &year : far)
        EXPECT_FALSE(historyExists(fileOf(year))) << qPrintable(year);
    const auto history = openFile(fileOf(kept), true);
    const auto rows = history->openRecordset(u"Select Subject from OneMinuteReport"_qs + kept + u"ZCC"_qs,
                                             cc::engine::RecordsetType::Snapshot);
    ASSERT_EQ(rows->recordCount(), 1);
    // Trimmed because the subject is stored with its padding to 100.
    EXPECT_EQ(rows->value(0).toString().trimmed(), u"kept year"_qs);
    rows->close();
    history->close();
}

// The figures of an item lie in a table named after it, with one row per customer. The test writes
// that table while the server is stopped and then asks for it over the connection.
TEST_F(OneMinuteServer, ItemInformationAnswersTheStoredFiguresOrZeros)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    ASSERT_TRUE(stop());
    {
        const auto current = openCurrent();
        current->execute(u"Create Table RecordCardItemIT1ZCC (CustCode Text(12), TotalVolume Single, "
                         "TotalEffCall Integer, TotalReturn Single, EndingStockInOutlet Single, "
                         "EndingStockDate DateTime, TotalCalls Integer, TotalTimeOutCall Integer)"_qs);
        current->execute(u"Insert into RecordCardItemIT1ZCC values (?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                         {u"C1"_qs, 12.5, 3, -1.25, 0.5, cc::text::dayNumber(QDate(2004, 1, 15)), 9, 1});
        // The columns not named here stay null.
        current->execute(u"Insert into RecordCardItemIT1ZCC (CustCode, TotalVolume) values (?, ?)"_qs,
                         {u"C2"_qs, 4.0});
        current->close();
    }
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient trn = transaction();
    const QString c1 = exchange(trn, itemQuery(u"IT1"_qs, u"C1"_qs));
    QString expected = u"@@IntelItemInfo@@"_qs;
    // The fields follow the column order after CustCode. Numbers that are not negative start with
    // a blank, a fraction has no zero before its point, and the date goes out as its day number:
    // 15 January 2004 is 38001.
    for (const char *value : {" 12.5", " 3", "-1.25", " .5", " 38001", " 9", " 1"})
        expected += padRight(QString::fromLatin1(value), 20);
    EXPECT_EQ(c1, expected);
    const QString c2 = exchange(trn, itemQuery(u"IT1"_qs, u"C2"_qs));
    // The tag has 17 characters and the first field 20, so cutting at 37 leaves the last six zero
    // fields.
    EXPECT_EQ(c2, u"@@IntelItemInfo@@"_qs + padRight(u" 4"_qs, 20) + zeros().mid(37)) << "empty values answer 0";
    // None of these names an item with a table. Zeros are expected rather than an error, so the
    // client receives the same layout in either case.
    for (const QString &item : {u"NOITEM"_qs, u"IT1 x"_qs, u"..\\IT1"_qs})
        EXPECT_EQ(exchange(trn, itemQuery(item, u"C1"_qs)), zeros()) << qPrintable(item);
    // The quote is taken as part of the customer's code, which matches no row, so the answer is
    // again zeros.
    EXPECT_EQ(exchange(trn, itemQuery(u"IT1"_qs, u"C'1"_qs)), zeros());
}

} // namespace one_minute_report_server_test
