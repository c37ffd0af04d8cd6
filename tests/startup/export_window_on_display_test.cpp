// The real server with its windows on a virtual X display, its log-in password
// 14 characters long, more than the 8 the export's password box takes when
// typed into: F9 in the main window, the log-in password and Yes to the
// closing question open the price-list export window; the operator signs in,
// leaves the export password as the window fills it, names the file and
// exports. With the server ended, the file is verified here as the price-list
// import verifies it, against a fake inventory module. Skipped where Xvfb or
// xdotool is not installed.
#include "ServerOnDisplay.h"

#include "transfer/TransferFixture.h"

#include "platform/ui/BoxPresenter.h"
#include "platform/ui/ScriptedBoxes.h"
#include "transfer/PriceListExport.h"
#include "transfer/PriceListImport.h"

#include <QFileInfo>

namespace export_window_on_display_test {

using namespace cc::startup::test;
using namespace cc::transfer;
using namespace cc::transfer::test;

namespace {

const QString kLongLogin = QStringLiteral("demo1234567890");
const QString kOperatorPassword = QStringLiteral("123");
const QString kExportTitle = QLatin1Char('^') + QLatin1String(exporttext::kCaption) + QLatin1Char('$');

class ExportWindowOnDisplay : public ServerOnDisplay {
protected:
    void SetUp() override
    {
        ServerOnDisplay::SetUp();
        loginPassword = kLongLogin;
    }

    // A row to export and the operator who signs in, written while no server runs.
    void seedServerFolder()
    {
        ASSERT_NO_FATAL_FAILURE(withServerDatabase([](cc::engine::Database &current) {
            const SeedRow row{QStringLiteral("A1"),
                              QStringLiteral("First"),
                              10,
                              QStringLiteral("n/a"),
                              1,
                              QStringLiteral("x"),
                              QString()};
            seedPriceRows(current, priceListBaseName(false) + cc::db::dataSuffix(), {row});
            seedUserAccount(current, QStringLiteral("OP1"), kOperatorPassword, QStringLiteral("Operator One"));
        }));
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto &shown : boxes->messages())
            texts << shown.request.text;
        return texts;
    }

    std::shared_ptr<cc::ui::ScriptedBoxes> boxes = std::make_shared<cc::ui::ScriptedBoxes>();
    cc::ui::ScopedPresenter presenter{boxes};
};

} // namespace

TEST_F(ExportWindowOnDisplay, AnExportWithTheDefaultOfALongLogInPasswordImportsAgain)
{
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    ASSERT_NO_FATAL_FAILURE(seedServerFolder());
    // The export's name ends at its first ".": the folder must have none.
    const QString name = QDir(folder()).filePath(QStringLiteral("round"));
    ASSERT_FALSE(name.contains(u'.')) << qPrintable(name);
    const QString exported = exportFilePath(name, cc::db::dataSuffix());

    ASSERT_NO_FATAL_FAILURE(startLoggedInOnDisplay());

    // F9 (Tools > Export Price List to File), the log-in password, Yes to the closing question.
    const QString exportWindow = openClosingWindow(*hands, QStringLiteral("F9"), kExportTitle);
    ASSERT_FALSE(exportWindow.isEmpty()) << qPrintable(server->errors);

    // The user ID box has the focus: the operator signs in and the file-name
    // box takes the focus; the password box is left as filled.
    ASSERT_TRUE(signIn(*hands, exportWindow, QStringLiteral("op1"), kOperatorPassword)) << qPrintable(server->errors);
    ASSERT_TRUE(hands->type(exportWindow, name));
    ASSERT_TRUE(hands->press(exportWindow, {QStringLiteral("alt+d")})); // "&Do Export Now"
    // "Are you sure to Export Price-List ?": OK, one step left of the default
    // Cancel. Then the end box, with its OK.
    const QString question = hands->windowTitled(kBoxTitle);
    ASSERT_FALSE(question.isEmpty()) << qPrintable(server->errors);
    ASSERT_TRUE(hands->press(question, {QStringLiteral("shift+Tab"), QStringLiteral("space")}));
    const QString done = hands->nextWindowTitled(kBoxTitle, question);
    ASSERT_FALSE(done.isEmpty()) << "no end box; " << qPrintable(server->errors);
    ASSERT_TRUE(hands->press(done, {QStringLiteral("Return")}));
    EXPECT_TRUE(hands->noWindowTitled(kBoxTitle));
    EXPECT_TRUE(QFileInfo::exists(exported)) << qPrintable(exported);

    // "&C l o s e", then SIGTERM once the services listen again.
    ASSERT_TRUE(hands->press(exportWindow, {QStringLiteral("alt+c")}));
    EXPECT_TRUE(hands->noWindowTitled(kExportTitle)) << qPrintable(server->errors);
    ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
    ASSERT_TRUE(stop()) << qPrintable(server->errors);
    EXPECT_EQ(server->process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server->process.exitCode(), 0) << qPrintable(server->errors);
    ASSERT_TRUE(QFileInfo::exists(exported)) << qPrintable(exported);

    // The file carries the whole log-in password, not the 8 characters the box shows.
    ASSERT_NO_FATAL_FAILURE(takeServerFolder());
    EXPECT_TRUE(readStandardFile(exported, exportFilePassword(kLongLogin), [](cc::engine::Database &) {}));

    // The price-list import of this server verifies it.
    FakeModule inventory([](const QString &) {
        return FakeModule::reply(QStringLiteral("@@FoundItem@@") + QString(24, u' ')
                                 + QStringLiteral("First").leftJustified(50));
    });
    PriceListImport::Services importServices;
    const PeerLink link = inventory.link();
    importServices.inventory = [link] { return link; };
    auto import = PriceListImport::create(signedInAs(QStringLiteral("IMP1")), importServices);
    cc::test::awaitTask(import->verify(exported));
    EXPECT_FALSE(messageTexts().contains(QLatin1String(importtext::kNothingToImport)))
        << qPrintable(messageTexts().join(u'\n'));
    EXPECT_TRUE(import->acceptVisible());
    ASSERT_EQ(inventory.requests().size(), 1);
    EXPECT_TRUE(inventory.requests()[0].text.endsWith(QLatin1String("A1"))) << qPrintable(inventory.requests()[0].text);
}

} // namespace export_window_on_display_test
