// Import benchmark (not a test): the import windows off screen, timed from
// the click on Verify or Accept to the end of the run.
//
// Verification: the price-list import window verifying 2,000 comma-separated
// rows against a fake inventory module that answers every item at once, and
// the tax-properties import window verifying 2,000 rows against 2,000 seeded
// customers; each for the whole file, its first half and its first quarter,
// each with its time per row. A run over 3 s fails, and so does one whose time
// per row grows with the file (the whole file costing more than three times
// its first half).
//
// Acceptance: the customer-data import window accepting 2,000 and 8,000 new
// customers through the customer master data, and the price-list import
// window accepting 2,000 and 8,000 verified rows, each with its time per 1,000
// rows. An acceptance of 8,000 customers over 30 s fails, and so does an
// acceptance whose time per 1,000 rows at 8,000 rows is more than twice that
// at 2,000 rows.
//
//   QT_QPA_PLATFORM=offscreen build/ccbench-imports [--gtest_repeat=N]
#include "tax/TaxImportFixture.h"
#include "transfer/CustomerImportFixture.h"
#include "transfer/TransferFixture.h"
#include "windows/OwnEventLoop.h"
#include "transfer/gui/TransferWindowTesting.h"

#include "tax/gui/ImportTaxProperties.h"
#include "transfer/LocalSignInUsers.h"
#include "transfer/gui/DataImportFacility.h"
#include "transfer/gui/ImportPriceList.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

using namespace cc::transfer;
using namespace cc::transfer::test;

constexpr int kRows = 2000;
constexpr qint64 kGoalMs = 3000;
constexpr int kGrowthLimit = 3;  // whole file against its first half

// The acceptances: a smaller and a larger file, the larger one's time per
// row at most twice the smaller one's, and the larger one's last quarter at
// most half as long again as its first.
constexpr int kSmallerFile = 2000;
constexpr int kLargerFile = 8000;
constexpr double kFileGrowthLimit = 2;
constexpr double kRunGrowthLimit = 1.5;
constexpr qint64 kLargerCustomerGoalMs = 30000;

void report(const char *what, int rows, qint64 ms)
{
    std::printf("%-32s %5d rows %7lld ms  %.2f ms/row\n", what, rows, static_cast<long long>(ms),
                double(ms) / rows);
}

// Times a verification of a quarter, half the rows and all of them.
void expectLinear(const char *what, const std::function<qint64(int rows)> &verify)
{
    report(what, kRows / 4, verify(kRows / 4));
    const qint64 half = verify(kRows / 2);
    report(what, kRows / 2, half);
    const qint64 whole = verify(kRows);
    report(what, kRows, whole);
    EXPECT_LT(whole, kGoalMs) << what;
    EXPECT_LE(whole, kGrowthLimit * std::max<qint64>(half, 50)) << what << ": time per row grows with the file";
}

// An acceptance's milliseconds, and for a run that shows its rows as they
// go, when it had passed each 1,000 rows.
struct AcceptanceTime {
    qint64 ms = 0;
    QList<qint64> thousands;
};

void reportPerThousand(const char *what, int rows, const AcceptanceTime &time)
{
    std::printf("%-32s %5d rows %7lld ms  %.0f ms per 1,000 rows\n", what, rows, static_cast<long long>(time.ms),
                1000.0 * double(time.ms) / rows);
    if (time.thousands.isEmpty())
        return;
    std::printf("%-32s ms per 1,000 rows as it went:", "");
    for (qsizetype k = 0; k < time.thousands.size(); ++k)
        std::printf(" %lld", static_cast<long long>(time.thousands[k] - (k > 0 ? time.thousands[k - 1] : 0)));
    std::printf("\n");
}

