// The window RecalculateCreditRemaining off screen with scripted boxes: both
// sides found through the registry in a temporary folder, the three service
// listeners closed while it is open and listening again however it closes, the
// two questions, a side that is missing, and the window after a run. Then the
// window in the folder of a real server, which found its own data where that
// server's calendar arrival recorded it.
#include "support/DbFilesTestSupport.h"

#include "../../master/MasterServer.h"
#include "../../master/customers/CustomerRecordText.h"
#include "credit/gui/RecalculateCreditRemaining.h"
#include "db/ComputerSetupTable.h"
#include "platform/registry/Registry.h"
#include "platform/settings/Settings.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"
#include "support/ListenersUnderTest.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace recalculate_credit_remaining_window_test {

using namespace cc::credit;
using cc::ui::Answer;

namespace {

const QString kOwnLogin = QStringLiteral("own");
const QString kSiLogin = QStringLiteral("sib");
const QString kLocationKey = QStringLiteral("Software\\ZUK Software");

std::shared_ptr<cc::engine::Database> createFile(const QString &path, const QString &password)
{
    QDir().mkpath(QFileInfo(path).path());
    return cc::engine::Engine::instance().defaultWorkspace()->createDatabase(path,
                                                                             cc::db::creationConnectText(password));
}

QString suffixed(const char *name)
{
    return QLatin1String(name) + cc::db::dataSuffix();
}

// A module's local database with its ComputerSetup row.
void makeLocal(const QString &path, const QString &login)
{
    const auto local = createFile(path, cc::db::test::localPassword());
    cc::db::createComputerSetupTable(*local);
    local->execute(u"Insert into ComputerSetup (ComputerSetupCalender, AutoLoginPassword) values (1, ?)"_qs, {login});
    local->close();
}

QString sidePassword(const QString &login)
{
    return login + cc::dataguard::passwordPieces().CurrentMidPart + login;
}

QString siDatabaseIn(const QString &folder)
{
    return QDir(folder).filePath(u"SvrSI/SvrSumSI."_qs + cc::db::dataSuffix());
}

// The sales-invoice module's files in `folder`: customer C1 owes 280 on the
// general account (sales 300 and tax 30, less a payment of 50), and the year
// file of the current period code (2031 in these fixtures) is there.
void makeSalesInvoiceSide(const QString &folder)
{
    makeLocal(QDir(folder).filePath(u"MainlocalSI."_qs + cc::db::dataSuffix()), kSiLogin);
    const auto si = createFile(siDatabaseIn(folder), sidePassword(kSiLogin));
    si->execute(QLatin1String("CREATE TABLE ") + suffixed("DetailARCard")
                + QLatin1String(" (ServerConfirmNumber Double, DateTRN DateTime, NumberTRN Text(20), "
                                "CustomerCode Text(20), TypeOfTRN Integer, ReferenceNumber Text(20), "
                                "DocumentName Text(20), DocumentNote Text(20), PaymentDate DateTime, "
                                "SalesAmount Double, PaymentAmount Double, CreditNoteAmount Double, "
                                "DebetNoteAmount Double, TaxAmount Double, CreditTerm Integer, "
                                "GroupProduct Text(12))"));
    si->execute(QLatin1String("INSERT INTO ") + suffixed("DetailARCard")
                + QLatin1String(" (NumberTRN, CustomerCode, TypeOfTRN, SalesAmount, PaymentAmount, "
                                "CreditNoteAmount, DebetNoteAmount, TaxAmount, GroupProduct) VALUES "
                                "('N1', 'C1', 9, 300, 50, 0, 0, 30, '$general$')"));
    cc::schema::createTable(*si, cc::schema::pendingARSummaryOutletLayout(), suffixed("ARSummaryOutlet"));
    si->close();
    createFile(QDir(folder).filePath(u"SvrSI/SvTrnSI2031."_qs + cc::db::dataSuffix()), cc::db::test::localPassword())
        ->close();
}

// CreditRemains of customer C1 in a current database opened with `connect`.
double creditRemainsOfC1(const QString &path, const QString &connect)
{
    const auto own = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(path, false, true, connect);
    const auto set = own->openRecordset(QLatin1String("Select CreditRemains From ") + suffixed("ServerMasterCustomer")
                                            + QLatin1String(" Where Code = 'C1'"),
                                        cc::engine::RecordsetType::Snapshot);
    const double remains = set->eof() ? -1 : set->value(0).toDouble();
    own->close();
    return remains;
}

// The window on listeners of its own, driven with the boxes a fixture scripts.
class WindowDriver {
protected:
    explicit WindowDriver(std::shared_ptr<cc::ui::ScriptedBoxes> scripted)
        : boxes_(std::move(scripted))
    { }
    ~WindowDriver() { closeWindow(); }

