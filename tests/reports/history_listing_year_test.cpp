// The four outlet listings of the transaction port (sales-call card and its
// service level, market-audit and supervisor-call cards) through the real
// server, asked for the working year and for a year two away from it: the
// outlet is looked up before the year is judged, so an outlet that is no
// customer is told so in any year, and a customer's far year gets the end
// marker alone without a history file being made.
#include "HistoryServer.h"
#include "support/TextPrinters.h"

#include "platform/text/Numbers.h"
#include "schema/Creators.h"

#include <QDate>
#include <QVariant>
#include <QVariantMap>

#include <utility>

namespace history_listing_year_test {

using namespace cc::reports::test;

namespace {

const QString kSuffix = QStringLiteral("ZCC");
const QString kNoFind = QStringLiteral("@@NoFindCustomers@@");

QString workingYear()
{
    return QString::number(QDate::currentDate().year());
}

// One listing: its command, the blank optional fields its request ends with,
// and its row and end markers.
struct OutletListing {
    QString command;
    int blankFields;
    QString row;
    QString end;
};

const OutletListing kListings[] = {
    {u"@@GetSalesCallsRecordCard@@"_qs, 6, u"@@SendingSalesCallsRecordCard@@"_qs, u"@@EOF-SalesCallsRecordCard@@"_qs},
    {u"@@GetSalesCallsRecordCardServiceLevel@@"_qs, 2, u"@@SendingSalesCallsRecordCard@@"_qs,
     u"@@EOF-SalesCallsRecordCard@@"_qs},
    {u"@@GetMKTAuditRecordCard@@"_qs, 0, u"@@SendingMKTAuditRecordCard@@"_qs, u"@@EOF-MKTAuditRecordCard@@"_qs},
    {u"@@GetSPVCallsRecordCard@@"_qs, 0, u"@@SendingSPVCallsRecordCard@@"_qs, u"@@EOF-SPVCallsRecordCard@@"_qs},
};

QString requestOf(const OutletListing &listing, const QString &year, const QString &outlet)
{
    return listing.command + f20(year) + f20(outlet) + f20(QString()).repeated(listing.blankFields);
}

// A customer with its code and name only (no outlet type, sub-route or
// salesman), with one row of each card in the working year.
class ListingYears : public SeededHistoryServer {
protected:
    void seed() override
    {
        {
            const Db current = openCurrent();
            const QString customers = cc::schema::CreateCustomerTable(*current, kSuffix);
            insert(*current, customers, {{u"Code"_qs, u"C1"_qs}, {u"Name"_qs, u"Toko Satu"_qs}});
            cc::schema::CreatePendingOrderTable(*current, kSuffix);
            current->close();
        }
        const cc::schema::Year year{workingYear()};
        const double today = cc::text::dayNumber(QDate::currentDate());
        const Db history = openHistory(workingYear());
        const QVariantMap outlet{{u"NoUrut"_qs, 1}, {u"DescKey"_qs, u"outlet"_qs}, {u"DescCode"_qs, u"C1"_qs}};
        QVariantMap order = outlet;
        for (const auto &[column, value] : {std::pair{"Code", QVariant(u"I1"_qs)}, {"SPNumber", u"SP1"_qs},
                                            {"CallsType", 0}, {"CallsResult", 1}, {"TypeCall", 1},
                                            {"SalesVolume", 2}, {"SatuanPembagi", 1}, {"DateTRN", today}})
            order.insert(QString::fromLatin1(column), value);
        insert(*history, cc::schema::CreateRecordCard(*history, kSuffix, year), order);
        QVariantMap check = outlet;
        check.insert(u"OutletCode"_qs, u"C1"_qs);
        check.insert(u"ReferenceDate"_qs, today);
        insert(*history, cc::schema::CreateRecordCardMKTAudit(*history, kSuffix, year), check);
        insert(*history, cc::schema::CreateRecordCardSPVCall(*history, kSuffix, year), check);
        history->close();
        cc::engine::Engine::instance().closeAll();
    }
};

TEST_F(ListingYears, TheOutletIsLookedUpBeforeTheYearIsJudged)
{
    const QString far = farYear();
    ASSERT_FALSE(historyExists(far));
    // answer: the only message; empty for the listing's end marker alone.
    const struct { QString outlet, year, answer; bool listed; } cases[] = {
        {u"NOBODY"_qs, far, kNoFind, false},
        {u"NOBODY"_qs, workingYear(), kNoFind, false},
        {u"C1"_qs, far, QString(), false},
        {u"c1"_qs, workingYear(), QString(), true},  // its row and the end marker
    };
    for (const OutletListing &kind : kListings) {
        for (const auto &c : cases) {
            const QString request = requestOf(kind, c.year, c.outlet);
            const QStringList messages = listing(request, kind.row);
            if (!c.listed) {
                EXPECT_EQ(messages, QStringList{c.answer.isEmpty() ? kind.end : c.answer}) << qPrintable(request);
                continue;
            }
            ASSERT_EQ(messages.size(), 2) << qPrintable(request) << "\n" << qPrintable(messages.join(u'\n'));
            EXPECT_TRUE(messages[0].startsWith(kind.row + u"Toko Satu"_qs.leftJustified(50)))
                << qPrintable(messages[0].left(90));
            EXPECT_EQ(messages[1], kind.end);
        }
    }
    EXPECT_FALSE(historyExists(far));
}

} // namespace

} // namespace history_listing_year_test
