// Boxes on screen while the services serve: a box, or the password window,
// that one request or the operator is answering suspends only the coroutine
// that opened it. The service runs in this (the window) thread, its clients
// are links of the same event loop.
#include "support/DbFilesTestSupport.h"
#include "support/AwaitTask.h"

#include "db/OpenFailure.h"
#include "db/Openers.h"
#include "net/ClientLink.h"
#include "net/Service.h"
#include "useridsvc/UseridsvcInstall.h"
#include "useridsvc/UserRecords.h"
#include "useridsvc/UsersTable.h"
#include "platform/text/Padding.h"
#include "platform/ui/gui/WidgetBoxes.h"
#include "startup/PasswordDialog.h"
#include "startup/gui/PasswordFormWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>

namespace cc::db::test {
namespace box_while_serving_test {

namespace {

using namespace std::chrono_literals;
using cc::net::ClientLink;
using cc::net::LinkReply;

const QString kLinkPassword = QStringLiteral("LinkFour");
const QString kOtherLogin = QStringLiteral("op2");

// The window of that kind once it is open (and the test has control again);
// nullptr when none opened in time.
template <typename T>
T *openModal(const char *objectName = nullptr)
{
    T *found = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] {
            found = qobject_cast<T *>(QApplication::activeModalWidget());
            return found && (!objectName || found->objectName() == QLatin1String(objectName));
        },
        5000);
    return opened ? found : nullptr;
}

class BoxWhileServing : public DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        useridsvc::UserIdDispatch dispatch;
        useridsvc::installUseridsvc(dispatch, {[] { return kLinkPassword; }, [] { return QDate(2031, 3, 5); }});
        service = std::make_unique<net::Service>(net::Family::UserId, codec(), kLinkPassword);
        service->setDispatchTable(dispatch.table());
        ASSERT_TRUE(service->listen(0, QHostAddress::LocalHost));
        // A box run in an event loop of its own would keep the test from going
        // on: it is closed after a while, and the test fails instead of hanging.
        leftOpen.setSingleShot(true);
        QObject::connect(&leftOpen, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a window was left open: " << modal->objectName().toStdString();
                modal->close();
            }
        });
        leftOpen.start(20000);
    }

    void TearDown() override
    {
        links.clear();
        service.reset();
        DbFilesTest::TearDown();
    }

    static net::FrameCodec codec() { return net::FrameCodec(net::makeVersionTag(dataSuffix())); }

    // A client of the service, connected.
    ClientLink &connectedClient()
    {
        links.push_back(std::make_unique<ClientLink>(codec(), kLinkPassword));
        ClientLink &link = *links.back();
        EXPECT_TRUE(cc::test::awaitTask(link.connectTo(QStringLiteral("127.0.0.1"), service->port(), 3s)));
        return link;
    }

    // A user-ID request from `adding` whose open fails: the current database
    // carries the main password of another log-in, so the request's box asks
    // Retry or Cancel. The box once it is open.
    QMessageBox *requestWaitingOnItsBox(ClientLink &adding)
    {
        MakeDataFolder();
        createWith(databasePath(DbFile::Current), mainPassword(kOtherLogin));
        const QString request = QStringLiteral("@@AddUserID@@") + cc::text::padRight(QStringLiteral("CLERK1"), 20);
        EXPECT_TRUE(cc::test::awaitTask(adding.send(request)));
        return openModal<QMessageBox>();
    }

    // The link test of another client: answered while the box waits.
    void anotherClientIsServed()
    {
        ClientLink &other = connectedClient();
        ASSERT_TRUE(cc::test::awaitTask(other.send(QStringLiteral("@@TESTTCPIP@@") + kLinkPassword)));
        const LinkReply served = cc::test::awaitTask(other.nextReply(3s));
        EXPECT_EQ(served.kind, LinkReply::Kind::Text);
        EXPECT_EQ(served.text, QStringLiteral("@@OK@@"));
    }

    std::unique_ptr<net::Service> service;
    std::vector<std::unique_ptr<ClientLink>> links;
    QTimer leftOpen;
    // The boxes on screen, for the life of the test.
    cc::ui::ScopedPresenter onScreen{std::make_shared<cc::ui::gui::WidgetBoxes>()};
};

TEST_F(BoxWhileServing, AnotherClientIsServedWhileARequestsOpenFailureBoxWaits)
{
    ClientLink &adding = connectedClient();
    QMessageBox *box = requestWaitingOnItsBox(adding);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), failureBoxText(FailureBox::FileInUse).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    EXPECT_EQ(box->standardButtons(), QMessageBox::Retry | QMessageBox::Cancel);

    anotherClientIsServed();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(cc::test::awaitTask(adding.nextReply(200ms)).kind, LinkReply::Kind::TimedOut);

    // The operator logs in with the file's password and chooses Retry: the
    // waiting request opens the file, stores the user and answers.
    setLoginPassword(kOtherLogin);
    box->button(QMessageBox::Retry)->click();
    const LinkReply added = cc::test::awaitTask(adding.nextReply(5s));
    EXPECT_EQ(added.text, useridsvc::kUserAdded.toString());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    SlotDatabases reader;
    cc::test::awaitTask(OpenFileCustomerOnline(reader));
    EXPECT_TRUE(useridsvc::findUserAccount(*reader.DepoDatabase, QStringLiteral("CLERK1")).has_value());
}

TEST_F(BoxWhileServing, CancelOnTheBoxEndsTheWaitingRequestWithItsFailureReply)
{
    ClientLink &adding = connectedClient();
    QMessageBox *box = requestWaitingOnItsBox(adding);
    ASSERT_NE(box, nullptr);

    anotherClientIsServed();
    box->button(QMessageBox::Cancel)->click();
    const LinkReply failed = cc::test::awaitTask(adding.nextReply(5s));
    EXPECT_TRUE(failed.text.startsWith(QStringLiteral("@@ERRORAddUserID@@"))) << failed.text.toStdString();
}

TEST_F(BoxWhileServing, AnotherClientIsServedWhileThePasswordWindowWaits)
{
    startup::passwordDialog().mode = 0;
    startup::gui::GuiPasswordPrompt prompt;
    bool closed = false;
    auto asking = [&]() -> QCoro::Task<> {
        co_await prompt.show();
        closed = true;
    };
    const QCoro::Task<> asked = asking();

    QWidget *form = openModal<QWidget>("PasswordForm");
    ASSERT_NE(form, nullptr);
    anotherClientIsServed();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(closed);

    QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("Text1_0")), QStringLiteral("right"));
    form->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, 3000));
    EXPECT_EQ(startup::passwordDialog().result, QStringLiteral("right"));
}

} // namespace
} // namespace box_while_serving_test
} // namespace cc::db::test
