// The request of the user-ID service that adds an account, as the tests of the
// real server send it to write a row into the current database: every field
// of the account is derived from its ID, so that a row stored only in part
// shows.
#pragma once

#include "platform/text/Padding.h"

#include <QString>

namespace cc::test {

inline QString addUserRequest(const QString &id)
{
    using cc::text::padRight;
    return QStringLiteral("@@AddUserID@@") + padRight(id, 20) + padRight(QStringLiteral("Clerk ") + id, 50)
        + padRight(QStringLiteral("pw") + id, 20) + QString(20, u' ') + padRight(QStringLiteral("hint ") + id, 50)
        + padRight(QStringLiteral("ans") + id, 20) + padRight(QStringLiteral("N"), 20) + padRight(QStringLiteral("1"), 20);
}

} // namespace cc::test
