// The four user-account commands of the user-ID service. Each opens the current
// database into its connection slot (OpenFileSumCCMonitor), does its work on
// CCUsersFile and answers:
//
//   SaveUserID      "@@AddUserID@@"     -> "@@AddUserIDIsDone@@" once the row is stored
//   DeleteUserID    "@@DELETEUserID@@"  -> "@@DeleteUserIDIsDone@@" (also when there was no
//                   such account), or "@@ERRORDeleteUserID@@Unable to remove this User."
//                   when the table cannot be read or the row not removed
//   FindUserID      "@@FindUserID@@"    -> the found record, or "@@UserIDNotFound@@" (also
//                   when the table cannot be read)
//   SendAllUserIDs  "@@GetAllUserIDs@@" -> one record per account, each sent again every
//                   3500 ms until the client answers "@@UserIDInfo-Accepted@@", then
//                   "@@EOF-AllUserIDs@@"; an unreadable table is an empty list
//
// Every reply but the list records goes out by the standard reply loop. Each handler
// reads its request and the rows it needs before its first wait. An add that cannot
// be stored raises, and the dispatcher answers "@@ERRORAddUserID@@" with the reason.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

namespace cc::useridsvc {

// `request`: the text behind the command; the account gets `workingDate` as its last update.
QCoro::Task<> SaveUserID(net::ConnectionPtr connection, QString request, QDate workingDate);
// `userId`: trimmed.
QCoro::Task<> DeleteUserID(net::ConnectionPtr connection, QString userId);
QCoro::Task<> FindUserID(net::ConnectionPtr connection, QString userId);
QCoro::Task<> SendAllUserIDs(net::ConnectionPtr connection);

} // namespace cc::useridsvc
