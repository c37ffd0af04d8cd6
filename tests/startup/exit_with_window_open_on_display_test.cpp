// The real server with its windows on a virtual X display, ended by SIGTERM
// while a window opened from the main window is still open: each transfer
// window, the receivables reconciliation and the calendar window. A client
// connected before the window opened adds a user account before and one while
// it is open; the program ends within 5 s with exit code 0, its closing line
// is the last it writes, and both accounts are stored. The same end comes
// while the price-list import or the customer-data import accepts a long
// file, between two of its runs: the acceptance ends after the run in hand,
// nothing of it is left waiting (which a build with the sanitizers reports as
// a leak, with exit code 1), the rows of the runs stored are there, the first
// ones of the file, and the rest is not. And the same end while a back-up
// started from its window copies: the back-up stops after the piece under
// way, the program ends as above with both accounts stored, and the next start
// removes the staged copy; the back-up log offers no restore from the folder
// cut short. And the same end while the verification of a price file waits
// for the inventory module's answer: it ends with the program, nothing of it
// left waiting. And the same end, or a kill, while a price-list export writes
// a large file over an earlier one: after SIGTERM the program ends as above and
// has removed the export's part and the engine's files beside it, after a kill
// the next start removes them; either way the destination is the earlier file
// or the whole export. Skipped where Xvfb or xdotool is not installed.
#include "ServerOnDisplay.h"

#include "calendar/editing/CalendarWindowTexts.h"
#include "db/BackupFiles.h"
#include "db/BackupLog.h"
#include "db/BackupRestoreTexts.h"
#include "db/MaintenanceFiles.h"
#include "platform/engine/DiscardedFile.h"
#include "platform/engine/Recordset.h"
#include "support/ServerWaits.h"
#include "tax/TaxPropertiesImport.h"
#include "calendar/modulemap/ConnectionMapTable.h"
#include "calendar/year/CalendarFiles.h"
#include "master/MasterServer.h"
#include "transfer/CustomerDataImport.h"
#include "transfer/CustomerImportOnDisplay.h"
#include "transfer/ExportPart.h"
#include "transfer/InventoryElsewhere.h"
#include "transfer/PriceListExport.h"
#include "transfer/PriceListImport.h"
#include "transfer/SecondarySubRouteImport.h"
#include "transfer/TransferFixture.h"
#include "useridsvc/UserIdServiceFixture.h"
#include "useridsvc/UsersTable.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

