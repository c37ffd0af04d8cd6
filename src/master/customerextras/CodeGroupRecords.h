// The wire texts of the customer groups and the divisions, twins that differ
// only in their texts, and their 140-character record:
//   1-20 Code, 21-70 Description, 71-90 Contact, 91-140 Stamp
// (the list sends each value trimmed, the find as stored). The save request
// carries the first three fields.
#pragma once

#include "master/customers/CodeGroupTable.h"
#include "platform/text/FixedRecord.h"

#include <QString>
#include <QStringView>

namespace cc::master::customerextras {

inline constexpr cc::text::FieldSpec kCodeGroupFields[] = {
    {"Code", 1, 20}, {"Description", 21, 50}, {"Contact", 71, 20}, {"Stamp", 91, 50}};
static_assert(cc::text::fieldsAreConsecutive(kCodeGroupFields));

struct CodeGroupTexts {
    QStringView listCommand;
    QStringView recordMarker;
    QStringView endMarker;
    QStringView findCommand;
    QStringView found;
    QStringView notFound;
    QStringView saveCommand;
    QStringView saved;
    QStringView deleteCommand;
    QStringView deleted;
};

inline constexpr QStringView kDivisionInUse =
    u"@@ERRORDeleteDivision@@Unable to remove. Code is used in Master Customer.";

const CodeGroupTexts &codeGroupTexts(customers::CodeGroup table);

// The list record (values trimmed) and the found record (values as stored).
QString codeGroupListRecord(const customers::CodeGroupRow &row);
QString codeGroupFoundRecord(const customers::CodeGroupRow &row);

// The row a save request describes (without its stamp); a code that is blank or
// longer than the 12 characters of its column gives a refusal text.
struct CodeGroupSave {
    customers::CodeGroupRow row;
    QString refusal;
};
CodeGroupSave readCodeGroupSave(QStringView request);

// The longest code the code columns of the customer tables hold.
inline constexpr int kCodeColumnWidth = 12;

} // namespace cc::master::customerextras
