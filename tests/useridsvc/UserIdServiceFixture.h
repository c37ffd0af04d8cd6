// The user-ID service under test, spoken to over loopback with test clients. The
// program folder is prepared first (files, settings); then the service starts in it.
// Until the server process can listen, the service is the real dispatch table in a
// service of this process (its own thread); the test bodies use nothing else of it,
// so they can run against the server process started in the same folder.
#pragma once

#include "support/DbFilesTestSupport.h"

#include "useridsvc/UseridsvcInstall.h"
#include "support/TestClient.h"
#include "support/TestServer.h"

#include <QDate>

#include <memory>
#include <vector>

namespace cc::useridsvc::test {

using namespace cc::net;

using cc::test::TestClient;
using cc::test::TestServer;

class UserIdServiceTest : public cc::db::test::DbFilesTest {
protected:
    static inline const QString kLinkPassword = QStringLiteral("LinkFour");
    static inline const QDate kWorkingDate{2031, 3, 5};

    void TearDown() override
    {
        server_.reset();
        cc::db::test::DbFilesTest::TearDown();
    }

    // Starts the service; `works` stands in for the subsystems behind the monitors
    // and the selected-item list.
    void startService(QHash<QString, CommandHandler> works = {})
    {
        UserIdDispatch dispatch;
        installUseridsvc(dispatch, {[] { return kLinkPassword; }, [] { return kWorkingDate; }});
        for (auto work = works.cbegin(); work != works.cend(); ++work)
            install(dispatch, work.key(), work.value());
        TestServer::Options options;
        options.family = Family::UserId;
        options.password = kLinkPassword;
        options.table = dispatch.table();
        server_ = std::make_unique<TestServer>(options);
    }

    TestClient connect() const { return TestClient(server_->port(), server_->versionTag(), kLinkPassword); }

    std::unique_ptr<TestServer> server_;
};

struct NewUser {
    QString userId;
    QString description = QStringLiteral("Depot clerk");
    QString password = QStringLiteral("pw");
    QString hint = QStringLiteral("hint");
    QString hintAnswer = QStringLiteral("answer");
    QString masterKey = QStringLiteral("N");
    QString percentage = QStringLiteral("0");
};

// The text of "@@AddUserID@@" for the user.
QString addUserText(const NewUser &user);

// Sends the request and returns the reply's text (empty when none came).
QString ask(TestClient &client, const QString &text);

// "@@GetAllUserIDs@@", each record acknowledged; the records, then the end marker
// as the last element (missing when the list did not end).
std::vector<QString> listUsers(TestClient &client);

} // namespace cc::useridsvc::test