namespace exit_with_window_open_on_display_test {

using namespace cc::startup::test;

namespace {

const QString kLink = QStringLiteral("demolink");
const QString kAdded = QStringLiteral("@@AddUserIDIsDone@@");

struct OpenWindow {
    const char *name;      // of the test case
    const char *key;       // pressed in the main window (xdotool's name)
    const char *caption;
    bool closesEverything; // the closing question follows the password
};

void PrintTo(const OpenWindow &window, std::ostream *out)
{
    *out << window.name;
}

const OpenWindow kWindows[] = {
    {"CustomerDataImport", "F11", cc::transfer::customertext::kCaption, false},
    {"TaxPropertiesImport", "ctrl+t", cc::tax::importtext::kCaption, false},
    {"PriceListImport", "F6", cc::transfer::importtext::kCaption, true},
    {"SecondarySubRouteImport", "shift+F6", cc::transfer::subroutetext::kCaption, true},
    {"PriceListExport", "F9", cc::transfer::exporttext::kCaption, true},
    {"ReceivablesReconciliation", "ctrl+r", "Recalculate Customer Credit-Remaining", false},
    {"Calendar", "F2", cc::calendar::windowtext::kCaption, false},
};

// The IDs of the stored user accounts, in order.
QStringList storedUsers(cc::engine::Database &db)
{
    QStringList ids;
    const auto rows = db.openRecordset(QLatin1String("Select UserID from ") + cc::useridsvc::usersTableName()
                                           + QLatin1String(" Order by UserID"),
                                       cc::engine::RecordsetType::Snapshot);
    for (; !rows->eof(); rows->moveNext())
        ids << rows->value(0).toString().trimmed();
    rows->close();
    return ids;
}

class ExitWithWindowOpen : public ServerOnDisplay, public ::testing::WithParamInterface<OpenWindow> { };

} // namespace

TEST_P(ExitWithWindowOpen, EndsWithCodeZeroAndItsLastWritesStored)
{
    const OpenWindow &opened = GetParam();
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    ASSERT_NO_FATAL_FAILURE(startLoggedInOnDisplay());

    cc::test::TestClient earlier(ports.userId, serverVersionTag(), kLink, server->working());
    ASSERT_TRUE(earlier.isConnected());
    ASSERT_EQ(cc::useridsvc::test::ask(earlier, cc::useridsvc::test::addUserText({.userId = QStringLiteral("BEFORE")})),
              kAdded);

    const QString title = QLatin1Char('^') + QLatin1String(opened.caption) + QLatin1Char('$');
    const QString key = QLatin1String(opened.key);
    const QString window
        = opened.closesEverything ? openClosingWindow(*hands, key, title) : openWindow(*hands, key, title);
    ASSERT_FALSE(window.isEmpty()) << qPrintable(server->errors);

    // The connection made before the window goes on being served while it is open.
    ASSERT_EQ(cc::useridsvc::test::ask(earlier, cc::useridsvc::test::addUserText({.userId = QStringLiteral("WHILE")})),
              kAdded);

    ASSERT_NO_FATAL_FAILURE(endByTerminationSignal(*server));

    ASSERT_NO_FATAL_FAILURE(withServerDatabase([](cc::engine::Database &db) {
        EXPECT_EQ(storedUsers(db), (QStringList{QStringLiteral("BEFORE"), QStringLiteral("WHILE")}));
    }));
}

namespace {

// Records of all 30 fields (an empty field would end a record): new general
// outlets of type RT in SR1 under S1, coded C0001 on.
QString acceptedCode(int row)
{
    return QStringLiteral("C%1").arg(row, 4, 10, QLatin1Char('0'));
}

QByteArray newOutlets(int rows)
{
    QByteArray file;
    for (int r = 1; r <= rows; ++r)
        file += QStringLiteral("%1, SR1, S1, RT, %2, Outlet %1, Jl. Baru 2, Blok C, Bandung, Jabar, Indonesia, "
                               "40112, 0221234, 0225678, 0229999, else@mail.id, www.else.id, Budi, Owner, 0224321, "
                               "0811222, 30, 1000, Bank Satu, 12345, 998877, 110, Receivables, COL1, DEL1\r\n")
                    .arg(r)
                    .arg(acceptedCode(r))
                    .toLatin1();
    return file;
}

// The codes of the customers coded C..., in code order.
QStringList acceptedCustomers(cc::engine::Database &db)
{
    QStringList codes;
    const auto rows = db.openRecordset(
        QStringLiteral("Select Code from ServerMasterCustomerZCC Where Code Like 'C*' Order by Code"),
        cc::engine::RecordsetType::Snapshot);
    for (; !rows->eof(); rows->moveNext())
        codes << rows->value(0).toString().trimmed();
    rows->close();
    return codes;
}

// The visit order of SR1.
QStringList visitOrderOfSr1(cc::engine::Database &db)
{
    QStringList codes;
    const auto rows = db.openRecordset(
        QStringLiteral("Select OutletCode from SubRouteSequenceSR1ZCC Order by NoUrut"), cc::engine::RecordsetType::Snapshot);
    for (; !rows->eof(); rows->moveNext())
        codes << rows->value(0).toString().trimmed();
    rows->close();
    return codes;
}

const QString kOperatorPassword = QStringLiteral("123");
const QString kPriceImportTitle = QLatin1Char('^') + QLatin1String(cc::transfer::importtext::kCaption) + QLatin1Char('$');

// The items of a long standard price file, P0001 on.
QString priceCode(int row)
{
    return QStringLiteral("P%1").arg(row, 4, 10, QLatin1Char('0'));
}

// The codes stored in the price list, in code order.
QStringList storedPrices(cc::engine::Database &db)
{
    const QString table = cc::transfer::priceListBaseName(false) + QStringLiteral("ZCC");
    QStringList codes;
    if (!db.tableExists(table))
        return codes;
    const auto rows = db.openRecordset(QStringLiteral("Select Code from %1 Order by Code").arg(table),
                                       cc::engine::RecordsetType::Snapshot);
    for (; !rows->eof(); rows->moveNext())
        codes << rows->value(0).toString().trimmed();
    rows->close();
    return codes;
}

class ExitDuringAnAcceptance : public cc::transfer::test::CustomerImportOnDisplay {
protected:
    // OK or Yes to the acceptance's question; SIGTERM once the database file
    // has grown by the rows of the first runs (no test opens the file while
    // the server holds it), and the program ends as every exit here does.
    void endOnceTheFirstRunsAreStored(const QString &question, const QString &answer)
    {
        const qint64 before = QFileInfo(databaseFile).size();
        ASSERT_TRUE(hands->press(question, {answer}));
        ASSERT_TRUE(whileTheServerWorks([&] { return QFileInfo(databaseFile).size() >= before + 32 * 1024; }, {}, 5))
            << "no run was stored; " << qPrintable(server->errors);
        ASSERT_NO_FATAL_FAILURE(endByTerminationSignal(*server));
    }

