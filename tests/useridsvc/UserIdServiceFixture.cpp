/*
 * Builds the fixed-width request texts the tests send and runs their exchanges with the service:
 * one request for one reply, or a list pulled record by record, where each record is acknowledged
 * before the next reply is read.
 */
#include "UserIdServiceFixture.h"

#include "platform/text/Padding.h"

namespace cc::useridsvc::test {

using cc::text::padRight;

QString addUserText(const NewUser &user)
{
    // The 20 blanks after the password keep the hint at offset 123.
    return QStringLiteral("@@AddUserID@@") + padRight(user.userId, 20) + padRight(user.description, 50)
           + padRight(user.password, 20) + QString(20, QLatin1Char(' ')) + padRight(user.hint, 50)
           + padRight(user.hintAnswer, 20) + padRight(user.masterKey, 20) + padRight(user.percentage, 20);
}

QString ask(TestClient &client, const QString &text)
{
    client.send(text);
    return client.readText();
}

std::vector<QString> listUsers(TestClient &client)
{
    std::vector<QString> replies;
    client.send(QStringLiteral("@@GetAllUserIDs@@"));
    for (;;) {
        const QString reply = client.readText();
        if (reply.isEmpty())
            return replies;
        replies.push_back(reply);
        // Whatever is not a record ends the list but stays in it, so a refusal shows up as the
        // last element.
        if (!reply.startsWith(QLatin1String("@@SendingUserIDInfo@@")))
            return replies;
        client.send(QStringLiteral("@@UserIDInfo-Accepted@@"));
    }
}

} // namespace cc::useridsvc::test
