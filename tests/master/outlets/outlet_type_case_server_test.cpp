// A row's outlet type is the outlet type whose code it equals letter case
// aside: a customer or division row of type "t1" counts under T1 whether or
// not a counter row of T1 stands in its tables yet, and keeps counting there
// as it is retyped, moved and deleted. After every step the counters are a
// recount of the rows.
#include "OutletServer.h"

namespace outlet_type_case_server_test {

using namespace cc::master::outlets::test;

namespace {

const QString kSaved = QStringLiteral("@@ADDCUSTOMERSDONE@@");
const RowAt kCP1{u"SR1"_qs, u"S1"_qs, u"T1"_qs};
const RowAt kCP1Lower{u"SR1"_qs, u"S1"_qs, u"t1"_qs};
const RowAt kCP3{u"SR5"_qs, u"S8"_qs, u"t1"_qs};
const RowAt kCP3AsT2{u"SR5"_qs, u"S8"_qs, u"T2"_qs};

} // namespace

class OutletTypeCase : public OutletServer { };

TEST_F(OutletTypeCase, ARowOfATypeInAnotherCaseCountsUnderItsOutletType)
{
    ASSERT_NO_FATAL_FAILURE(servePlaces());
    expectSteps({
        {"CP1 of T1", saveCustomer(u"CP1"_qs, kCP1), kSaved, true},
        // With a counter row of T1: added to it.
        {"CP2 of t1", saveCustomer(u"CP2"_qs, kCP1Lower), kSaved, true},
        {"CP2 retyped T1", saveCustomer(u"CP2"_qs, kCP1, kCP1Lower), kSaved, true},
        {"CP1 retyped t1", saveCustomer(u"CP1"_qs, kCP1Lower, kCP1), kSaved, true},
        // Without one (SR5, S8 and their chain count nothing yet).
        {"CP3 of t1 under SR5 and S8", saveCustomer(u"CP3"_qs, kCP3), kSaved, true},
        {"CP3 saved under D01", saveCustomer(u"CP3"_qs, kCP3, kCP3, u"D01"_qs), kSaved, true},
        {"CP4's division row of t1", addDivisionRow(u"CP4"_qs, u"D02"_qs, kCP3), u"@@AddMultiCycle-Accepted@@"_qs},
        // The general row's new type goes over to its division rows of "t1".
        {"CP3 retyped T2", saveCustomer(u"CP3"_qs, kCP3AsT2, kCP3), kSaved, true},
        {"CP1 moved to SR5", saveCustomer(u"CP1"_qs, kCP3, kCP1Lower), kSaved, true},
    });
    expectRefused(outletTypeDelete(u"T1"_qs), 3);
    expectRefused(salesmanDelete(u"S8"_qs), 4);
    expectSteps({
        {"CP1 deleted", deleteCustomer(u"CP1"_qs), u"@@DELETERECORDis@@"_qs, true},
        {"CP2 deleted", deleteCustomer(u"CP2"_qs), u"@@DELETERECORDis@@"_qs, true},
        {"CP3's D01 row removed", removeMultiDivision(u"CP3"_qs, u"D01"_qs, u"SR5"_qs),
         u"@@RemoveMultiDivisionIsDone@@"_qs},
        {"CP3 deleted", deleteCustomer(u"CP3"_qs), u"@@DELETERECORDis@@"_qs, true},
    });
    expectRefused(outletTypeDelete(u"t1"_qs), 1); // CP4's division row
    expectStep({"CP4's division row removed", removeMultiDivision(u"CP4"_qs, u"D02"_qs, u"SR5"_qs),
                u"@@RemoveMultiDivisionIsDone@@"_qs});
    expectDelete(outletTypeDelete(u"T1"_qs), u"@@DELETERECORDOutletTypeIs@@ 0"_qs);
}

// Rows of T3 count nowhere while T3 is no outlet type; the type's add makes
// them count, as a save of each would.
TEST_F(OutletTypeCase, AnOutletTypeAddedAfterRowsNameItCountsThem)
{
    ASSERT_NO_FATAL_FAILURE(servePlaces());
    expectSteps({
        {"CP1 of T3", saveCustomer(u"CP1"_qs, {u"SR1"_qs, u"S1"_qs, u"T3"_qs}), kSaved, true},
        {"CP2 of t3 under D01", saveCustomer(u"CP2"_qs, {u"SR5"_qs, u"S8"_qs, u"t3"_qs}, {}, u"D01"_qs), kSaved, true},
        {"T3 added", addOutletType(u"T3"_qs), u"@@ADDOutletTypeDONE@@ 3"_qs},
    });
    expectRefused(outletTypeDelete(u"T3"_qs), 3);
    expectStep({"CP1 retyped T1",
                saveCustomer(u"CP1"_qs, {u"SR1"_qs, u"S1"_qs, u"T1"_qs}, RowAt{u"SR1"_qs, u"S1"_qs, u"T3"_qs}), kSaved,
                true});
    expectRefused(outletTypeDelete(u"T3"_qs), 2);
}

} // namespace outlet_type_case_server_test