    // The codes stored are the first ones of the file's `rows` (`code` of
    // each row number), in order, and not all of them: the acceptance had not
    // ended when the program did.
    static void expectFirstOnesOnly(const QStringList &stored, int rows, const std::function<QString(int)> &code)
    {
        ASSERT_FALSE(stored.isEmpty());
        EXPECT_LT(stored.size(), rows) << "the acceptance had ended before the program did";
        for (int i = 0; i < stored.size(); ++i)
            ASSERT_EQ(stored[i], code(i + 1)) << "stored row " << i + 1;
    }

    // The server's folder as the price-list import needs it: the operator who
    // signs in (OP1, password kOperatorPassword), the inventory module (module 1 of the module
    // map) at this computer on the port of `inventory`, and a standard price
    // file of `rows` items in `path`, described as the inventory module
    // describes them and of no largest unit (so no unit is compared).
    void preparePriceImport(const cc::transfer::PeerLink &inventory, const QString &path, int rows)
    {
        ASSERT_NO_FATAL_FAILURE(withServerDatabase([](cc::engine::Database &db) {
            cc::transfer::test::seedUserAccount(db, QStringLiteral("OP1"), kOperatorPassword, QStringLiteral("Operator One"));
        }));
        ASSERT_NO_FATAL_FAILURE(takeServerFolder());
        cc::settings::Settings::setValue(QStringLiteral("Ports/Inventory"), inventory.port);
        cc::settings::Settings::sync();
        {
            const cc::db::DatabasePtr main =
                cc::calendar::openMainFamilyFile(cc::db::databasePath(cc::db::DbFile::Main), QStringLiteral("MainZOTA"));
            ASSERT_TRUE(cc::calendar::storeModuleMapItem(*main, 1, inventory.host, inventory.password));
            main->close();
        }
        QTemporaryDir parts;
        const QString database = parts.filePath(QStringLiteral("prices.db"));
        const auto prices = cc::engine::Engine::instance().defaultWorkspace()->createDatabase(
            database, cc::db::creationConnectText(cc::db::creationPassword(cc::db::PasswordFamily::Main)));
        QList<cc::transfer::test::SeedRow> items;
        for (int r = 1; r <= rows; ++r)
            items << cc::transfer::test::SeedRow{priceCode(r), QStringLiteral("Item"), double(r), QStringLiteral("n/a"),
                                                 1, QStringLiteral("Unit"), QStringLiteral("PR")};
        cc::transfer::test::seedPriceRows(*prices, cc::transfer::priceListBaseName(false) + QStringLiteral("ZCC"), items);
        prices->close();
        cc::engine::Engine::instance().closeAll();
        ASSERT_TRUE(cc::transfer::writeStandardFile(path, database));
    }

    // F6 (Tools > Import > Price List), the log-in password, Yes to the
    // closing question; the operator signs in, and the file's name and Enter
    // begin the verification of the standard file `name`. The import window's id.
    void beginVerification(const QString &name, QString &importWindow)
    {
        importWindow = openClosingWindow(*hands, QStringLiteral("F6"), kPriceImportTitle);
        ASSERT_FALSE(importWindow.isEmpty()) << qPrintable(server->errors);
        ASSERT_TRUE(signIn(*hands, importWindow, QStringLiteral("op1"), kOperatorPassword))
            << qPrintable(server->errors);
        ASSERT_TRUE(hands->typeAndEnter(importWindow, name));
    }