// Times the acceptance of the smaller and the larger file, and checks that
// the time per row grows neither with the file nor with the rows already
// written; the larger one must stay within `largerGoalMs` when given.
void expectLinearAcceptance(const char *what, const std::function<AcceptanceTime(int rows)> &accept,
                            qint64 largerGoalMs = 0)
{
    const AcceptanceTime smaller = accept(kSmallerFile);
    reportPerThousand(what, kSmallerFile, smaller);
    const AcceptanceTime larger = accept(kLargerFile);
    reportPerThousand(what, kLargerFile, larger);
    const double perRowSmaller = double(std::max<qint64>(smaller.ms, 50)) / kSmallerFile;
    const double perRowLarger = double(larger.ms) / kLargerFile;
    EXPECT_LE(perRowLarger, kFileGrowthLimit * perRowSmaller)
        << what << ": the time per row grows with the file";
    const qsizetype quarter = larger.thousands.size() / 4;
    if (quarter > 0 && larger.thousands.size() == kLargerFile / 1000) {
        const qint64 first = larger.thousands[quarter - 1];
        const qint64 last = larger.thousands.last() - larger.thousands[larger.thousands.size() - quarter - 1];
        EXPECT_LE(double(last), kRunGrowthLimit * double(std::max<qint64>(first, 50)))
            << what << ": the time per row grows with the rows already written (first quarter " << first
            << " ms, last quarter " << last << " ms)";
    }
    if (largerGoalMs > 0) {
        EXPECT_LT(larger.ms, largerGoalMs) << what;
    }
}

class PriceListImports : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        seedUser(QStringLiteral("OP1"), QString(), QStringLiteral("Operator One"));
    }

    // The window signed in with a file of `rows` comma-separated rows loaded,
    // looked up in `inventory`.
    std::unique_ptr<gui::ImportPriceList> loadedWindow(const FakeModule &inventory, int rows)
    {
        const PeerLink link = inventory.link();
        PriceListImport::Services services;
        services.inventory = [link] { return link; };
        auto window = std::make_unique<gui::ImportPriceList>(signInServices(noPasswordWindow), services);
        window->load();
        window->show();
        auto *userId = control<QLineEdit>(window.get(), "Text1_0");
        QTest::keyClicks(userId, QStringLiteral("op1"));
        QTest::keyClick(userId, Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return control<QComboBox>(window.get(), "Combo1")->isEnabled(); }));
        control<QComboBox>(window.get(), "Combo1")->setCurrentIndex(1);

        QByteArray file;
        for (int r = 1; r <= rows; ++r)
            file += QStringLiteral("%1, IT%2, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\n").arg(r).arg(r, 5, 10, QLatin1Char('0')).toLatin1();
        const QString path = filePath(QStringLiteral("prices.csv"));
        writeFile(path, file);
        control<QLineEdit>(window.get(), "Text1_1")->setText(path);
        QTest::mouseClick(control<QPushButton>(window.get(), "Command5"), Qt::LeftButton);
        auto *grid = control<QTableWidget>(window.get(), "Flex1");
        EXPECT_TRUE(waitUntil([&] { return grid->rowCount() == rows + 1; }));
        return window;
    }

    // Milliseconds from Verify to the end box.
    qint64 verify(gui::ImportPriceList &window, int rows, const FakeModule &inventory)
    {
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(control<QPushButton>(&window, "Command4"), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return control<QPushButton>(&window, "Command3")->isVisible(); }, 600000));
        const qint64 ms = timer.elapsed();
        EXPECT_EQ(control<QTableWidget>(&window, "Flex1")->item(rows - 1, 1)->text(), QLatin1String("Verified"));
        EXPECT_EQ(inventory.requests().size(), rows);
        return ms;
    }

    static FakeModule::Answer everyItemFound()
    {
        return [](const QString &) {
            return FakeModule::reply(QStringLiteral("@@FoundItem@@") + QString(24, u' ') +
                                     QStringLiteral("Item").leftJustified(50));
        };
    }
};

class PriceListVerification : public PriceListImports {
protected:
    // Milliseconds from Verify to the end box for a file of `rows` rows.
    qint64 verify(int rows)
    {
        FakeModule inventory(everyItemFound());
        const auto window = loadedWindow(inventory, rows);
        return PriceListImports::verify(*window, rows, inventory);
    }
};

