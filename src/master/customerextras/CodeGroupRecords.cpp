/*
 * Gives both code tables their wire texts and turns their rows into and out of one fixed record
 * layout, so a single handler implementation serves both. The table value picks the set of texts,
 * while the record functions never need to know which table a row came from. Outgoing records
 * share one builder that differs only in trimming. Incoming save requests are read through the
 * same field list and checked before anything is stored.
 */
#include "master/customerextras/CodeGroupRecords.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "platform/text/Padding.h"

namespace cc::master::customerextras {

using customers::CodeGroup;
using customers::CodeGroupRow;

// Both sets are function-local statics, built on the first call and kept until the program ends,
// so callers may hold the returned reference. A table value other than Division gets the group
// texts.
const CodeGroupTexts &codeGroupTexts(CodeGroup table)
{
    static const CodeGroupTexts groups{clientsvc::kGetAllGroupCustomers,
                                       u"@@GroupCustomerInfo@@",
                                       u"@@EOF-AllGroupCustomers@@",
                                       clientsvc::kFindGroupCustomer,
                                       u"@@GroupCustomerFound@@",
                                       u"@@GroupCustomerIsNotFound@@",
                                       clientsvc::kAddGroupCustomer,
                                       u"@@ADDGroupCustomerIsDONE@@",
                                       clientsvc::kDELETEGroupCustomer,
                                       u"@@DeleteGroupCustomerIsDone@@"};
    static const CodeGroupTexts divisions{clientsvc::kGetAllDivisions,
                                          u"@@DivisionInfo@@",
                                          u"@@EOF-AllDivisions@@",
                                          clientsvc::kFindDivision,
                                          u"@@DivisionFound@@",
                                          u"@@DivisionIsNotFound@@",
                                          clientsvc::kAddDivision,
                                          u"@@ADDDivisionIsDONE@@",
                                          clientsvc::kDELETEDivision,
                                          u"@@DeleteDivisionIsDone@@"};
    return table == CodeGroup::Division ? divisions : groups;
}

namespace {

// The two public record functions below differ only in the flag they pass, so a change to the
// layout reaches the list and the find together.
QString codeGroupRecord(const CodeGroupRow &row, bool trimmed)
{
    const auto value = [trimmed](const QString &text) { return trimmed ? cc::text::trimBlanks(text) : text; };
    cc::text::FixedRecord r(kCodeGroupFields);
    r.set("Code", value(row.code))
        .set("Description", value(row.description))
        .set("Contact", value(row.contact))
        .set("Stamp", value(row.stamp));
    return r.text();
}

} // namespace

QString codeGroupListRecord(const CodeGroupRow &row)
{
    return codeGroupRecord(row, true);
}

QString codeGroupFoundRecord(const CodeGroupRow &row)
{
    return codeGroupRecord(row, false);
}

// The row is filled even when the code is refused, so a caller must look at refusal before using
// it. An empty refusal means the row may be stored.
CodeGroupSave readCodeGroupSave(QStringView request)
{
    const cc::text::FixedRecord r(kCodeGroupFields, request);
    CodeGroupSave save;
    save.row.code = r.trimmed("Code");
    save.row.description = r.trimmed("Description");
    save.row.contact = r.trimmed("Contact");
    // The code is already trimmed here, so a field of nothing but blanks counts as blank. The wire
    // field is 20 wide but the column holds 12: a 15-character code fits the request and is
    // refused here instead of reaching the table.
    if (save.row.code.isEmpty())
        save.refusal = QStringLiteral("The code is blank.");
    else if (save.row.code.size() > kCodeColumnWidth)
        save.refusal = QStringLiteral("The code is longer than 12 characters.");
    return save;
}

} // namespace cc::master::customerextras