    QString databaseFile;
};

} // namespace

TEST_F(ExitDuringAnAcceptance, ThePriceListEndsAfterTheRunInHandWithTheRunsStoredAndNothingLeftWaiting)
{
    constexpr int kRows = 3000;
    const cc::transfer::test::InventoryElsewhere inventory;
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    const QString name = QStringLiteral("prices.std"); // in the program folder, where a bare name is looked for
    ASSERT_NO_FATAL_FAILURE(preparePriceImport(inventory.link(), QDir(folder()).filePath(name), kRows));
    databaseFile = cc::db::databasePath(cc::db::DbFile::Current);
    ASSERT_NO_FATAL_FAILURE(startLoggedInOnDisplay());

    // The file verified item by item with the inventory module; its end box has OK.
    QString importWindow;
    ASSERT_NO_FATAL_FAILURE(beginVerification(name, importWindow));
    const QString verified = hands->windowTitled(kBoxTitle);
    ASSERT_FALSE(verified.isEmpty()) << "no end of the verification; " << qPrintable(server->errors);
    ASSERT_TRUE(hands->press(verified, {QStringLiteral("Return")}));
    ASSERT_TRUE(hands->noWindowTitled(kBoxTitle));

    // "&Accept Now" asks; Yes (No is the default).
    const QString question = hands->pressUntilWindowTitled(importWindow, {QStringLiteral("alt+a")}, kBoxTitle);
    ASSERT_FALSE(question.isEmpty()) << "no acceptance question; " << qPrintable(server->errors);
    ASSERT_NO_FATAL_FAILURE(endOnceTheFirstRunsAreStored(question, QStringLiteral("y")));

    ASSERT_NO_FATAL_FAILURE(
        withServerDatabase([&](cc::engine::Database &db) { expectFirstOnesOnly(storedPrices(db), kRows, priceCode); }));
}

// The same end while the verification of the price file waits for the
// inventory module's answer to an item (a module too busy to answer): the
// look-up's link closes with the program, and the verification ends with it,
// nothing of it left waiting.
TEST_F(ExitDuringAnAcceptance, AVerificationWaitingForTheInventoryModuleEndsWithTheProgram)
{
    const cc::transfer::test::InventoryElsewhere inventory(cc::transfer::test::InventoryElsewhere::Answers::Nothing);
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    const QString name = QStringLiteral("prices.std");
    ASSERT_NO_FATAL_FAILURE(preparePriceImport(inventory.link(), QDir(folder()).filePath(name), 20));
    ASSERT_NO_FATAL_FAILURE(startLoggedInOnDisplay());

    QString importWindow;
    ASSERT_NO_FATAL_FAILURE(beginVerification(name, importWindow));
    whileTheServerWorks([&] { return inventory.asked() > 0; }, {}, 5);
    ASSERT_EQ(inventory.asked(), 1) << "no item was looked up; " << qPrintable(server->errors);

    ASSERT_NO_FATAL_FAILURE(endByTerminationSignal(*server));
}

TEST_F(ExitDuringAnAcceptance, TheCustomerDataEndsAfterTheRunInHandWithTheRunsStoredAndNothingLeftWaiting)
{
    constexpr int kRows = 600;
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    ASSERT_NO_FATAL_FAILURE(seedServerFolder());
    databaseFile = cc::db::databasePath(cc::db::DbFile::Current);
    const QString name = QStringLiteral("outlets.csv"); // in the program folder, where a bare name is looked for
    writeIntoFolder(name, newOutlets(kRows));
    ASSERT_NO_FATAL_FAILURE(startLoggedInOnDisplay());
    QString importWindow;
    QString acceptQuestion;
    ASSERT_NO_FATAL_FAILURE(openAndVerifyUpToTheAcceptance(name, importWindow, acceptQuestion));
    ASSERT_NO_FATAL_FAILURE(endOnceTheFirstRunsAreStored(acceptQuestion, QStringLiteral("Return")));

    ASSERT_NO_FATAL_FAILURE(withServerDatabase([&](cc::engine::Database &db) {
        const QStringList stored = acceptedCustomers(db);
        ASSERT_NO_FATAL_FAILURE(expectFirstOnesOnly(stored, kRows, acceptedCode));
        EXPECT_EQ(visitOrderOfSr1(db), stored);
        EXPECT_EQ(cc::master::test::outletCounters(db), rtCountedAtItsPlaces(double(stored.size())));
    }));
}

namespace {

// The back-up window's caption up to the first sign a title pattern would read
// otherwise.
QString backUpWindowTitle()
{
    const QString caption = QLatin1String(cc::db::backuptext::kWindowCaption);
    return QLatin1Char('^') + caption.left(caption.indexOf(u'('));
}

class ExitDuringABackUp : public ServerOnDisplay {
protected:
    // The folder the server keeps its back-ups in, as its window made it (its
    // one "BAK-*" folder); empty before the window has made it.
    QString backups() const
    {
        const QStringList made = QDir(folder()).entryList({QStringLiteral("BAK-*")}, QDir::Dirs);
        return made.size() == 1 ? QDir(folder()).filePath(made.first()) : QString();
    }