class PriceListAcceptance : public PriceListImports {
protected:
    // Milliseconds from "&Accept Now" to the end box for a verified file of
    // `rows` rows, written into the regular price list (emptied first).
    AcceptanceTime accept(int rows)
    {
        withCurrent([](cc::engine::Database &db) {
            if (db.tableExists(priceTable()))
                db.execute(QStringLiteral("DELETE FROM %1").arg(priceTable()));
        });
        FakeModule inventory(everyItemFound());
        const auto window = loadedWindow(inventory, rows);
        PriceListImports::verify(*window, rows, inventory);
        boxes->queueAnswer(cc::ui::Answer::Yes);
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(control<QPushButton>(window.get(), "Command3"), Qt::LeftButton);
        EXPECT_TRUE(cc::bench::runOwnLoopUntil([&] { return !window->logic().running(); }, 600000));
        const qint64 ms = timer.elapsed();
        EXPECT_EQ(control<QTableWidget>(window.get(), "Flex1")->item(rows - 1, 1)->text(), QLatin1String("Saved"));
        return {ms, {}};
    }
};

class CustomerAcceptance : public CustomerImportFixture {
protected:
    // Milliseconds from "&Accept Result" to the end of the acceptance of
    // `rows` new customers of every column, nine in ten general ones in one
    // sub-route, the tenth under a division in the other, and when each 1,000
    // rows had been passed; the customers of an earlier run are removed first.
    AcceptanceTime accept(int rows)
    {
        withCurrent([](cc::engine::Database &db) {
            db.execute(QStringLiteral("DELETE FROM %1 WHERE Code LIKE 'N*'").arg(table(cc::schema::customerLayout())));
            db.execute(QStringLiteral("DELETE FROM %1 WHERE Code LIKE 'N*'")
                           .arg(table(cc::schema::customerMultiCreditLayout())));
        });
        QByteArray file;
        for (int r = 1; r <= rows; ++r) {
            const QString code = QStringLiteral("N%1").arg(r, 5, 10, QLatin1Char('0'));
            const QString subRoute = r % 10 == 0 ? QStringLiteral("SR2$d$DIV1") : QStringLiteral("SR1");
            file += line(r, {subRoute, u"S1"_qs, u"RT"_qs, code, QStringLiteral("Customer %1").arg(r),
                             u"Jl. Baru 2"_qs, u"Blok C"_qs, u"Bandung"_qs, u"Jabar"_qs, u"Indonesia"_qs, u"40112"_qs,
                             u"0221234"_qs, u"0225678"_qs, u"0229999"_qs, u"mail@shop.id"_qs, u"www.shop.id"_qs,
                             u"Budi"_qs, u"Owner"_qs, u"0224321"_qs, u"0811222"_qs, u"30"_qs, u"1000"_qs,
                             u"Bank Satu"_qs, u"12345"_qs, u"998877"_qs, u"110"_qs, u"Receivables"_qs, u"COL1"_qs,
                             u"DEL1"_qs});
        }
        const QString path = filePath(QStringLiteral("customers.csv"));
        writeFile(path, file);

        auto window = std::make_unique<gui::DataImportFacility>(services());
        window->load();
        window->show();
        control<QLineEdit>(window.get(), "Text1_29")->setText(path);
        QTest::mouseClick(control<QPushButton>(window.get(), "Command4"), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return window->logic().fileLoaded(); }, 60000));
        EXPECT_EQ(window->logic().rows().size(), rows);
        boxes->queueAnswer(cc::ui::Answer::OK);
        QTest::mouseClick(control<QPushButton>(window.get(), "Command2"), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return window->logic().fileVerified() && !window->logic().running(); }, 600000));

        boxes->queueAnswer(cc::ui::Answer::OK);
        QElapsedTimer timer;
        timer.start();
        AcceptanceTime time;
        bool counting = false; // the bar still shows the verification until the first row
        QTest::mouseClick(control<QPushButton>(window.get(), "Command3"), Qt::LeftButton);
        EXPECT_TRUE(cc::bench::runOwnLoopUntil(
            [&] {
                const int row = window->logic().progress();
                counting = counting || (window->logic().running() && row <= 1000);
                while (counting && row > 1000 * int(time.thousands.size() + 1))
                    time.thousands << timer.elapsed();
                return !window->logic().fileVerified() && !window->logic().running();
            },
            600000));
        time.ms = timer.elapsed();
        time.thousands << time.ms; // the last thousand ends with the acceptance
        EXPECT_EQ(window->logic().rows().first().status, QLatin1String("Saved"));
        EXPECT_EQ(window->logic().rows().last().status, QLatin1String("Saved"));
        window->close();
        return time;
    }
};

