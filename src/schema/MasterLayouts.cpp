// Master-data tables of the current database: sub-route visit sequence, code
// tables, customer groups and divisions, bank guarantees, man-power levels and
// the man-power list.
#include "schema/LayoutBuilders.h"
#include "schema/Layouts.h"

namespace cc::schema {

using namespace build;

// The layout is a function-local static, built on the first call and kept until the program ends.
// Callers may therefore hold the reference or its address, and the other layout functions here
// work the same way.
const TableLayout &subRouteSequenceLayout()
{
    static const TableLayout layout{
        "SubRouteSequence",
        {integer("NoUrut"), text("OutletCode", 12), integer("RegistrationType"), text("LastUpdate", 20)},
        {index("Ndex", "NoUrut")},
        NameForm::NodeCode,
    };
    return layout;
}

namespace {

// One shape for all four code tables: a column or index changed here changes in each of them. Name
// form and database are left out, so the defaults of TableLayout apply.
TableLayout codeTable(const char *baseName)
{
    return {baseName,
            {text("Code", 12), text("Description", 50), text("Stamp", 50)},
            {index("Ndex", "Code")}};
}

// A code table with Contact put in before Stamp. The fourth column is Stamp here but the third in
// a code table, so code that reads by position cannot treat the two alike.
TableLayout groupOrDivision(const char *baseName)
{
    return {baseName,
            {text("Code", 12), text("Description", 50), text("Contact", 20), text("Stamp", 50)},
            {index("Ndex", "Code")}};
}

// The name form is a parameter because the executive level uses Plain while levels 2 and 3 use
// NodeCode; columns and index are the same for all three. Stamp is 54 characters, as in the
// man-power list, not 50.
TableLayout manPowerLevel(const char *baseName, NameForm form)
{
    return {baseName,
            {text("Code", 12), text("Name", 50), text("Stamp", 54)},
            {index("Ndex", "Code")},
            form};
}

} // namespace

const TableLayout &codeTableLayout(CodeTable table)
{
    // The first call builds all four layouts, whichever one is asked for; later calls only choose
    // among them.
    static const TableLayout priceType = codeTable("ServerMasterPriceType");
    static const TableLayout outletType = codeTable("ServerMasterOutletType");
    static const TableLayout internalPriceType = codeTable("ServerMasterInternalPriceType");
    static const TableLayout internalOutletType = codeTable("ServerMasterInternalOutletType");
    switch (table) {
    case CodeTable::PriceType: return priceType;
    case CodeTable::OutletType: return outletType;
    case CodeTable::InternalPriceType: return internalPriceType;
    case CodeTable::InternalOutletType: return internalOutletType;
    }
    // Reached only with a value that no case names, such as a number cast to CodeTable; the price
    // type layout is then the answer.
    return priceType;
}

const std::vector<const TableLayout *> &codeTableLayouts()
{
    // The list points at the statics inside codeTableLayout, so it owns nothing and its pointers
    // equal the addresses of what that function returns. A new code table needs a case in the
    // switch and an entry here, or loops over this list pass it by.
    static const std::vector<const TableLayout *> all{
        &codeTableLayout(CodeTable::PriceType), &codeTableLayout(CodeTable::OutletType),
        &codeTableLayout(CodeTable::InternalPriceType), &codeTableLayout(CodeTable::InternalOutletType)};
    return all;
}

const TableLayout &customerGroupLayout()
{
    static const TableLayout layout = groupOrDivision("ServerMasterCustomerGroup");
    return layout;
}

const TableLayout &divisionLayout()
{
    static const TableLayout layout = groupOrDivision("ServerMasterDivision");
    return layout;
}

const TableLayout &customerBGLayout()
{
    // Stamp is 20 characters here, not 50 as in the code tables.
    static const TableLayout layout{
        "ServerMasterCustomerBG",
        {text("Code", 12), text("GroupCode", 12), text("BGNumber", 20), text("BGName", 50),
         dbl("Amounted"), date("ReceivedDate"), date("ValidThru"), text("Stamp", 20)},
        {index("Ndex", "Code"), index("Ndex1", "GroupCode"), index("Ndex2", "BGNumber")},
    };
    return layout;
}

const TableLayout &manPowerLevel1ExecutiveLayout()
{
    static const TableLayout layout = manPowerLevel("ServerMasterManPowerLevel1Executive", NameForm::Plain);
    return layout;
}

const TableLayout &manPowerLevel2Layout()
{
    static const TableLayout layout = manPowerLevel("ServerMasterManPowerLevel2", NameForm::NodeCode);
    return layout;
}

const TableLayout &manPowerLevel3Layout()
{
    static const TableLayout layout = manPowerLevel("ServerMasterManPowerLevel3", NameForm::NodeCode);
    return layout;
}

const TableLayout &manPowerLayout()
{
    // Code is declared with primary here, whereas the other tables in this file use a plain index
    // on their key column.
    static const TableLayout layout{
        "ServerMasterManPower",
        {text("Code", 12), text("Name", 25), text("Address1", 50), text("Address2", 50),
         text("City", 20), text("Region", 20), text("Country", 20), text("Zip", 12),
         text("HomePhone", 20), text("MobilePhone", 20), text("Fax", 20), text("EmailAddress", 50),
         text("WebAddress", 50), text("ManPowerTitle", 25), text("BankName", 50), text("Account1", 25),
         text("Account2", 25), text("COACode", 15), text("COAName", 50), text("ReferencePerson", 20),
         text("HomePhoneRP", 20), text("MobilePhoneRP", 20), text("Stamp", 54),
         text("ManPowerPassword", 12), text("CanvassVan", 12), dbl("PersenAuthorized")},
        {primary("Ndex", "Code"), index("Ndex1", "CanvassVan")},
    };
    return layout;
}

const TableLayout &subRouteSalesmanInUseLayout()
{
    // The table name ends in InUsed although the function ends in InUse. Each of the four columns
    // has its own single-column index.
    static const TableLayout layout{
        "SubRouteSalesmanInUsed",
        {text("WorkStationName", 20), text("SubrouteCodeInUsed", 12), text("SalesmanCodeInUsed", 12),
         text("AccessedFromModule", 12)},
        {index("Ndex", "WorkStationName"), index("Ndex1", "SubrouteCodeInUsed"),
         index("Ndex2", "SalesmanCodeInUsed"), index("Ndex3", "AccessedFromModule")},
    };
    return layout;
}

} // namespace cc::schema
