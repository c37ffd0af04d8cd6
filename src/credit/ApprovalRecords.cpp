/*
 * Converts approvals between fixed-width text and Approval values, using no database or
 * connection. Requests are cut into 20-character fields by 1-based position, records are padded
 * back into columns, and finished records are packed into messages. No separators are written, so
 * a changed width shifts whatever follows it.
 */
#include "credit/ApprovalRecords.h"

#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

namespace cc::credit {

namespace {

QString trimmedField(QStringView text, qsizetype position)
{
    return text::trimBlanks(text::fieldAt(text, position, 20));
}

// Text that is no integer gives 0, so a short or malformed period code yields period or week 0
// instead of a failure.
int twoDigits(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

std::optional<Approval> readApprovalRequest(QStringView request)
{
    // A day number within the range of dates; "inf", "nan" or "1e300" is no date.
    const std::optional<double> day = text::readDayNumber(trimmedField(request, 61));
    if (!day)
        return std::nullopt;
    // Period and week keep their 0 here; the save command fills them in afterwards.
    Approval approval;
    approval.userId = trimmedField(request, 1);
    approval.customerCode = trimmedField(request, 21);
    approval.newCreditLimit = text::val(trimmedField(request, 41));
    approval.lastUpdate = *day;
    return approval;
}

int periodOfCode(QStringView periodCode)
{
    // The index counts from 0: "20240312" gives "03", so period 3.
    return twoDigits(periodCode.mid(4, 2));
}

int weekOfCode(QStringView periodCode)
{
    // A one-character code such as "7" gives 0 instead of being read as a week.
    return periodCode.size() < 2 ? 0 : twoDigits(periodCode.right(2));
}

QString approvalRecord(const Approval &approval, const std::optional<GeneralRowCredit> &general)
{
    QString record;
    record += text::padRight(approval.userId.trimmed(), 20);
    record += text::padRight(approval.customerCode.trimmed(), 20);
    record += text::padRight(text::strTrimmed(approval.newCreditLimit), 20);
    record += text::padRight(text::strTrimmed(approval.lastUpdate), 20);
    if (general) {
        record += text::padRight(general->name.trimmed(), 50);
        record += text::padRight(text::strTrimmed(general->creditLimit), 20);
        record += text::padRight(text::strTrimmed(general->creditRemains), 20);
    }
    // The full row is 4 x 20 + 50 + 2 x 20 = 170. Without a general row the text ends at 80 and
    // this adds the other 90 blanks, so records can be joined end to end.
    return text::padRight(record, kApprovalRecordWidth);
}

QStringList approvalMessages(const QStringList &records)
{
    const QString count = text::padRight(QString::number(records.size()), 20);
    QStringList messages;
    QString pending;
    int inBatch = 0;
    for (const QString &record : records) {
        pending += record;
        if (++inBatch == kApprovalBatchRows) {
            messages << kSendingApprovalCreditLimit.toString() + count + pending;
            pending.clear();
            inBatch = 0;
        }
    }
    // Added even when nothing is pending: 100 records give two batches and a bare end marker, and
    // no records give the marker alone.
    messages << kEOF_SendingApprovalCreditLimit.toString() + pending;
    return messages;
}

} // namespace cc::credit
