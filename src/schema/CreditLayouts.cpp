// Tables of credit control: the credit-limit approvals of a year, the guard row
// of the remaining-credit check at calendar arrival, and the three tables this
// server makes in the sales-invoice module's files when they are missing.
#include "schema/LayoutBuilders.h"
#include "schema/Layouts.h"

namespace cc::schema {

using namespace build;

const TableLayout &approvalLayout()
{
    // At most one row per customer and day; no key enforces it, the save
    // overwrites the row it finds.
    static const TableLayout layout{
        "MasterApproval",
        {text("UserID", 20), text("CustomerCode", 20), dbl("NewCreditLimit"), date("LastUpdate"),
         integer("Period"), integer("Week")},
        {index("Ndex", "CustomerCode"), index("Ndex1", "LastUpdate"), index("Ndex2", "Period")},
        NameForm::Year,
        Database::History,
    };
    return layout;
}

const TableLayout &verifiedRemainingCreditLayout()
{
    // One row, no index, no data suffix: Status 1 once the check has run.
    static const TableLayout layout{
        "VerifiedCustomerRemainingCreditLimit",
        {integer("Status"), date("VerifiedDate"), date("VerifiedTime")},
        {},
        NameForm::Plain,
        Database::Current,
        false,
    };
    return layout;
}

const TableLayout &pendingARSummaryOutletLayout()
{
    static const TableLayout layout{
        "PendingARSummaryOutlet",
        {text("OutletCode", 12), text("SubRouteCode", 20), text("SalesmanCode", 20), text("GroupProductCode", 20),
         integer("NumberOfInvoice"), dbl("SalesAmount"), dbl("PaymentAmount"), dbl("CreditNoteAmount"),
         dbl("DebetNoteAmount"), dbl("TaxAmount"), text("OutletType", 12)},
        {index("Ndex", "OutletCode"), index("Ndex1", "SubRouteCode"), index("Ndex2", "SalesmanCode"),
         index("Ndex3", "OutletType")},
        NameForm::Plain,
        Database::SalesInvoice,
    };
    return layout;
}

const TableLayout &pendingDetailARCardLayout()
{
    // GroupProduct is Text(12) here while the summary's GroupProductCode is
    // Text(20); ServerConfirmNumber is a Single. There is no Ndex6 or Ndex7.
    static const TableLayout layout{
        "PendingDetailARCard",
        {single("ServerConfirmNumber"), date("DateTRN"), text("NumberTRN", 20), text("CustomerCode", 20),
         integer("TypeOfTRN"), text("ReferenceNumber", 20), text("DocumentName", 20), text("DocumentNote", 20),
         date("PaymentDate"), dbl("SalesAmount"), dbl("PaymentAmount"), dbl("CreditNoteAmount"),
         dbl("DebetNoteAmount"), dbl("TaxAmount"), integer("CreditTerm"), text("GroupProduct", 12),
         dbl("GiroAccepted"), text("GiroNumber", 20), date("GiroDueDate"), text("TaxInvoiceCode", 20),
         text("TaxInvoiceNumber", 20), text("SalesmanCode", 20), text("PersonInCharge", 50)},
        {index("Ndex", "ServerConfirmNumber"), index("Ndex1", "DateTRN"), index("Ndex2", "NumberTRN"),
         index("Ndex3", "CustomerCode"), index("Ndex4", "ReferenceNumber"), index("Ndex5", "DocumentName"),
         index("Ndex8", "GroupProduct"), index("Ndex9", "GiroNumber"), index("Ndex10", "GiroDueDate")},
        NameForm::Plain,
        Database::SalesInvoice,
    };
    return layout;
}

const TableLayout &archiveARCardLayout()
{
    // Stored as "DetailARCard" + suffix + "Year" + yyyy: the year stands after
    // the suffix, so the name is built by its user, not by the name forms.
    static const TableLayout layout{
        "DetailARCard",
        {single("ServerConfirmNumber"), date("ToDayDate"), text("CustomerCode", 20), date("DateInv"),
         text("NumberInv", 20), integer("CreditTerm"), dbl("SalesAmount"), dbl("TaxAmount"), dbl("PaymentAmount"),
         dbl("CreditNoteAmount"), dbl("DebetNoteAmount"), text("ReferenceNumber", 20), text("DocumentName", 20),
         text("DocumentNote", 20), date("PaymentDate")},
        {index("Ndex", "ServerConfirmNumber"), index("Ndex1", "ToDayDate"), index("Ndex2", "CustomerCode")},
        NameForm::Plain,
        Database::SalesInvoiceYear,
    };
    return layout;
}

const std::vector<const TableLayout *> &salesInvoiceLayouts()
{
    static const std::vector<const TableLayout *> all{&pendingARSummaryOutletLayout(), &pendingDetailARCardLayout(),
                                                      &archiveARCardLayout()};
    return all;
}

} // namespace cc::schema