    // Once the back-up copies the archive: its staged copy, under way. Empty
    // when a back-up had copied it whole before it was seen (the copy can be
    // that quick on an idle machine), or when the server idled without one.
    QString stagedArchiveUnderWay(const QString &archive)
    {
        const QString name = QFileInfo(archive).fileName();
        const QString staged = name + QLatin1String(cc::db::kStagedEnding);
        QString found;
        whileTheServerWorks(
            [&] {
                // The copies go wherever the back-up puts its data files.
                QDirIterator it(backups(), {name, staged}, QDir::Files, QDirIterator::Subdirectories);
                if (it.hasNext())
                    found = it.next();
                return !found.isEmpty();
            },
            {}, 1);
        return found.endsWith(staged) ? found : QString();
    }

    // Files below the back-up folder that a copy stages or sets aside.
    QStringList stagedOrAsideBackUps() const
    {
        QStringList found;
        QDirIterator it(backups(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String(cc::db::kStagedEnding)) || path.endsWith(QLatin1String(cc::db::kAsideEnding)))
                found << path;
        }
        return found;
    }

    // The folders the back-up logs of the back-up folder offer for a restore.
    QStringList offeredForRestore() const
    {
        QStringList folders;
        const QDir dir(backups());
        for (const QString &log : dir.entryList({QStringLiteral("BAK-*.*")}, QDir::Files)) {
            const auto entries = cc::db::readBackupLog(dir.filePath(log), QDateTime::currentDateTime());
            for (const cc::db::BackupLogEntry &entry : entries.value_or(QList<cc::db::BackupLogEntry>{}))
                folders << entry.folderPath.trimmed();
        }
        return folders;
    }
};

} // namespace

