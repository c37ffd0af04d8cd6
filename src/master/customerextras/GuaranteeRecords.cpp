/*
 * Translates bank guarantees between their wire text and the table's record. One field layout
 * serves the key, the save request and the list record, but dates come in as text and go out as
 * day numbers. A save request is checked while it is read, and a problem is handed back as a
 * refusal text beside the guarantee.
 */
#include "master/customerextras/GuaranteeRecords.h"

#include "master/customerextras/CodeGroupRecords.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "platform/text/Regional.h"

namespace cc::master::customerextras {

using customers::BankGuarantee;

GuaranteeKey readGuaranteeKey(QStringView request)
{
    const cc::text::FixedRecord r(kGuaranteeFields, request);
    return {r.trimmed("Code"), r.trimmed("GroupCode"), r.trimmed("BGNumber")};
}

GuaranteeSave readGuaranteeSave(QStringView request)
{
    const cc::text::FixedRecord r(kGuaranteeFields, request);
    GuaranteeSave save;
    // The stamp is left unset here; the caller fills it in before the guarantee is stored.
    BankGuarantee &g = save.guarantee;
    g.code = r.trimmed("Code");
    g.groupCode = r.trimmed("GroupCode");
    g.bgNumber = r.trimmed("BGNumber");
    g.bgName = r.trimmed("BGName");
    g.amounted = cc::text::val(r.field("Amounted"));
    // The full results are kept beside the plain dates because the check below needs their
    // validity.
    const QDateTime received = cc::text::readRegionalDate(r.trimmed("ReceivedDate"));
    const QDateTime validThru = cc::text::readRegionalDate(r.trimmed("ValidThru"));
    g.receivedDate = received.date();
    g.validThru = validThru.date();
    // The first check that fails gives the refusal. A wire field holds 20 characters, so a code
    // can arrive longer than its column. A blank guarantee number or name is not refused.
    if (g.code.isEmpty() || g.groupCode.isEmpty())
        save.refusal = QStringLiteral("The customer or the division code is blank.");
    else if (g.code.size() > kCodeColumnWidth || g.groupCode.size() > kCodeColumnWidth)
        save.refusal = QStringLiteral("The customer or the division code is longer than 12 characters.");
    else if (!received.isValid() || !validThru.isValid())
        save.refusal = QStringLiteral("A date of the guarantee is no date.");
    return save;
}

QString guaranteeListRecord(const BankGuarantee &g)
{
    const auto day = [](const QDate &date) {
        // A missing date leaves its field blank instead of sending a number.
        return date.isValid() ? cc::text::strTrimmed(cc::text::dayNumber(date)) : QString();
    };
    cc::text::FixedRecord r(kGuaranteeFields);
    r.set("Code", cc::text::trimBlanks(g.code))
        .set("GroupCode", cc::text::trimBlanks(g.groupCode))
        .set("BGNumber", cc::text::trimBlanks(g.bgNumber))
        .set("BGName", cc::text::trimBlanks(g.bgName))
        .set("Amounted", cc::text::strTrimmed(g.amounted))
        .set("ReceivedDate", day(g.receivedDate))
        .set("ValidThru", day(g.validThru))
        .set("Stamp", cc::text::trimBlanks(g.stamp));
    return r.text();
}

} // namespace cc::master::customerextras
