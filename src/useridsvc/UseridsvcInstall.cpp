/*
 * Connects each command of the user-account service to the coroutine that answers it.
 * installUseridsvc moves the given services into one shared constant object, and the handlers that
 * need the date or the link password capture a pointer to it. Every handler gets the connection to
 * reply on and the request text, from which find and delete first take the user ID.
 */
#include "useridsvc/UseridsvcInstall.h"

#include "db/DatabaseFiles.h"
#include "db/FileChangeText.h"
#include "net/Delivery.h"
#include "platform/engine/Engine.h"
#include "platform/text/Padding.h"
#include "useridsvc/UserAccountHandlers.h"
#include "useridsvc/UserRecords.h"

#include <memory>

namespace cc::useridsvc {

using namespace cc::net;

namespace {

using ServicesPtr = std::shared_ptr<const UserIdServices>;

// An add or a delete changes what the other handles to the file see.
QCoro::Task<> addUser(ServicesPtr services, ConnectionPtr connection, QString request)
{
    // The refresh waits for the save to finish, and an exception from the save skips it.
    co_await SaveUserID(connection, request, services->today());
    cc::engine::Engine::instance().refreshWorkspaces();
}

QCoro::Task<> deleteUser(ConnectionPtr connection, QString request)
{
    co_await DeleteUserID(connection, requestedUserId(request));
    cc::engine::Engine::instance().refreshWorkspaces();
}

QCoro::Task<> testLinkPassword(ServicesPtr services, ConnectionPtr connection, QString text)
{
    // The password is fetched for each request, so a later change counts without installing again.
    const QString linkPassword = services->linkPassword ? services->linkPassword() : QString();
    // The text still starts with the command, so its length is skipped before comparing.
    const bool matches = cc::text::trimBlanksView(QStringView(text).mid(kTESTTCPIP.size()))
                         == cc::text::trimBlanksView(linkPassword);
    co_await singleSend(connection, matches ? QStringLiteral("@@OK@@") : QStringLiteral("@@WrongPassword@@"));
}

QCoro::Task<> testDatabaseFile(ConnectionPtr connection, QString)
{
    const QString path = cc::db::databasePath(cc::db::DbFile::Current);
    // Without a change text the reply carries one blank behind the tag.
    co_await singleSend(connection,
                        QLatin1String("@@FileDateTime@@") + db::fileChangeText(path).value_or(QStringLiteral(" ")));
}

} // namespace

void installUseridsvc(UserIdDispatch &userId, UserIdServices given)
{
    // Handlers and running coroutines share ownership, so the services outlive this call.
    const auto services = std::make_shared<const UserIdServices>(std::move(given));
    install(userId, kFindUserID,
            [](ConnectionPtr c, QString request) { return FindUserID(std::move(c), requestedUserId(request)); });
    install(userId, kDELETEUserID, deleteUser);
    install(userId, kGetAllUserIDs, [](ConnectionPtr c, QString) { return SendAllUserIDs(std::move(c)); });
    install(userId, kAddUserID, [services](ConnectionPtr c, QString request) {
        return addUser(services, std::move(c), std::move(request));
    });
    install(userId, kTESTTCPIP, [services](ConnectionPtr c, QString text) {
        return testLinkPassword(services, std::move(c), std::move(text));
    });
    install(userId, kTEST, testDatabaseFile);
}

} // namespace cc::useridsvc
