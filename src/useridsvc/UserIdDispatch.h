// The dispatch table of the user-ID and monitoring service (port 21740), in the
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
// The acknowledgements (4, 9, 10) are the dispatcher's own; every other command
// gets the handler its folder installs (UseridsvcInstall.h for 1-3, 5, 11 and 12;
// the monitors 6 and 7 and the selected-item list 8 belong to other subsystems).
// Before an installed handler runs, the connection's current text becomes the text
// behind the command (for 8, the customer code; 11 and 12 keep the whole text), and
// the handler is called with it. A command whose handler is not installed is
// answered "@@ERROR<command name>@@Not available.".
#pragma once

#include "net/ServiceDispatch.h"

#include <QString>
#include <QStringView>

namespace cc::useridsvc {

inline constexpr QStringView kFindUserID = u"@@FindUserID@@";
inline constexpr QStringView kDELETEUserID = u"@@DELETEUserID@@";
inline constexpr QStringView kGetAllUserIDs = u"@@GetAllUserIDs@@";
inline constexpr QStringView kUserIDInfo_Accepted = u"@@UserIDInfo-Accepted@@";
inline constexpr QStringView kAddUserID = u"@@AddUserID@@";
inline constexpr QStringView kCCProfitMonitoring = u"@@CCProfitMonitoring:@@";
inline constexpr QStringView kCCMonitoring = u"@@CCMonitoring:@@";
inline constexpr QStringView kGetSelectedItem = u"@@GetSelectedItem@@";
inline constexpr QStringView kSelectedItem_Accepted = u"@@SelectedItem-Accepted@@";
inline constexpr QStringView kItemList_Accepted = u"(ItemList-Accepted)";
inline constexpr QStringView kTESTTCPIP = u"@@TESTTCPIP@@";
inline constexpr QStringView kTEST = u"@@TEST@@";

class UserIdDispatch : public net::ServiceDispatch {
public:
    UserIdDispatch();

protected:
    // The handler behind the cut of its command's request.
    bool place(QStringView command, net::CommandHandler handler) override;
};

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
