// The real server with its windows on a virtual X display, ended by SIGTERM
// while ten clients are connected and idle and the work of a window waits for
// the operator: the price-list export's done box or its question whether to
// overwrite the destination, the transfer windows' password window of the
// operator's sign-in, or the customer-data import's question whether to
// accept the file. Each box or window goes with the program, and the work
// that waited for it ends without starting anything: the program ends with
// exit code 0, its closing line last (a build with the sanitizers reports
// work left waiting as a leak, with exit code 1), no export part is left, an
// earlier file is not overwritten and no customer of the file is stored.
// Skipped where Xvfb or xdotool is not installed.
#include "transfer/CustomerImportOnDisplay.h"

#include "transfer/TransferFixture.h"

#include "db/DatabaseFiles.h"
#include "support/DbFilesTestSupport.h"
#include "support/TestClient.h"
#include "transfer/ExportPart.h"
#include "transfer/PriceListExport.h"
#include "useridsvc/UserIdServiceFixture.h"

#include <QFileInfo>

#include <memory>
#include <ostream>
#include <vector>

namespace box_up_at_the_end_on_display_test {

using namespace cc::startup::test;

namespace {

constexpr int kIdleClients = 10;
const QString kExportTitle =
    QLatin1Char('^') + QLatin1String(cc::transfer::exporttext::kCaption) + QLatin1Char('$');
const QString kOperatorPassword = QStringLiteral("123");

class BoxUpAtTheEnd : public cc::transfer::test::CustomerImportOnDisplay {
protected:
    // Clients of the user-ID service, each served once (the list of users)
    // and then idle: they stay connected while the windows open and until the
    // program's end closes their connections. (Without them the sanitizers'
    // leak check can miss work left waiting: the few events of that end leave
    // a stale copy of a pointer to it in a buffer the thread keeps, which the
    // check takes for a reference.)
    void connectIdleClients()
    {
        for (int i = 0; i < kIdleClients; ++i) {
            auto client = std::make_unique<cc::test::TestClient>(ports.userId, serverVersionTag(),
                                                                 QStringLiteral("demolink"), server->working());
            ASSERT_TRUE(client->isConnected());
            const std::vector<QString> listed = cc::useridsvc::test::listUsers(*client);
            ASSERT_FALSE(listed.empty()) << "client " << i << " was not served; " << qPrintable(server->errors);
            ASSERT_EQ(listed.back(), QStringLiteral("@@EOF-AllUserIDs@@")) << "client " << i;
            idle.push_back(std::move(client));
        }
    }

    // The price list to export (one row) and the operator who signs in, with
    // a password, written while no server runs.
    void seedExport()
    {
        ASSERT_NO_FATAL_FAILURE(withServerDatabase([](cc::engine::Database &current) {
            const cc::transfer::test::SeedRow row{QStringLiteral("A1"),   QStringLiteral("First"), 10,
                                                  QStringLiteral("n/a"), 1, QStringLiteral("x"), QString()};
            cc::transfer::test::seedPriceRows(
                current, cc::transfer::priceListBaseName(false) + cc::db::dataSuffix(), {row});
            cc::transfer::test::seedUserAccount(current, QStringLiteral("OP1"), kOperatorPassword,
                                                QStringLiteral("Operator One"));
        }));
    }

    // F9, the log-in password and Yes open the export window. Its id.
    QString openExport() { return openClosingWindow(*hands, QStringLiteral("F9"), kExportTitle); }

