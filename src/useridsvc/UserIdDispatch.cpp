#include "useridsvc/UserIdTable.h"

#include "db/DatabaseFiles.h"
#include "net/Delivery.h"
#include "db/FileChangeText.h"
#include "useridsvc/UserAccountHandlers.h"
#include "useridsvc/UserRecords.h"
#include "platform/engine/Engine.h"
#include "platform/text/Padding.h"

#include <memory>

namespace cc::useridsvc {

using namespace cc::net;


namespace {

using ServicesPtr = std::shared_ptr<const UserIdServices>;

// The text behind the command, which becomes the connection's current text.
QString cutRest(Connection &connection, const QString &text, QStringView command)
{
    connection.currentText = text.mid(command.size());
    return connection.currentText;
}

QCoro::Task<> acknowledge(ConnectionPtr connection, bool emptyText)
{
    connection->setFlag(WaitFlag::Record, FlagValue::Done);
    if (emptyText)
        connection->currentText.clear();
    co_return;
}

QCoro::Task<> addUser(ServicesPtr services, ConnectionPtr connection, QString text)
{
    const QString request = cutRest(*connection, text, kAddUserId);
    co_await SaveUserID(connection, request, services->today());
    cc::engine::Engine::instance().refreshWorkspaces();
}

QCoro::Task<> deleteUser(ConnectionPtr connection, QString text)
{
    const QString userId = requestedUserId(cutRest(*connection, text, kDeleteUserId));
    co_await DeleteUserID(connection, userId);
    cc::engine::Engine::instance().refreshWorkspaces();
}

QCoro::Task<> testLinkPassword(ServicesPtr services, ConnectionPtr connection, QString text)
{
    const QString linkPassword = services->linkPassword ? services->linkPassword() : QString();
    const bool matches = cc::text::trimBlanks(QStringView(text).mid(kTestTcpIp.size()))
                         == cc::text::trimBlanks(linkPassword);
    co_await SingleSend(connection, matches ? QStringLiteral("@@OK@@") : QStringLiteral("@@WrongPassword@@"));
}

QCoro::Task<> testDatabaseFile(ConnectionPtr connection, QString)
{
    const QString path = cc::db::databasePath(cc::db::DbFile::Current);
    co_await SingleSend(connection, QLatin1String("@@FileDateTime@@") + db::fileChangeText(path).value_or(QStringLiteral(" ")));
}

// A command of another subsystem: its request cut as `cut` says, then its work;
// without a work the table answers "Not available.".
CommandHandler otherWork(const ServicesPtr &services, QStringView command,
                         QString (*cut)(QStringView rest))
{
    const CommandHandler work = services->works.value(command.toString());
    if (!work)
        return {};
    return [work, command, cut](ConnectionPtr connection, QString text) {
        connection->currentText = cut(QStringView(text).mid(command.size()));
        return work(connection, connection->currentText);
    };
}

QString wholeRest(QStringView rest)
{
    return rest.toString();
}

} // namespace

DispatchTablePtr buildUserIdTable(UserIdServices given)
{
    const auto services = std::make_shared<const UserIdServices>(std::move(given));
    auto table = std::make_shared<DispatchTable>();
    table->add(kFindUserId.toString(), 1, [](ConnectionPtr c, QString text) {
        const QString userId = requestedUserId(cutRest(*c, text, kFindUserId));
        return FindUserID(std::move(c), userId);
    });
    table->add(kDeleteUserId.toString(), 1, deleteUser);
    table->add(kGetAllUserIds.toString(), 1, [](ConnectionPtr c, QString text) {
        cutRest(*c, text, kGetAllUserIds);
        return SendAllUserIDs(std::move(c));
    });
    table->add(kUserInfoAccepted.toString(), 1, [](ConnectionPtr c, QString) { return acknowledge(std::move(c), false); });
    table->add(kAddUserId.toString(), 1,
               [services](ConnectionPtr c, QString text) { return addUser(services, std::move(c), std::move(text)); });
    table->add(kProfitMonitoring.toString(), 1, otherWork(services, kProfitMonitoring, wholeRest));
    table->add(kMonitoring.toString(), 1, otherWork(services, kMonitoring, wholeRest));
    table->add(kGetSelectedItem.toString(), 1, otherWork(services, kGetSelectedItem, selectedItemCustomer));
    table->add(kSelectedItemAccepted.toString(), 1,
               [](ConnectionPtr c, QString) { return acknowledge(std::move(c), true); });
    table->add(kItemListAccepted.toString(), 1, [](ConnectionPtr c, QString) { return acknowledge(std::move(c), false); });
    table->add(kTestTcpIp.toString(), 1, [services](ConnectionPtr c, QString text) {
        return testLinkPassword(services, std::move(c), std::move(text));
    });
    table->add(CommandEntry{kTest.toString(), 1, testDatabaseFile, Match::Whole});
    return table;
}

ProfitMonitorRequest readProfitMonitorRequest(QStringView rest)
{
    return {cc::text::trimBlanks(cc::text::fieldAt(rest, 1, 20)), cc::text::fieldAt(rest, 21, 40),
            rest.mid(60).toString()};
}

QString selectedItemCustomer(QStringView rest)
{
    return cc::text::readLengthKey(rest, 1).key;
}

} // namespace cc::useridsvc
