// The user-ID service's own handlers, installed into its dispatch by the
// start-up's composition root: the user-account commands ("@@FindUserID@@",
// "@@DELETEUserID@@", "@@GetAllUserIDs@@", "@@AddUserID@@") and the link and
// file tests ("@@TESTTCPIP@@", "@@TEST@@").
#pragma once

#include "useridsvc/UserIdDispatch.h"

#include <QDate>
#include <QString>

#include <functional>

namespace cc::useridsvc {

struct UserIdServices {
    // The service's link password (that of module link 4, which the header of every
    // request to this service carries); "@@TESTTCPIP@@" compares with it.
    std::function<QString()> linkPassword;
    // The program's working date, the last update of an added account; today when empty.
    std::function<QDate()> workingDate;

    QDate today() const { return workingDate ? workingDate() : QDate::currentDate(); }
};

void installUseridsvc(UserIdDispatch &userId, UserIdServices services);

} // namespace cc::useridsvc
