// The command table of the user-ID and monitoring service (port 21740), in the
// order in which the commands are tested; each command is matched at position 1,
// case-sensitively, and every other text is ignored without a reply:
//
//    1 "@@FindUserID@@"           user ID (1-20)          -> FindUserID
//    2 "@@DELETEUserID@@"         user ID (1-20)          -> DeleteUserID
//    3 "@@GetAllUserIDs@@"                                -> SendAllUserIDs
//    4 "@@UserIDInfo-Accepted@@"  record flag := 1, no reply
//    5 "@@AddUserID@@"            user record             -> SaveUserID
//    6 "@@CCProfitMonitoring:@@"  item key (1-20), product selector (21-60), level text (61-)
//    7 "@@CCMonitoring:@@"        monitoring request (the rest)
//    8 "@@GetSelectedItem@@"      customer code: two digits of length and the code
//    9 "@@SelectedItem-Accepted@@" record flag := 1, current text emptied, no reply
//   10 "(ItemList-Accepted)"      record flag := 1, no reply
//   11 "@@TESTTCPIP@@"            "@@OK@@" when the rest, trimmed, is the link password,
//                                 else "@@WrongPassword@@" (exact, case-sensitive)
//   12 "@@TEST@@" (whole text)    "@@FileDateTime@@" and the current database file's
//                                 last change, or "@@FileDateTime@@ " when it is missing
//
// Before a handler command (1-3, 5-8) runs, the connection's current text becomes the
// text behind the command (for 8, the customer code). The monitors (6, 7) and the
// selected-item list (8) belong to other subsystems; until their works are given they
// are answered "@@ERROR<command name>@@Not available.". The replies of 11 and 12 are
// sent once and awaited until they have left.
#pragma once

#include "net/DispatchTable.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>

namespace cc::useridsvc {

inline constexpr QStringView kFindUserId = u"@@FindUserID@@";
inline constexpr QStringView kDeleteUserId = u"@@DELETEUserID@@";
inline constexpr QStringView kGetAllUserIds = u"@@GetAllUserIDs@@";
inline constexpr QStringView kUserInfoAccepted = u"@@UserIDInfo-Accepted@@";
inline constexpr QStringView kAddUserId = u"@@AddUserID@@";
inline constexpr QStringView kProfitMonitoring = u"@@CCProfitMonitoring:@@";
inline constexpr QStringView kMonitoring = u"@@CCMonitoring:@@";
inline constexpr QStringView kGetSelectedItem = u"@@GetSelectedItem@@";
inline constexpr QStringView kSelectedItemAccepted = u"@@SelectedItem-Accepted@@";
inline constexpr QStringView kItemListAccepted = u"(ItemList-Accepted)";
inline constexpr QStringView kTestTcpIp = u"@@TESTTCPIP@@";
inline constexpr QStringView kTest = u"@@TEST@@";

struct UserIdServices {
    // The service's link password (that of module link 4, which the header of every
    // request to this service carries); "@@TESTTCPIP@@" compares with it.
    std::function<QString()> linkPassword;
    // The program's working date, the last update of an added account; today when empty.
    std::function<QDate()> workingDate;
    // The works of the subsystems that own commands 6, 7 and 8, by command text. A
    // work is called with the connection and its request as the table cuts it (also
    // left in the connection's current text).
    QHash<QString, net::CommandHandler> works;

    QDate today() const { return workingDate ? workingDate() : QDate::currentDate(); }
};

net::DispatchTablePtr buildUserIdTable(UserIdServices services);

// The request fields of "@@CCProfitMonitoring:@@", from the text behind the command.
struct ProfitMonitorRequest {
    QString itemKey;          // 1-20, trimmed
    QString productSelector;  // 21-60, as sent
    QString levelText;        // from 61 to the end
};
ProfitMonitorRequest readProfitMonitorRequest(QStringView rest);

// The customer code of "@@GetSelectedItem@@": the length in the first two characters
// (no number, or a negative one, is 0), then that many characters or fewer when the
// text ends first.
QString selectedItemCustomer(QStringView rest);

} // namespace cc::useridsvc