    // The window gone and its listeners with it.
    void closeWindow()
    {
        delete window;
        window = nullptr;
        windowPorts.listeners.reset();
    }

    void open()
    {
        CreditRecalculation::Services services;
        services.closeListeners = [this] { windowPorts.listeners->closeAllListeners(); };
        services.listenAgain = [this] { windowPorts.listeners->listenAllAgain(); };
        services.year = [] { return cc::db::currentPeriodYear(); };
        window = new gui::RecalculateCreditRemaining(std::move(services));
        window->load();
        window->show();
    }

    template <class T>
    T *control(const char *name)
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Clicks "A c t i o n" and waits until the run has shown `boxes` boxes and ended.
    void act(int boxesShown)
    {
        QTest::mouseClick(control<QPushButton>("SSCommand1_0"), Qt::LeftButton);
        ASSERT_TRUE(
            cc::test::waitUntil([&] { return boxes_->messages().size() >= boxesShown && !window->logic().running(); },
                                10000));
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto &shown : boxes_->messages())
            texts << shown.request.text;
        return texts;
    }

    cc::test::ListenersUnderTest windowPorts;
    gui::RecalculateCreditRemaining *window = nullptr;

private:
    std::shared_ptr<cc::ui::ScriptedBoxes> boxes_;
};

class RecalculateWindow : public cc::db::test::DbFilesTest, public WindowDriver {
protected:
    RecalculateWindow()
        : WindowDriver(boxes)
    { }

    void SetUp() override
    {
        DbFilesTest::SetUp();
        ownFolder = QDir(root.path()).filePath(u"cc"_qs);
        siFolder = QDir(root.path()).filePath(u"si"_qs);
        ASSERT_NO_FATAL_FAILURE(setLocation(u"DuruzaDULocation"_qs, ownFolder));
        ASSERT_NO_FATAL_FAILURE(setLocation(u"ServerSILocation"_qs, siFolder));
        makeOwnSide();
        makeSalesInvoiceSide(siFolder);
        cc::engine::Engine::instance().closeAll();

        ASSERT_TRUE(windowPorts.start());
    }

    void TearDown() override
    {
        closeWindow();
        cc::settings::Settings::remove(QStringLiteral("Registry"));
        DbFilesTest::TearDown();
    }

    static void setLocation(const QString &name, const QString &folder)
    {
        QString value = QDir::toNativeSeparators(folder).replace(u'/', u'\\') + u"\\Server.exe"_qs;
        ASSERT_TRUE(cc::registry::RegSetValue(cc::registry::Hive::LocalMachine, kLocationKey, 1, name, value));
    }

    QString ownDatabase() const { return QDir(ownFolder).filePath(u"SvrCC/SvrSumCC."_qs + cc::db::dataSuffix()); }
    QString siDatabase() const { return siDatabaseIn(siFolder); }

    void makeOwnSide()
    {
        makeLocal(QDir(ownFolder).filePath(u"MainLocalZOTA."_qs + cc::db::dataSuffix()), kOwnLogin);
        const auto own = createFile(ownDatabase(), sidePassword(kOwnLogin));
        cc::schema::createTable(*own, cc::schema::customerLayout(), suffixed("ServerMasterCustomer"));
        cc::schema::createTable(*own, cc::schema::customerMultiCreditLayout(),
                                suffixed("ServerMasterCustomerMultiCreditLimitETC"));
        own->execute(QLatin1String("INSERT INTO ") + suffixed("ServerMasterCustomer")
                     + QLatin1String(" (Code, Division, CreditLimit, CreditRemains) VALUES ('C1', '$general$', 1000, 1)"));
        own->close();
    }