class TaxVerification : public cc::tax::test::TaxImportFixture {
protected:
    // Milliseconds from Verify to the end of the verification for `rows` rows.
    qint64 verify(int rows)
    {
        auto current = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            cc::db::databasePath(cc::db::DbFile::Current), false, false,
            cc::db::openConnectText(cc::db::test::mainPassword()));
        const QString customers = cc::schema::tableName(cc::schema::customerLayout(), cc::db::dataSuffix());
        current->execute(QStringLiteral("DELETE FROM %1 WHERE Code LIKE 'K*'").arg(customers));
        for (int r = 1; r <= rows; ++r)
            current->execute(QStringLiteral("INSERT INTO %1 (Code) VALUES (?)").arg(customers),
                             {QStringLiteral("K%1").arg(r, 5, 10, QLatin1Char('0'))});
        current->close();
        cc::engine::Engine::instance().closeAll();

        // Sequence numbers run 1 to 420 and start again.
        QByteArray file;
        for (int r = 1; r <= rows; ++r)
            file += QStringLiteral("%1, K%2, Name %2, a1, a2, ct, rg, cy, 11111\n")
                        .arg((r - 1) % 420 + 1)
                        .arg(r, 5, 10, QLatin1Char('0'))
                        .toLatin1();
        cc::tax::TaxPropertiesImport::Services services;
        services.closeListeners = [] {};
        services.listenAgain = [] {};
        auto window = std::make_unique<cc::tax::gui::ImportTaxProperties>(std::move(services));
        window->load();
        window->show();
        control<QLineEdit>(window.get(), "Text1")->setText(writeFile(file));
        QTest::mouseClick(control<QPushButton>(window.get(), "Command4"), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return window->logic().fileLoaded(); }));
        EXPECT_EQ(window->logic().rows().size(), rows);

        boxes->queueAnswer(cc::ui::Answer::OK);
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(control<QPushButton>(window.get(), "Command2"), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return window->logic().fileVerified(); }, 60000));
        const qint64 ms = timer.elapsed();
        auto *grid = control<QTableWidget>(window.get(), "Flex1");
        EXPECT_EQ(grid->item(rows - 1, 1)->text(), QLatin1String("OK"));
        window->close();
        return ms;
    }
};

} // namespace

TEST_F(PriceListVerification, TwoThousandRowsInLinearTime)
{
    expectLinear("price list, comma-separated", [this](int rows) { return verify(rows); });
}

TEST_F(TaxVerification, TwoThousandRowsInLinearTime)
{
    expectLinear("tax properties", [this](int rows) { return verify(rows); });
}

TEST_F(CustomerAcceptance, EightThousandCustomersInLinearTime)
{
    expectLinearAcceptance("customer data, acceptance", [this](int rows) { return accept(rows); },
                           kLargerCustomerGoalMs);
}

TEST_F(PriceListAcceptance, EightThousandRowsInLinearTime)
{
    expectLinearAcceptance("price list, acceptance", [this](int rows) { return accept(rows); });
}
