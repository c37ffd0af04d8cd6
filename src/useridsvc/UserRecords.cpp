#include "useridsvc/UserRecords.h"

#include "platform/text/FixedRecord.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "platform/text/Stamps.h"

namespace cc::useridsvc {


namespace {

using cc::text::FieldSpec;
using cc::text::FixedRecord;

constexpr FieldSpec kAddRequest[] = {
    {"UserID", 1, 20},          {"Description", 21, 50},   {"UserPassword", 71, 20},
    {"UserHint", 111, 50},      {"UserHintAnswer", 161, 20}, {"UserMasterKey", 181, 20},
    {"PersenAuthorized", 201, 20},
};
static_assert(cc::text::fieldsDoNotOverlap(kAddRequest));

constexpr auto kFoundReply = cc::text::consecutiveFields({{"Marker", 15},
                                                          {"Description", 50},
                                                          {"UserPassword", 20},
                                                          {"UserHint", 50},
                                                          {"UserHintAnswer", 20},
                                                          {"UserMasterKey", 20},
                                                          {"PersenAuthorized", 20}});
static_assert(cc::text::layoutLength(kFoundReply) == 195);

constexpr auto kListRecord = cc::text::consecutiveFields({{"Marker", 21},
                                                          {"UserID", 20},
                                                          {"Description", 50},
                                                          {"UserPassword", 20},
                                                          {"UserHint", 50},
                                                          {"UserHintAnswer", 20},
                                                          {"UserMasterKey", 20},
                                                          {"LastUpdate", 20},
                                                          {"PersenAuthorized", 20}});
static_assert(cc::text::layoutLength(kListRecord) == 241);

// The fields both replies share; the list writes them trimmed.
void setCommonFields(FixedRecord &record, const UserAccount &account, bool trimmed)
{
    const auto value = [trimmed](const QString &text) { return trimmed ? cc::text::trimBlanks(text) : text; };
    record.set("Description", value(account.description))
        .set("UserPassword", value(account.password))
        .set("UserHint", value(account.hint))
        .set("UserHintAnswer", value(account.hintAnswer))
        .set("UserMasterKey", value(account.masterKey))
        .set("PersenAuthorized", percentageText(account.persenAuthorized));
}

} // namespace

UserAccount readAddUserRequest(QStringView request)
{
    const FixedRecord record(kAddRequest, request);
    UserAccount account;
    account.userId = record.trimmed("UserID");
    account.description = record.trimmed("Description");
    account.password = record.trimmed("UserPassword");
    account.hint = record.trimmed("UserHint");
    account.hintAnswer = record.trimmed("UserHintAnswer");
    account.masterKey = record.trimmed("UserMasterKey");
    account.persenAuthorized = cc::text::val(record.trimmed("PersenAuthorized"));
    return account;
}

QString requestedUserId(QStringView request)
{
    return cc::text::trimBlanks(cc::text::fieldAt(request, 1, 20));
}

QString percentageText(double value)
{
    return cc::text::strTrimmed(value);
}

QString foundUserReply(const UserAccount &account)
{
    FixedRecord record(kFoundReply);
    record.set("Marker", kUserFound);
    setCommonFields(record, account, false);
    return record.text();
}

QString userListRecord(const UserAccount &account)
{
    FixedRecord record(kListRecord);
    record.set("Marker", kUserInfo).set("UserID", cc::text::trimBlanks(account.userId));
    setCommonFields(record, account, true);
    record.set("LastUpdate", account.lastUpdate.isValid() ? cc::text::dateWithMonthName(account.lastUpdate) : QString());
    return record.text();
}

} // namespace cc::useridsvc