    double creditRemains()
    {
        return creditRemainsOfC1(ownDatabase(), cc::db::openConnectText(sidePassword(kOwnLogin)));
    }

    void expectProgressReset()
    {
        for (const char *name : {"Label3", "Label4"})
            EXPECT_FALSE(control<QLabel>(name)->isVisible()) << name;
        for (const char *name : {"ProgressBar1", "ProgressBar2"})
            EXPECT_FALSE(control<QProgressBar>(name)->isVisible()) << name;
        EXPECT_EQ(control<QLabel>("SSPanel1_0")->text(), QString());
        EXPECT_EQ(control<QLabel>("SSPanel1_1")->text(), QString());
        EXPECT_EQ(control<QGroupBox>("Frame1_1")->title(), QString());
        EXPECT_EQ(control<QLabel>("SSPanel2_2")->text(), u"RECALCULATE CREDIT REMAINING"_qs);
        EXPECT_TRUE(window->isEnabled());
    }

    QTemporaryDir root;
    QString ownFolder, siFolder;
};

} // namespace

TEST_F(RecalculateWindow, ThePortsRefuseNewConnectionsUntilTheWindowCloses)
{
    const std::function<void(gui::RecalculateCreditRemaining *)> ways[] = {
        [](gui::RecalculateCreditRemaining *w) { QTest::mouseClick(w->findChild<QPushButton *>(u"SSCommand1_1"_qs), Qt::LeftButton); },
        [](gui::RecalculateCreditRemaining *w) { w->close(); }, // the close box
    };
    for (const auto &closeIt : ways) {
        ASSERT_TRUE(windowPorts.allListen());
        open();
        EXPECT_EQ(window->windowTitle(), u"Recalculate Customer Credit-Remaining"_qs);
        EXPECT_FALSE(windowPorts.anyListens());
        closeIt(window);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(windowPorts.allListen());
        delete window;
        window = nullptr;
    }
}

TEST_F(RecalculateWindow, CancelInEitherQuestionOpensNothing)
{
    const struct {
        QList<Answer> answers;
        int boxes;
    } cases[] = {{{}, 1} /* the default is Cancel */, {{Answer::Cancel}, 1}, {{Answer::OK, Answer::Cancel}, 2}};
    open();
    for (const auto &c : cases) {
        boxes->clear();
        for (Answer a : c.answers)
            boxes->queueAnswer(a);
        ASSERT_NO_FATAL_FAILURE(act(c.boxes));
        QTest::qWait(50);
        EXPECT_EQ(boxes->messages().size(), c.boxes);
        EXPECT_EQ(boxes->messages().front().request.defaultAnswer, Answer::Cancel);
        EXPECT_TRUE(window->isEnabled());
    }
    EXPECT_EQ(boxTexts().last(), kRecalculateReconfirm);
    EXPECT_EQ(cc::engine::Engine::instance().defaultWorkspace()->databaseCount(), 0) << "nothing was opened";
    EXPECT_DOUBLE_EQ(creditRemains(), 1);
}

TEST_F(RecalculateWindow, ARunSetsTheRemainingCreditAndResetsTheWindow)
{
    open();
    boxes->queueAnswer(Answer::OK);
    boxes->queueAnswer(Answer::OK);
    ASSERT_NO_FATAL_FAILURE(act(3));
    EXPECT_EQ(boxTexts(), (QStringList{kRecalculateQuestion, kRecalculateReconfirm, kRecalculateDone}));
    expectProgressReset();
    window->close();
    EXPECT_DOUBLE_EQ(creditRemains(), 1000 - 280);
}

