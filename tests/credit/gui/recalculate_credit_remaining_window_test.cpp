// The window RecalculateCreditRemaining off screen with scripted boxes: both
// sides found through the registry in a temporary folder, the three service
// listeners closed while it is open and listening again however it closes, the
// two questions, a side that is missing, and the window after a run.
#include "support/DbFilesTestSupport.h"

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

class RecalculateWindow : public cc::db::test::DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        ownFolder = QDir(root.path()).filePath(u"cc"_qs);
        siFolder = QDir(root.path()).filePath(u"si"_qs);
        setLocation(u"DuruzaDULocation"_qs, ownFolder);
        setLocation(u"ServerSILocation"_qs, siFolder);
        makeOwnSide();
        makeSalesInvoiceSide();
        cc::engine::Engine::instance().closeAll();

        ASSERT_TRUE(ports.start());
    }

    void TearDown() override
    {
        delete window;
        ports.listeners.reset();
        cc::settings::Settings::remove(QStringLiteral("Registry"));
        DbFilesTest::TearDown();
    }

    static void setLocation(const QString &name, const QString &folder)
    {
        QString value = QDir::toNativeSeparators(folder).replace(u'/', u'\\') + u"\\Server.exe"_qs;
        ASSERT_TRUE(cc::registry::RegSetValue(cc::registry::Hive::LocalMachine, u"Software\\ZUK Software"_qs, 1, name,
                                              value));
    }

    static std::shared_ptr<cc::engine::Database> createFile(const QString &path, const QString &password)
    {
        QDir().mkpath(QFileInfo(path).path());
        return cc::engine::Engine::instance().defaultWorkspace()->createDatabase(
            path, cc::db::creationConnectText(password));
    }

    static QString suffixed(const char *name) { return QLatin1String(name) + cc::db::dataSuffix(); }

    static void makeLocal(const QString &path, const QString &login)
    {
        const auto local = createFile(path, cc::db::test::localPassword());
        cc::db::createComputerSetupTable(*local);
        local->execute(u"Insert into ComputerSetup (ComputerSetupCalender, AutoLoginPassword) values (1, ?)"_qs,
                       {login});
        local->close();
    }

    static QString sidePassword(const QString &login)
    {
        return login + cc::dataguard::passwordPieces().CurrentMidPart + login;
    }

    QString ownDatabase() const { return QDir(ownFolder).filePath(u"SvrCC/SvrSumCC."_qs + cc::db::dataSuffix()); }
    QString siDatabase() const { return QDir(siFolder).filePath(u"SvrSI/SvrSumSI."_qs + cc::db::dataSuffix()); }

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

    void makeSalesInvoiceSide()
    {
        makeLocal(QDir(siFolder).filePath(u"MainlocalSI."_qs + cc::db::dataSuffix()), kSiLogin);
        const auto si = createFile(siDatabase(), sidePassword(kSiLogin));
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
        // The year of the current period code (2031 in this fixture).
        createFile(QDir(siFolder).filePath(u"SvrSI/SvTrnSI2031."_qs + cc::db::dataSuffix()),
                   cc::db::test::localPassword())
            ->close();
    }

    double creditRemains()
    {
        const auto own = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            ownDatabase(), false, true, cc::db::openConnectText(sidePassword(kOwnLogin)));
        const auto set = own->openRecordset(QLatin1String("Select CreditRemains From ") + suffixed("ServerMasterCustomer"),
                                            cc::engine::RecordsetType::Snapshot);
        const double remains = set->value(0).toDouble();
        own->close();
        return remains;
    }

    void open()
    {
        CreditRecalculation::Services services;
        services.closeListeners = [this] { ports.listeners->closeAllListeners(); };
        services.listenAgain = [this] { ports.listeners->listenAllAgain(); };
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
        ASSERT_TRUE(cc::test::waitUntil([&] { return boxes->messages().size() >= boxesShown && !window->logic().running(); }, 10000));
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto &shown : boxes->messages())
            texts << shown.request.text;
        return texts;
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
    cc::test::ListenersUnderTest ports;
    gui::RecalculateCreditRemaining *window = nullptr;
};

} // namespace

TEST_F(RecalculateWindow, ThePortsRefuseNewConnectionsUntilTheWindowCloses)
{
    const std::function<void(gui::RecalculateCreditRemaining *)> ways[] = {
        [](gui::RecalculateCreditRemaining *w) { QTest::mouseClick(w->findChild<QPushButton *>(u"SSCommand1_1"_qs), Qt::LeftButton); },
        [](gui::RecalculateCreditRemaining *w) { w->close(); }, // the close box
    };
    for (const auto &closeIt : ways) {
        ASSERT_TRUE(ports.allListen());
        open();
        EXPECT_EQ(window->windowTitle(), u"Recalculate Customer Credit-Remaining"_qs);
        EXPECT_FALSE(ports.anyListens());
        closeIt(window);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(ports.allListen());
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
        act(c.boxes);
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
    act(3);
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
    act(3);
    ASSERT_EQ(boxTexts().size(), 3);
    EXPECT_NE(boxTexts()[2], kRecalculateDone);
    EXPECT_TRUE(boxTexts()[2].contains(u"Sales-Invoice"_qs)) << boxTexts()[2].toStdString();
    expectProgressReset();
    window->close();
    EXPECT_DOUBLE_EQ(creditRemains(), 1);
}

} // namespace recalculate_credit_remaining_window_test
