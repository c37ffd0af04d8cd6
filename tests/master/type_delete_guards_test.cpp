// The checks before a price type or outlet type is deleted, on a real file:
// only a missing table counts as "not in use".
#include "master/pricelist/CodeTypeTable.h"
#include "master/pricelist/TypeDeleteGuards.h"

#include "db/DatabaseFiles.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "support/DbTestSupport.h"

namespace type_delete_guards_test {

using namespace cc::master::pricelist;

namespace {

class TypeDeleteGuards : public cc::engine::test::DbTest {
protected:
    QString suffix() const { return cc::db::dataSuffix(); }

    // Saves the codes in the order given. That order matters to the caller, as a price type's
    // position follows from it.
    void addPriceTypes(cc::engine::Database &db, std::initializer_list<const char *> codes)
    {
        for (const char *code : codes)
            saveCodeRow(db, cc::schema::codeTableLayout(cc::schema::CodeTable::PriceType),
                        {QString::fromLatin1(code), QStringLiteral("type"), QStringLiteral("01 Jan 2024")});
    }
};

} // namespace

TEST_F(TypeDeleteGuards, PriceTypesAreFreeOnlyWhileNoCustomerHoldsTheirPositionOrALaterOne)
{
    auto db = create();
    // -1 means that nothing holds the type, the answer for a missing price-type table as well as
    // for a missing customer table.
    EXPECT_EQ(priceTypeInUse(*db, QStringLiteral("PA")), -1) << "no price-type table";
    addPriceTypes(*db, {"PC", "PA", "PB"});
    EXPECT_EQ(priceTypeInUse(*db, QStringLiteral("PA")), -1) << "no customer table";

    cc::schema::CreateCustomerTable(*db, suffix());
    const QString customers = QStringLiteral("ServerMasterCustomer") + suffix();
    // Both customers hold position 1, and the expected results below follow from that.
    for (const char *code : {"CU1", "CU2"})
        db->execute(QStringLiteral("Insert into %1 (Code, MonthlyIntervalCollectCycle) values (?, 1)").arg(customers),
                    {QString::fromLatin1(code)});
    const struct {
        const char *code;
        // The number of customers at the type's position or a later one, or -1 for none. Positions
        // count from 0 in the order saved: PC is 0, PA 1, PB 2. Customers at 1 therefore hold PC
        // and PA but not PB. An unknown code is answered like position 0, so it counts as in use.
        int inUse;
    } cases[] = {{"PC", 2}, {"PA", 2}, {"PB", -1}, {"unknown", 2}};
    for (const auto &c : cases)
        EXPECT_EQ(priceTypeInUse(*db, QString::fromLatin1(c.code)), c.inUse) << c.code;
}

TEST_F(TypeDeleteGuards, AnotherReadFailureIsNoLicenceToDelete)
{
    auto db = create();
    addPriceTypes(*db, {"PA"});
    // A customer table that lacks the position column cannot be read.
    db->execute(QStringLiteral("Create table ServerMasterCustomer%1 (Code Text(12))").arg(suffix()));
    // Returning -1 here would let the type be deleted although nobody could check its customers,
    // so the error has to reach the caller.
    EXPECT_THROW(priceTypeInUse(*db, QStringLiteral("PA")), cc::engine::DbError);

    // The same rule for outlet types: this table has neither the key nor the total column, and a
    // result of 0 would pass for "no open outlets".
    db->execute(QStringLiteral("Create table OutletPositionLevelExecutive%1 (Code Text(12))").arg(suffix()));
    EXPECT_THROW(outletTypeOpenOutlets(*db, QStringLiteral("OT1")), cc::engine::DbError);
}

TEST_F(TypeDeleteGuards, OutletTypesCountTheCompanyWideOpenOutlets)
{
    auto db = create();
    EXPECT_EQ(outletTypeOpenOutlets(*db, QStringLiteral("OT1")), 0) << "no outlet-position table";
    cc::schema::CreateOutletPositionTable(*db, cc::schema::OutletLevel::LevelExecutive, suffix());
    const QString table = QStringLiteral("OutletPositionLevelExecutive") + suffix();
    // The total is a fraction, and keepsOutletType() decides when it is enough to keep the type:
    // 0.5 is not, 1.5 is, and the slightly negative -0.4 is not.
    const struct {
        const char *code;
        double open;
        bool keeps;
    } cases[] = {{"OT1", 3, true}, {"OT2", 0.5, false}, {"OT3", 1.5, true}, {"OT4", -0.4, false}};
    for (const auto &c : cases)
        db->execute(QStringLiteral("Insert into %1 (KeyCode, TotalOpenOutlets) values (?, ?)").arg(table),
                    {QString::fromLatin1(c.code), c.open});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // Compared in single precision, so a difference beyond float accuracy does not fail the
        // test.
        EXPECT_FLOAT_EQ(float(outletTypeOpenOutlets(*db, QString::fromLatin1(c.code))), float(c.open));
        EXPECT_EQ(keepsOutletType(outletTypeOpenOutlets(*db, QString::fromLatin1(c.code))), c.keeps);
    }
    EXPECT_EQ(outletTypeOpenOutlets(*db, QStringLiteral("OT9")), 0) << "no row";
}

} // namespace type_delete_guards_test