TEST_F(ExitDuringABackUp, EndsWithCodeZeroAndTheNextStartClearsWhatTheCutCopyLeft)
{
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    // A large file among the data files, quiet by the time of the back-up: it
    // is copied while the services serve, 32 pieces.
    ASSERT_NO_FATAL_FAILURE(takeServerFolder());
    const QString archive = QDir(cc::db::dataFolderPath()).filePath(QStringLiteral("Archive.ZCC"));
    {
        QFile file(archive);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray mebibyte(1024 * 1024, 'a');
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(file.write(mebibyte), mebibyte.size());
    }
    ASSERT_NO_FATAL_FAILURE(startLoggedInOnDisplay());

    cc::test::TestClient earlier(ports.userId, serverVersionTag(), kLink, server->working());
    ASSERT_TRUE(earlier.isConnected());
    ASSERT_EQ(cc::useridsvc::test::ask(earlier, cc::useridsvc::test::addUserText({.userId = QStringLiteral("BEFORE")})),
              kAdded);
    const QString window = openClosingWindow(*hands, QStringLiteral("ctrl+b"), backUpWindowTitle());
    ASSERT_FALSE(window.isEmpty()) << qPrintable(server->errors);
    ASSERT_FALSE(backups().isEmpty()) << "the window made no back-up folder";
    ASSERT_EQ(cc::useridsvc::test::ask(earlier, cc::useridsvc::test::addUserText({.userId = QStringLiteral("WHILE")})),
              kAdded);

    // Action, Yes; SIGTERM once the archive's copy is under way. A back-up
    // that copied it whole first is let end, its folder removed, and made again.
    QString staged;
    for (int attempt = 0; attempt < 3 && staged.isEmpty(); ++attempt) {
        const QString question = hands->pressUntilWindowTitled(window, {QStringLiteral("alt+a")}, kBoxTitle);
        ASSERT_FALSE(question.isEmpty()) << "no confirmation; " << qPrintable(server->errors);
        ASSERT_TRUE(hands->press(question, {QStringLiteral("y")}));
        staged = stagedArchiveUnderWay(archive);
        if (!staged.isEmpty())
            break;
        const QString finished = hands->nextWindowTitled(kBoxTitle, question);
        ASSERT_FALSE(finished.isEmpty()) << "the back-up neither copied nor ended; " << qPrintable(server->errors);
        ASSERT_TRUE(hands->press(finished, {QStringLiteral("Return")}));
        ASSERT_TRUE(hands->noWindowTitled(kBoxTitle));
        for (const QString &made : QDir(backups()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(QDir(backups()).filePath(made)).removeRecursively();
    }
    ASSERT_FALSE(staged.isEmpty()) << "each back-up copied the archive whole before it was seen";
    ASSERT_NO_FATAL_FAILURE(endByTerminationSignal(*server));

    // The back-up stopped after the piece under way; its folder is noted.
    const QString cut = QFileInfo(QFileInfo(staged).path()).path();
    EXPECT_TRUE(QFileInfo::exists(staged));
    EXPECT_LT(QFileInfo(staged).size(), QFileInfo(archive).size());
    ASSERT_NO_FATAL_FAILURE(withServerDatabase([](cc::engine::Database &db) {
        EXPECT_EQ(storedUsers(db), (QStringList{QStringLiteral("BEFORE"), QStringLiteral("WHILE")}));
    }));
    EXPECT_EQ(cc::db::backupUnderWay(), cut);

    // The next start, as a service manager makes it.
    server = std::make_unique<StartedProgram>(folder(), StartedProgram::Mode::Unattended, launcher);
    ASSERT_TRUE(server->waitForError(QLatin1String(kMainWindowOpen))) << qPrintable(server->errors);
    ASSERT_TRUE(stop()) << qPrintable(server->errors);
    EXPECT_EQ(stagedOrAsideBackUps(), QStringList());
    EXPECT_FALSE(offeredForRestore().contains(cut));
    ASSERT_NO_FATAL_FAILURE(takeServerFolder());
    EXPECT_EQ(cc::db::backupUnderWay(), QString());
}

namespace {

// How an export is cut short.
struct ExportEnd {
    const char *name;
    bool killed; // SIGKILL; else SIGTERM
};

void PrintTo(const ExportEnd &end, std::ostream *out)
{
    *out << end.name;
}

const ExportEnd kExportEnds[] = {{"Terminated", false}, {"Killed", true}};

class ExitDuringAnExport : public ServerOnDisplay, public ::testing::WithParamInterface<ExportEnd> {
protected:
    // The destination holds the earlier bytes or the whole export of `rows` rows.
    void expectEarlierOrWhole(const QString &destination, const QByteArray &earlier, int rows)
    {
        if (cc::db::test::fileBytes(destination) == earlier)
            return;
        int exported = -1;
        EXPECT_TRUE(cc::transfer::test::readStandardFile(
            destination, cc::transfer::exportFilePassword(loginPassword), [&](cc::engine::Database &db) {
                const auto count = db.openRecordset(
                    QStringLiteral("Select Count(*) from ") + cc::transfer::priceListBaseName(false)
                        + cc::db::dataSuffix(),
                    cc::engine::RecordsetType::Snapshot);
                exported = count->value(0).toInt();
                count->close();
            }))
            << "the destination is neither the earlier file nor an export";
        EXPECT_EQ(exported, rows) << "the destination holds part of the export";
    }
};

} // namespace

TEST_P(ExitDuringAnExport, NoPartNorItsJournalOutlivesTheNextStartAndTheDestinationIsEarlierOrWhole)
{
    // Enough rows that an export whose time per row grew with the rows written
    // (the n-th row reading n - 1 row ids) took long past the program's end.
    constexpr int kRows = 15000;
    const ExportEnd &end = GetParam();
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    ASSERT_NO_FATAL_FAILURE(withServerDatabase([](cc::engine::Database &db) {
        cc::transfer::test::seedNumberedPriceRows(
            db, cc::transfer::priceListBaseName(false) + cc::db::dataSuffix(), kRows);
        cc::transfer::test::seedUserAccount(db, QStringLiteral("OP1"), kOperatorPassword,
                                            QStringLiteral("Operator One"));
    }));
    // The export's name ends at its first ".": the folder must have none.
    const QString name = QDir(folder()).filePath(QStringLiteral("prices"));
    ASSERT_FALSE(name.contains(u'.')) << qPrintable(name);
    const QString destination = cc::transfer::exportFilePath(name, cc::db::dataSuffix());
    const QByteArray earlier("the earlier export");
    writeIntoFolder(QFileInfo(destination).fileName(), earlier);
    const QString part = cc::transfer::exportPartPath(destination);
    ASSERT_NO_FATAL_FAILURE(startLoggedInOnDisplay());

    // F9, the log-in password and Yes; the operator signs in, names the file
    // and exports, OK to "Are you sure ...?" and to "Destination file exists
    // ..." (one step left of their default Cancel).
    const QString window = openClosingWindow(*hands, QStringLiteral("F9"),
                                             QLatin1Char('^') + QLatin1String(cc::transfer::exporttext::kCaption)
                                                 + QLatin1Char('$'));
    ASSERT_FALSE(window.isEmpty()) << qPrintable(server->errors);
    ASSERT_TRUE(signIn(*hands, window, QStringLiteral("op1"), kOperatorPassword)) << qPrintable(server->errors);
    ASSERT_TRUE(hands->type(window, name));
    ASSERT_TRUE(hands->press(window, {QStringLiteral("alt+d")}));
    const QString sure = hands->windowTitled(kBoxTitle);
    ASSERT_FALSE(sure.isEmpty()) << qPrintable(server->errors);
    ASSERT_TRUE(hands->press(sure, {QStringLiteral("shift+Tab"), QStringLiteral("space")}));
    const QString overwrite = hands->nextWindowTitled(kBoxTitle, sure);
    ASSERT_FALSE(overwrite.isEmpty()) << qPrintable(server->errors);

    // The end comes once the export writes its part.
    ASSERT_TRUE(hands->press(overwrite, {QStringLiteral("shift+Tab"), QStringLiteral("space")}));
    whileTheServerWorks([&] { return QFileInfo::exists(part); }, {}, 1);
    ASSERT_TRUE(QFileInfo::exists(part)) << "no export began; " << qPrintable(server->errors);
    if (end.killed) {
        server->process.kill();
        ASSERT_TRUE(server->finishes());
        ASSERT_TRUE(QFileInfo::exists(part)) << "the export had ended before the kill";
        ASSERT_NO_FATAL_FAILURE(takeServerFolder());
        EXPECT_EQ(cc::transfer::unfinishedExportParts(), QStringList{part});
    } else {
        // The program's own end leaves nothing for the next start.
        ASSERT_NO_FATAL_FAILURE(endByTerminationSignal(*server));
        EXPECT_FALSE(QFileInfo::exists(part));
        for (const QString &beside : cc::engine::engineFilesBeside(part))
            EXPECT_FALSE(QFileInfo::exists(beside)) << qPrintable(beside);
        ASSERT_NO_FATAL_FAILURE(takeServerFolder());
        EXPECT_EQ(cc::transfer::unfinishedExportParts(), QStringList());
        expectEarlierOrWhole(destination, earlier, kRows);
        return;
    }
    expectEarlierOrWhole(destination, earlier, kRows);

    // The next start, as a service manager makes it.
    server = std::make_unique<StartedProgram>(folder(), StartedProgram::Mode::Unattended, launcher);
    ASSERT_TRUE(server->waitForError(QLatin1String(kMainWindowOpen))) << qPrintable(server->errors);
    ASSERT_TRUE(stop()) << qPrintable(server->errors);
    EXPECT_FALSE(QFileInfo::exists(part));
    for (const QString &beside : cc::engine::engineFilesBeside(part))
        EXPECT_FALSE(QFileInfo::exists(beside)) << qPrintable(beside);
    ASSERT_NO_FATAL_FAILURE(takeServerFolder());
    EXPECT_EQ(cc::transfer::unfinishedExportParts(), QStringList());
    expectEarlierOrWhole(destination, earlier, kRows);
}

INSTANTIATE_TEST_SUITE_P(EachEnd, ExitDuringAnExport, ::testing::ValuesIn(kExportEnds),
                         [](const ::testing::TestParamInfo<ExportEnd> &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(EachWindow, ExitWithWindowOpen, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<OpenWindow> &info) { return std::string(info.param.name); });

} // namespace exit_with_window_open_on_display_test
