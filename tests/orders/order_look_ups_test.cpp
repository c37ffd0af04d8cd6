// The names the pending-order finds and listings look up: a customer or salesman
// that is not there is nothing; a look-up that fails for another reason (here a
// table without its key column) leaves the name blank instead of failing the
// request.
#include "support/DbTestSupport.h"
#include "support/StatementPlanCheck.h"

#include "db/DatabaseFiles.h"
#include "orders/OrderLookUps.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"
#include "schema/TableNames.h"

namespace order_look_ups_test {

using namespace cc::orders;

namespace {

class OrderLookUps : public cc::test::PlanCheckedDbTest {
protected:
    QString customers() const { return cc::schema::tableName(cc::schema::customerLayout(), cc::db::dataSuffix()); }
    QString salesmen() const { return cc::schema::tableName(cc::schema::manPowerLayout(), cc::db::dataSuffix()); }
};

} // namespace

TEST_F(OrderLookUps, AFoundNameAMissingOneAndAFailedLookUp)
{
    auto db = create();
    // No tables yet: nothing.
    EXPECT_FALSE(customerName(*db, u"OUT1"_qs));
    EXPECT_FALSE(listingCustomer(*db, u"OUT1"_qs));
    EXPECT_FALSE(salesmanName(*db, u"S01"_qs));

    cc::schema::createTable(*db, cc::schema::customerLayout(), customers());
    cc::schema::createTable(*db, cc::schema::manPowerLayout(), salesmen());
    db->execute(QLatin1String("Insert Into [") + customers() + QLatin1String("] (Code, Name) Values ('OUT1', 'Toko')"));
    db->execute(QLatin1String("Insert Into [") + salesmen() + QLatin1String("] (Code, Name) Values ('S01', 'Budi')"));
    EXPECT_EQ(customerName(*db, u"OUT1"_qs), u"Toko"_qs);
    EXPECT_EQ(listingCustomer(*db, u"OUT1"_qs)->name, u"Toko"_qs);
    EXPECT_EQ(salesmanName(*db, u"S01"_qs), u"Budi"_qs);
    EXPECT_FALSE(customerName(*db, u"OUT9"_qs));
    EXPECT_FALSE(salesmanName(*db, u"S09"_qs));

    // Tables that cannot be searched by code: blank names, no failure.
    for (const QString &table : {customers(), salesmen()}) {
        db->execute(QLatin1String("Drop Table [") + table + QLatin1String("]"));
        db->execute(QLatin1String("Create Table [") + table + QLatin1String("] (Name Text(25))"));
    }
    EXPECT_EQ(customerName(*db, u"OUT1"_qs), QString());
    const std::optional<ListingCustomer> blank = listingCustomer(*db, u"OUT1"_qs);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->name, QString());
    EXPECT_EQ(blank->outletType, QString());
    EXPECT_EQ(salesmanName(*db, u"S01"_qs), QString());
}

} // namespace order_look_ups_test
