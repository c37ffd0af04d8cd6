// Customer master tables of the current database. Like columns do not all have
// the same width across the three tables; the widths below are the layout.
#include "schema/LayoutBuilders.h"
#include "schema/Layouts.h"

namespace cc::schema {

using namespace build;

// The primary index on Code allows one row per customer code. CurrentDatabaseUpgrades.cpp picks
// GroupCode, Division, UserID, StatusCust, LastUpdate, Ndex7 and Ndex8 out of this layout by name,
// so renaming one here means changing it there too. The name form and database are not given, so
// they keep the defaults of TableLayout.
const TableLayout &customerLayout()
{
    // 54 columns, 9 indexes. Tables of older versions end after RecordStatus
    // (46 columns); SecondCC1..3 and GroupCode..LastUpdate are added to them by
    // upgrades.
    static const TableLayout layout{
        "ServerMasterCustomer",
        {text("Code", 12), text("Name", 25), text("Address1", 50), text("Address2", 50), text("City", 20),
         text("Region", 20), text("Country", 20), text("Zip", 12), text("Phone1", 20), text("Phone2", 20),
         text("Fax", 20), text("EmailAddress", 50), text("WebAddress", 50), text("ContactPerson", 20),
         text("Position", 25), text("HomePhone", 20), text("MobilePhone", 20), integer("CreditTerm"),
         dbl("CreditLimit"), text("BankName", 50), text("Account1", 25), text("Account2", 25),
         text("COACode", 15), text("COAName", 50), integer("DailyCC"), integer("DailyIntervalCC"),
         integer("WeeklyCC"), integer("WeeklyIntervalCC"), integer("MonthlyCC"),
         integer("MonthlyIntervalCC"), date("LastDateCallCycle"), integer("DailyCollectCycle"),
         integer("DailyIntervalCollectCycle"), integer("WeeklyCollectCycle"),
         integer("WeeklyIntervalCollectCycle"), integer("MonthlyCollectCycle"),
         integer("MonthlyIntervalCollectCycle"), date("LastDateCollection"), text("UnderSubRouteCode", 20),
         text("HandleBySalesman", 20), text("HandleByCollector", 20), text("HandleByDeliveryMan", 20),
         text("OutletType", 12), dbl("CreditRemains"), integer("ActivateAssignCapability"),
         integer("RecordStatus"), text("SecondCC1", 200), text("SecondCC2", 200), text("SecondCC3", 220),
         text("GroupCode", 12), text("Division", 12), text("UserID", 20), integer("StatusCust"),
         date("LastUpdate")},
        {primary("Ndex", "Code"), index("Ndex1", "HandleBySalesman"), index("Ndex2", "HandleByCollector"),
         index("Ndex3", "HandleByDeliveryMan"), index("Ndex4", "UnderSubRouteCode"),
         index("Ndex5", "ActivateAssignCapability"), index("Ndex6", "OutletType"),
         index("Ndex7", "GroupCode"), index("Ndex8", "Division")},
    };
    // The layout is built on the first call and lives until the program ends, so callers may hold
    // on to the reference.
    return layout;
}

// HandleBySalesman is Text(12) here but Text(20) in customerLayout, so a 15-character salesman
// code fits there and not here. The version gate in the upgrades looks for OutletType in this
// table, and the hold-column upgrade takes UserID, StatusCust and LastUpdate from this layout by
// name.
const TableLayout &customerMultiCreditLayout()
{
    // One row per customer and division; no index enforces the (Code, GroupCode)
    // pair. GroupCode holds the division code here.
    static const TableLayout layout{
        "ServerMasterCustomerMultiCreditLimitETC",
        {text("Code", 12), text("OutletType", 12), text("GroupCode", 20), text("Description", 50),
         text("HandleBySalesman", 12), text("UnderSubRouteCode", 20), text("SecondCC1", 200),
         text("SecondCC2", 200), text("SecondCC3", 220), integer("CreditTerm"), dbl("CreditLimit"),
         dbl("CreditRemains"), dbl("BGRatio"), integer("HasDownLine"), integer("Installment"),
         integer("IntallmentInterval"), text("UserID", 20), integer("StatusCust"), date("LastUpdate")},
        {index("Ndex", "Code"), index("Ndex1", "GroupCode"), index("Ndex2", "HandleBySalesman"),
         index("Ndex3", "UnderSubRouteCode"), index("Ndex4", "OutletType")},
    };
    return layout;
}

namespace {

// The tax-invoice identity of a customer, ordinary or internal: one layout.
TableLayout taxProperties(const char *baseName)
{
    // A column changed here changes both tax tables at once. Widths differ from the customer
    // master: Name is Text(50) against 25 and Zip is Text(20) against 12, so values copied back
    // from here may be too long for it.
    return TableLayout{
        baseName,
        {text("Code", 12), text("Name", 50), text("Address1", 50), text("Address2", 50), text("City", 20),
         text("Region", 20), text("Country", 20), text("Zip", 20), text("AssignTaxCode", 20),
         text("TaxAssignNumber", 50), text("TaxAssingDate", 50), text("TaxProperty1", 50),
         text("TaxProperty2", 50)},
        {primary("Ndex", "Code")},
    };
}

} // namespace

// The layout is returned by value from taxProperties and kept in a static, so later calls do not
// build it again.
const TableLayout &customerTaxPropertiesLayout()
{
    static const TableLayout layout = taxProperties("ServerMasterCustomerTaxProperties");
    return layout;
}

// Keeps its own column list instead of sharing customerLayout's: it has PriceType and AccountTax
// but no credit, call-cycle or salesman columns, and OutletType is Text(20) here against Text(12)
// there.
const TableLayout &internalCustomerLayout()
{
    static const TableLayout layout{
        "ServerMasterInternalCustomer",
        {text("Code", 12), text("Name", 25), text("Address1", 50), text("Address2", 50), text("City", 20),
         text("Region", 20), text("Country", 20), text("Zip", 12), text("Phone1", 20), text("Phone2", 20),
         text("Fax", 20), text("OutletType", 20), integer("PriceType"), text("AccountTax", 20)},
        {primary("Ndex", "Code")},
    };
    return layout;
}

const TableLayout &internalCustomerTaxPropertiesLayout()
{
    // Differs from the ordinary customers' tax table in the base name alone; each function holds
    // its own static copy.
    static const TableLayout layout = taxProperties("ServerMasterInternalCustomerTaxProperties");
    return layout;
}

// LastUpdate is Text(30) here, while the customer tables store a date under the same name. Code
// shared between them must convert it, and sorting on it follows text order. CustomerCode has the
// same width as Code in customerLayout.
const TableLayout &assignedItemLayout()
{
    // No key: the same item may stand twice for one customer.
    static const TableLayout layout{
        "AssignedItem",
        {text("Code", 12), text("LastUpdate", 30), text("CustomerCode", 12)},
        {index("Ndex", "Code"), index("Ndex1", "CustomerCode")},
    };
    return layout;
}

// Ndex is an ordinary index, so the table itself does not stop a second row for a customer; the
// code that saves rows has to keep them single.
const TableLayout &signaturePropertiesLayout()
{
    // One row per customer: the customer ID and user ID of each of its four signatures.
    static const TableLayout layout{
        "MasterSignatureProperties",
        {text("CustomerCode", 20), text("CustomerId1", 20), text("UserID1", 20), text("CustomerId2", 20),
         text("UserID2", 20), text("CustomerId3", 20), text("UserID3", 20), text("CustomerId4", 20),
         text("UserID4", 20)},
        {index("Ndex", "CustomerCode")},
    };
    return layout;
}

// The index on CustomerCode is not a primary one, so a customer may have several addresses.
// CustomerCode is Text(20) while Code in customerLayout is Text(12), so a 16-character code can be
// stored here yet match no customer there.
const TableLayout &deliveryAddressLayout()
{
    static const TableLayout layout{
        "DeliveryAddress",
        {text("CustomerCode", 20), text("CustomerName", 50), text("Address1", 50), text("Address2", 50),
         text("City", 20), text("Region", 20), text("Country", 20), text("Zip", 20), text("Phone1", 20),
         text("Phone2", 20), text("MobilePhone", 20), text("FaxNumber", 20)},
        {index("Ndex", "CustomerCode")},
    };
    return layout;
}

} // namespace cc::schema