    std::vector<std::unique_ptr<cc::test::TestClient>> idle;
};

// Which box of the export is up when the program ends.
struct ExportBox {
    const char *name;
    bool earlierFile; // the destination exists: the export asks whether to overwrite it
};

void PrintTo(const ExportBox &box, std::ostream *out)
{
    *out << box.name;
}

const ExportBox kExportBoxes[] = {{"DoneBox", false}, {"OverwriteQuestion", true}};

class ExportBoxUpAtTheEnd : public BoxUpAtTheEnd, public ::testing::WithParamInterface<ExportBox> { };

} // namespace

// The name typed, the export asked for and "Are you sure ...?" answered OK
// (one step left of its default Cancel); the next box is the one the program's
// end finds up: the done box once the file is written, or the question whether
// to overwrite the earlier file, before anything was begun.
TEST_P(ExportBoxUpAtTheEnd, GoesWithTheProgramAndTheExportStartsNothingMore)
{
    const ExportBox &box = GetParam();
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    ASSERT_NO_FATAL_FAILURE(seedExport());
    // The export's name ends at its first ".": the folder must have none.
    const QString name = QDir(folder()).filePath(QStringLiteral("prices"));
    ASSERT_FALSE(name.contains(u'.')) << qPrintable(name);
    const QString destination = cc::transfer::exportFilePath(name, cc::db::dataSuffix());
    const QByteArray earlier("the earlier export");
    if (box.earlierFile)
        writeIntoFolder(QFileInfo(destination).fileName(), earlier);
    ASSERT_NO_FATAL_FAILURE(startLoggedInOnDisplay());
    ASSERT_NO_FATAL_FAILURE(connectIdleClients());

    const QString window = openExport();
    ASSERT_FALSE(window.isEmpty()) << qPrintable(server->errors);
    // Signed in, the window is unlocked: the name and Alt+D reach it.
    ASSERT_TRUE(signIn(*hands, window, QStringLiteral("op1"), kOperatorPassword)) << qPrintable(server->errors);
    ASSERT_TRUE(hands->type(window, name));
    ASSERT_TRUE(hands->press(window, {QStringLiteral("alt+d")})); // "&Do Export Now"
    const QString sure = hands->windowTitled(kBoxTitle);
    ASSERT_FALSE(sure.isEmpty()) << qPrintable(server->errors);
    ASSERT_TRUE(hands->press(sure, {QStringLiteral("shift+Tab"), QStringLiteral("space")}));
    const QString up = hands->nextWindowTitled(kBoxTitle, sure);
    ASSERT_FALSE(up.isEmpty()) << "no box after the question; " << qPrintable(server->errors);
    if (!box.earlierFile) {
        ASSERT_TRUE(QFileInfo::exists(destination)) << "the box up is not the done box";
    }

    ASSERT_NO_FATAL_FAILURE(endByTerminationSignal(*server));
    const QString part = cc::transfer::exportPartPath(destination);
    EXPECT_FALSE(QFileInfo::exists(part));
    if (box.earlierFile) {
        EXPECT_EQ(cc::db::test::fileBytes(destination), earlier);
    }
    ASSERT_NO_FATAL_FAILURE(takeServerFolder());
    EXPECT_EQ(cc::transfer::unfinishedExportParts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(EachBox, ExportBoxUpAtTheEnd, ::testing::ValuesIn(kExportBoxes),
                         [](const ::testing::TestParamInfo<ExportBox> &info) { return std::string(info.param.name); });

// The operator's sign-in waits for the password window (a window of its own
// over the export window, not a box): it goes with the program, and the
// window stays locked.
TEST_F(BoxUpAtTheEnd, ThePasswordWindowOfTheSignInGoesWithTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    ASSERT_NO_FATAL_FAILURE(seedExport());
    ASSERT_NO_FATAL_FAILURE(startLoggedInOnDisplay());
    ASSERT_NO_FATAL_FAILURE(connectIdleClients());

    const QString window = openExport();
    ASSERT_FALSE(window.isEmpty()) << qPrintable(server->errors);
    ASSERT_TRUE(hands->press(window, {QStringLiteral("End")})); // the keyboard back from the closing question
    ASSERT_TRUE(hands->typeAndEnter(window, QStringLiteral("op1")));
    ASSERT_FALSE(hands->windowTitled(kPasswordTitle).isEmpty()) << "no password asked; " << qPrintable(server->errors);

    ASSERT_NO_FATAL_FAILURE(endByTerminationSignal(*server));
}

// The customer-data import's question whether to accept the verified file
// (OK its default) is up: the file's customer is not stored.
TEST_F(BoxUpAtTheEnd, TheAcceptanceQuestionGoesWithTheProgramAndNothingIsAccepted)
{
    // A new general outlet N1 of type RT in SR1 under S1, all 30 fields.
    const QByteArray file = "1, SR1, S1, RT, N1, New One, Jl. Baru 2, Blok C, Bandung, Jabar, Indonesia, 40112, "
                            "0221234, 0225678, 0229999, new@mail.id, www.new.id, Budi, Owner, 0224321, 0811222, "
                            "30, 1000, Bank Satu, 12345, 998877, 110, Receivables, COL1, DEL1\r\n";
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    ASSERT_NO_FATAL_FAILURE(seedServerFolder());
    const QString path = writeIntoFolder(QStringLiteral("customers.csv"), file);
    ASSERT_NO_FATAL_FAILURE(startLoggedInOnDisplay());
    ASSERT_NO_FATAL_FAILURE(connectIdleClients());

    QString importWindow;
    QString acceptQuestion;
    ASSERT_NO_FATAL_FAILURE(openAndVerifyUpToTheAcceptance(path, importWindow, acceptQuestion));

    ASSERT_NO_FATAL_FAILURE(endByTerminationSignal(*server));
    ASSERT_NO_FATAL_FAILURE(withServerDatabase(
        [](cc::engine::Database &db) { EXPECT_EQ(storedCustomer(db, QStringLiteral("N1")), QStringList()); }));
}

} // namespace box_up_at_the_end_on_display_test
