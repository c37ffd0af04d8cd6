// The user-account texts of the user-ID service: the add request, the reply of a
// successful find and the record of the list, each declared once as a field table.
//
//   add request (behind "@@AddUserID@@"):  UserID 1-20, Description 21-70,
//       UserPassword 71-90, (91-110 not read), UserHint 111-160,
//       UserHintAnswer 161-180, UserMasterKey 181-200, PersenAuthorized 201-220
//   find reply, 195 characters: "@@UserIDFound@@", then Description,
//       UserPassword, UserHint, UserHintAnswer, UserMasterKey, PersenAuthorized
//   list record, 241 characters: "@@SendingUserIDInfo@@", then UserID,
//       Description, UserPassword, UserHint, UserHintAnswer, UserMasterKey,
//       LastUpdate ("dd mmm yyyy"), PersenAuthorized
//
// The password and the hint answer travel as they are stored: the client modules
// check them themselves, so the replies must carry them.
#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

namespace cc::useridsvc {

inline constexpr QStringView kUserFound = u"@@UserIDFound@@";
inline constexpr QStringView kUserNotFound = u"@@UserIDNotFound@@";
inline constexpr QStringView kUserInfo = u"@@SendingUserIDInfo@@";
inline constexpr QStringView kUserListEnd = u"@@EOF-AllUserIDs@@";
inline constexpr QStringView kUserAdded = u"@@AddUserIDIsDone@@";
inline constexpr QStringView kUserDeleted = u"@@DeleteUserIDIsDone@@";
inline constexpr QStringView kUserNotDeleted = u"@@ERRORDeleteUserID@@Unable to remove this User.";

// One row of CCUsersFile.
struct UserAccount {
    QString userId;
    QString description;
    QString password;
    QString hint;
    QString hintAnswer;
    QString masterKey;
    QDate lastUpdate;          // the working date of the last add
    double persenAuthorized = 0;

    bool operator==(const UserAccount &) const = default;
};

// The account an add request describes, every text trimmed; the percentage is
// the leading number of its field (none reads as 0). The last update is left
// for the caller.
UserAccount readAddUserRequest(QStringView request);

// The user ID of a find or delete request: positions 1-20, trimmed.
QString requestedUserId(QStringView request);

// The percentage as the replies write it: point as decimal separator, no
// leading zero (".25"), no blank.
QString percentageText(double value);

QString foundUserReply(const UserAccount &account);
QString userListRecord(const UserAccount &account);

} // namespace cc::useridsvc
