/*
 * Turns the fixed-width request texts of the tax commands into structs, and structs or plain
 * numbers into reply texts. The two large records go through taxParameterColumns, which matches
 * values by column name, so the save request may have its slots in another order than the table.
 * The short replies are joined field by field, each padded or cut to the same width.
 */
#include "tax/TaxRecords.h"

#include "platform/text/FixedRecord.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "platform/text/Regional.h"
#include "tax/TaxInvoiceParameterTable.h"

namespace cc::tax {

namespace {

using cc::text::FieldSpec;

// The save request: eighteen 50-character slots, then the four options in 20.
constexpr auto kSaveTaxRequest = cc::text::consecutiveFields({
    {"CompanyName", 50},   {"Address1", 50},      {"Address2", 50},      {"City", 50},
    {"Region", 50},        {"Country", 50},       {"Zip", 50},           {"TaxAssignNumber", 50},
    {"TaxAssingDate", 50}, {"AssignTaxCode", 50}, {"NumberStart", 50},   {"NumberEnd", 50},
    {"NumberUsed", 50},    {"CNNumberStart", 50}, {"CNNumberEnd", 50},   {"CNNumberUsed", 50},
    {"TaxProperty1", 50},  {"TaxProperty2", 50},  {"DiscountBeforeTaxMethod", 20},
    {"InvoiceIncludeBonus", 20}, {"IncrementalMethod", 20}, {"ProtectProgramMaster", 20},
});
// Eighteen slots of 50 make 900 and four of 20 make 80. A width changed by mistake stops the build
// here instead of shifting the fields behind it.
static_assert(cc::text::layoutLength(kSaveTaxRequest) == 980);

// The record of "@@SendingTaxProperties@@": the columns in table order, texts as
// wide as their columns, numbers in 20.
constexpr auto kTaxPropertiesRecord = cc::text::consecutiveFields({
    {"CompanyName", 50},   {"Address1", 50},       {"Address2", 50},     {"City", 20},
    {"Region", 20},        {"Country", 20},        {"Zip", 20},          {"AssignTaxCode", 20},
    {"NumberStart", 20},   {"NumberEnd", 20},      {"NumberUsed", 20},   {"TaxAssignNumber", 50},
    {"TaxAssingDate", 50}, {"TaxProperty1", 50},   {"TaxProperty2", 50}, {"DiscountBeforeTaxMethod", 20},
    {"InvoiceIncludeBonus", 20}, {"CNNumberStart", 20}, {"CNNumberEnd", 20}, {"CNNumberUsed", 20},
    {"IncrementalMethod", 20}, {"ProtectProgramMaster", 20},
});
// Seven texts of 50 make 350, and the other fifteen fields of 20 make 300.
static_assert(cc::text::layoutLength(kTaxPropertiesRecord) == 650);

// Positions count from 1, so each field starts 20 after the one before: 1, 21, 41. The assertion
// below holds them to that.
constexpr FieldSpec kSaveInvoiceRequest[] = {{"UserID", 1, 20}, {"FixDiscountPercent", 21, 20}, {"ComputerID", 41, 20}};
static_assert(cc::text::fieldsAreConsecutive(kSaveInvoiceRequest));

constexpr int kField = 20; // the width of every field of the short replies (cut to it)

QString field(QStringView text)
{
    return cc::text::padRight(text, kField);
}

} // namespace

TaxInvoiceParameters readSaveTaxRequest(QStringView body)
{
    TaxInvoiceParameters sent;
    taxParameterColumns().read(cc::text::FixedRecord(kSaveTaxRequest, body), sent);
    return sent;
}

InvoiceParameters readSaveInvoiceParameterRequest(QStringView body)
{
    const cc::text::FixedRecord request(kSaveInvoiceRequest, body);
    InvoiceParameters sent;
    sent.userId = request.trimmed("UserID");
    sent.fixDiscountPercent = request.number("FixDiscountPercent");
    sent.computerId = request.trimmed("ComputerID");
    return sent;
}

QString taxPropertiesReply(const TaxInvoiceParameters &row)
{
    cc::text::FixedRecord record(kTaxPropertiesRecord);
    taxParameterColumns().write(row, record);
    return kSendingTaxProperties.toString() + record.text();
}

QString invoiceParametersReply(const std::optional<InvoiceParameters> &row, const QDate &workingDate)
{
    QString reply = kSendingInvoiceParameterProperties.toString();
    if (!row) {
        // No ComputerID field: 60 characters.
        return reply + field(u"2") + field(u"") + field(cc::text::strTrimmed(cc::text::dayNumber(workingDate)));
    }
    // A row without a valid last update sends 20 blanks in this place, so the ComputerID behind it
    // keeps its position.
    const QString lastUpdate =
        row->lastUpdate.isValid() ? cc::text::strTrimmed(cc::text::dayNumber(row->lastUpdate)) : QString();
    // Four fields, 80 characters behind the mark, against 60 in the reply without a row.
    return reply + field(cc::text::strTrimmed(row->fixDiscountPercent)) + field(row->userId)
        + field(lastUpdate) + field(row->computerId);
}

QString taxNumberAvailabilityReply(double numberEnd, double numberUsed)
{
    return kSendingTaxNumberAvailability.toString() + field(cc::text::countText(numberEnd))
        + field(cc::text::countText(numberUsed));
}

int requestDigit(QStringView text, int position)
{
    // Positions count from 1, so "A7" at position 2 reads index 1 and gives 7, while positions 0
    // and 3 give 0.
    if (position < 1 || position > text.size())
        return 0;
    const QChar c = text.at(position - 1);
    // The range test comes first because digitValue gives -1 for a character that is no digit, and
    // would also take digits of other scripts.
    return c >= u'0' && c <= u'9' ? c.digitValue() : 0;
}

} // namespace cc::tax