TEST_F(RecalculateWindow, AMissingSalesInvoiceFileChangesNothingAndIsReported)
{
    ASSERT_TRUE(QFile::remove(siDatabase()));
    open();
    boxes->queueAnswer(Answer::OK);
    boxes->queueAnswer(Answer::OK);
    ASSERT_NO_FATAL_FAILURE(act(3));
    ASSERT_EQ(boxTexts().size(), 3);
    EXPECT_NE(boxTexts()[2], kRecalculateDone);
    EXPECT_TRUE(boxTexts()[2].contains(u"Sales-Invoice"_qs)) << boxTexts()[2].toStdString();
    expectProgressReset();
    window->close();
    EXPECT_DOUBLE_EQ(creditRemains(), 1);
}

namespace {

// The scripted boxes of a fixture that has none from its base; made before the
// window driver that shows them.
struct ScriptedBoxesHeld {
    std::shared_ptr<cc::ui::ScriptedBoxes> boxes = std::make_shared<cc::ui::ScriptedBoxes>();
    cc::ui::ScopedPresenter presenter{boxes};
};

// The folder of a real server that has been through a calendar arrival, as a
// new user has it: the server records its own program path there, and its
// customer C1 (credit limit 5000) was saved through the client-module port.
// The window then runs in that folder, as the windowed server's own does
// after the operator's log-in, with the sales-invoice module's files in a
// folder of their own, named the way an operator writes ServerSILocation on
// this host.
class RecalculateInAServersFolder : public cc::master::test::MasterServer,
                                    protected ScriptedBoxesHeld,
                                    public WindowDriver {
protected:
    RecalculateInAServersFolder()
        : WindowDriver(ScriptedBoxesHeld::boxes)
    { }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startServing());
        ASSERT_EQ(ask(cc::master::customers::test::addCustomers(cc::master::customers::test::plainCustomer(u"C1"_qs))),
                  u"@@ADDCUSTOMERSDONE@@ 1"_qs);
        ASSERT_TRUE(stop());

        cc::settings::Settings::open(folder());
        cc::dataguard::buildPasswordPieces();
        cc::dataguard::resetDataGuardBracket();
        cc::dataguard::DataGuard::instance().PrepareGuard();
        cc::db::WorkspaceRegistry::instance().clear();
        // The operator logged in to it (the server keeps no log-in password
        // in its set-up row without the log-in bypass).
        cc::db::setLoginPassword(loginPassword);
        cc::db::setCurrentPeriodSource([] { return cc::db::CurrentPeriod{QStringLiteral("20310304"), 3}; });
        const QString siFolder = QDir(siRoot.path()).filePath(u"si"_qs);
        makeSalesInvoiceSide(siFolder);
        QString location = siFolder + u"/SalesInvoice.exe"_qs;
        ASSERT_TRUE(cc::registry::RegSetValue(cc::registry::Hive::LocalMachine, kLocationKey, 1, u"ServerSILocation"_qs,
                                              location));
        cc::engine::Engine::instance().closeAll();
        ASSERT_TRUE(windowPorts.start());
    }

    void TearDown() override
    {
        closeWindow();
        cc::engine::Engine::instance().closeAll();
        cc::db::WorkspaceRegistry::instance().clear();
        cc::db::setCurrentPeriodSource({});
        cc::db::setLoginPassword({});
        cc::dataguard::resetDataGuardBracket();
        MasterServer::TearDown();
    }

    QTemporaryDir siRoot;
};

} // namespace

TEST_F(RecalculateInAServersFolder, ARunFindsTheDataWhereTheServersCalendarArrivalSaidItIs)
{
    open();
    boxes->queueAnswer(Answer::OK);
    boxes->queueAnswer(Answer::OK);
    ASSERT_NO_FATAL_FAILURE(act(3));
    EXPECT_EQ(boxTexts(), (QStringList{kRecalculateQuestion, kRecalculateReconfirm, kRecalculateDone}));
    window->close();
    cc::engine::Engine::instance().closeAll();
    EXPECT_DOUBLE_EQ(creditRemainsOfC1(currentDatabasePath(), currentConnect()), 5000 - 280);
}

} // namespace recalculate_credit_remaining_window_test
