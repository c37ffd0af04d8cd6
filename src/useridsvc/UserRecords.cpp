/*
 * Converts between user accounts and the fixed-position texts of the user-ID service. Each text
 * has a field table, and accountColumns() moves the values between an account and a FixedRecord
 * built on that table, so a field's place is stated in the table alone. The marker, and in the
 * list record the date, are set separately by the functions here. The static_asserts tie the
 * tables to their lengths at build time.
 */
#include "useridsvc/UserRecords.h"

#include "platform/text/FixedRecord.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "platform/text/Stamps.h"
#include "useridsvc/UsersTable.h"

namespace cc::useridsvc {

namespace {

using cc::text::FieldSpec;
using cc::text::FixedRecord;

// Each entry is a name, the first position counted from 1, and the width: UserHint at 111 with 50
// characters ends at 160, right before UserHintAnswer.
constexpr FieldSpec kAddRequest[] = {
    {"UserID", 1, 20},          {"Description", 21, 50},   {"UserPassword", 71, 20},
    {"UserHint", 111, 50},      {"UserHintAnswer", 161, 20}, {"UserMasterKey", 181, 20},
    {"PersenAuthorized", 201, 20},
};
static_assert(cc::text::fieldsDoNotOverlap(kAddRequest));

// Just widths are given and the positions follow from the order: Marker takes 1-15, so Description
// starts at 16 and UserPassword at 66. Changing a width or the order moves the fields behind it
// for the clients too.
constexpr auto kFoundReply = cc::text::consecutiveFields({{"Marker", 15},
                                                          {"Description", 50},
                                                          {"UserPassword", 20},
                                                          {"UserHint", 50},
                                                          {"UserHintAnswer", 20},
                                                          {"UserMasterKey", 20},
                                                          {"PersenAuthorized", 20}});
// 15 + 50 + 20 + 50 + 20 + 20 + 20 = 195.
static_assert(cc::text::layoutLength(kFoundReply) == 195);

// The marker's 21 characters put UserID at 22, LastUpdate at 202 and PersenAuthorized at 222.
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

// The account with its texts trimmed, as the list writes them.
UserAccount trimmedTexts(UserAccount account)
{
    // The loop runs over pointers so that it changes the members themselves; the account came by
    // value, so the caller's own stays as it was.
    for (QString *text : {&account.userId, &account.description, &account.password, &account.hint,
                          &account.hintAnswer, &account.masterKey})
        *text = cc::text::trimBlanks(*text);
    return account;
}

} // namespace

UserAccount readAddUserRequest(QStringView request)
{
    UserAccount account;
    // Fills the fields the request table declares; lastUpdate is not among them and stays invalid.
    accountColumns().read(FixedRecord(kAddRequest, request), account);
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
    // Writes the texts as the account holds them, without the trimming done for the list.
    accountColumns().write(account, record);
    return record.text();
}

QString userListRecord(const UserAccount &account)
{
    FixedRecord record(kListRecord);
    record.set("Marker", kUserInfo);
    accountColumns().write(trimmedTexts(account), record);
    // An account without a valid date gets an empty text here instead of going through the date
    // formatting.
    record.set("LastUpdate", account.lastUpdate.isValid() ? cc::text::dateWithMonthName(account.lastUpdate) : QString());
    return record.text();
}

} // namespace cc::useridsvc
