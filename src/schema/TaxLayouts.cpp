// The two one-row tables of the tax-invoice parameters in the current
// database. Neither has an index or a key: every operation works on the first
// row in stored order.
#include "schema/LayoutBuilders.h"
#include "schema/Layouts.h"

namespace cc::schema {

using namespace build;

const TableLayout &taxInvoiceParameterLayout()
{
    // 22 columns. Tables of older versions lack the later ones, which the
    // upgrades add: DiscountBeforeTaxMethod and InvoiceIncludeBonus, then the
    // three credit-note columns, then IncrementalMethod, then ProtectProgramMaster.
    static const TableLayout layout{
        "TaxInvoiceParameter",
        {text("CompanyName", 50), text("Address1", 50), text("Address2", 50), text("City", 20),
         text("Region", 20), text("Country", 20), text("Zip", 20), text("AssignTaxCode", 20),
         text("NumberStart", 20), text("NumberEnd", 20), dbl("NumberUsed"), text("TaxAssignNumber", 50),
         text("TaxAssingDate", 50), text("TaxProperty1", 50), text("TaxProperty2", 50),
         integer("DiscountBeforeTaxMethod"), integer("InvoiceIncludeBonus"), text("CNNumberStart", 20),
         text("CNNumberEnd", 20), dbl("CNNumberUsed"), integer("IncrementalMethod"),
         integer("ProtectProgramMaster")},
        {},
    };
    return layout;
}

const TableLayout &invoiceParameterPropertiesLayout()
{
    // Parameter1 to Parameter3 are made with the table and used by nothing.
    static const TableLayout layout{
        "InvoiceParameterProperties",
        {dbl("FixDiscountPercent"), date("LastUpdate"), text("UserID", 20), text("ComputerID", 20),
         integer("Parameter1"), dbl("Parameter2"), integer("Parameter3")},
        {},
    };
    return layout;
}

} // namespace cc::schema
