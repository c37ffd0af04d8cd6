// The tax-invoice parameter commands through the real server on its
// transaction port (module 1's link password, from a fake info-center's module
// map): the default row of the start, availability, the invoice parameters,
// the number request with its draws and follow-up, and the saves with the
// mends (cut texts, a used number above its end, a stale save).
#include "startup/RunningServer.h"

#include "calendar/modulemap/ModuleMap.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"
#include "platform/text/Numbers.h"
#include "support/FakeInfoCenter.h"

namespace tax_commands_test {

using namespace cc::startup::test;
using cc::test::FakeInfoCenter;
using cc::test::TestClient;

namespace {

const QString kPassword = QStringLiteral("trnpw");
const QString kTable = QStringLiteral("TaxInvoiceParameterZCC");
const QString kInvoiceTable = QStringLiteral("InvoiceParameterPropertiesZCC");

// A save request of the tax-invoice parameters: 18 slots of 50, then 4 of 20.
struct SaveRequest {
    QString city = QStringLiteral("City");
    QString numberStart = QStringLiteral("000000000");
    QString numberEnd = QStringLiteral("999999999");
    QString numberUsed = QStringLiteral("0");
    QString cnStart = QStringLiteral("000000000");
    QString cnEnd = QStringLiteral("999999999");
    QString cnUsed = QStringLiteral("0");

    QString text() const
    {
        const QStringList wide = {u"ACME"_qs, u"A1"_qs, u"A2"_qs, city, u"R"_qs, u"C"_qs, u"Z"_qs, u"TAN"_qs,
                                  u"01 Jan 2024"_qs, u"ATC"_qs, numberStart, numberEnd, numberUsed, cnStart, cnEnd,
                                  cnUsed, u"P1"_qs, u"P2"_qs};
        QString body = u"@@SaveTaxProperties@@"_qs;
        for (const QString &value : wide)
            body += value.leftJustified(50, u' ', true);
        for (const char *option : {"1", "", "0", "1"})
            body += QString::fromLatin1(option).leftJustified(20);
        return body;
    }
};

// A field of the 650-character record behind "@@SendingTaxProperties@@" (1-based).
QString recordField(const QString &reply, int position, int width)
{
    return reply.mid(24 + position - 1, width).trimmed();
}

class TaxCommands : public RunningServer {
protected:
    void SetUp() override
    {
        fake = std::make_unique<FakeInfoCenter>(serverVersionTag());
        fake->setScripts({exchange()});
    }

    void startServer()
    {
        start("[Unattended]\nRefreshSeconds=1\n[InfoCenter]\nPort=" + QByteArray::number(fake->port())
                  + "\nLoginMilliseconds=1000\n[Net]\nGiveUpSeconds=" + QByteArray::number(cc::test::giveUpSeconds(3))
                  + "\n",
              QStringLiteral("demolink"));
        ASSERT_TRUE(listens({ports.transaction}));
    }

    FakeInfoCenter::Script exchange() const
    {
        std::vector<cc::calendar::ConnectionMapRow> map = cc::calendar::newConnectionMapRows();
        map[1] = {QStringLiteral("10.0.0.1"), kPassword, 1};
        map[4] = {QStringLiteral("10.0.0.4"), QStringLiteral("demolink"), 4};
        return fake->standardCalendarExchange(QDate::currentDate(), map, {});
    }

    QString ask(const QString &text) { return answer(ports.transaction, kPassword, text); }

    // Only while no server runs: the server holds the file.
    std::shared_ptr<cc::engine::Database> openCurrent()
    {
        EXPECT_FALSE(server && server->running()) << "the current database is opened while the server runs";
        cc::settings::Settings::open(folder());
        const cc::dataguard::PasswordPieces &pieces = cc::dataguard::buildPasswordPieces();
        return cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            QDir(folder()).filePath(QStringLiteral("SvrCC/SvrSumCC.ZCC")), false, false,
            QStringLiteral(";pwd=demo") + pieces.CurrentMidPart + QStringLiteral("demo"));
    }

    std::unique_ptr<FakeInfoCenter> fake;
};

} // namespace

TEST_F(TaxCommands, TheStartWritesTheDefaultRowOnceAndARestartLeavesAnEditedRowAlone)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    ASSERT_TRUE(stop());
    {
        auto db = openCurrent();
        EXPECT_FALSE(db->tableExists(kInvoiceTable));
        auto rows = db->openRecordset(kTable);
        ASSERT_EQ(rows->recordCount(), 1);
        EXPECT_EQ(rows->value(u"NumberEnd"_qs).toString(), u"999999999"_qs);
        EXPECT_EQ(rows->value(u"CNNumberStart"_qs).toString(), u"000000000"_qs);
        EXPECT_EQ(rows->value(u"TaxAssingDate"_qs).toString(),
                  QLocale(QLocale::English).toString(QDate::currentDate(), u"dd MMM yyyy"_qs));
        rows->edit();
        rows->setValue(u"CompanyName"_qs, u"Edited Ltd"_qs);
        rows->update();
        rows->close();
        db->close();
        cc::engine::Engine::instance().closeAll();
    }
    ASSERT_NO_FATAL_FAILURE(startServer());
    ASSERT_TRUE(stop());
    auto db = openCurrent();
    auto rows = db->openRecordset(kTable);
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->value(u"CompanyName"_qs).toString(), u"Edited Ltd"_qs);
    rows->close();
    db->close();
    cc::engine::Engine::instance().closeAll();
}

TEST_F(TaxCommands, NumbersAreDrawnOnceRepeatedByTheFollowUpAndSavesKeepWhatWasIssued)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    const QString digits = u"999999999"_qs.leftJustified(20);
    EXPECT_EQ(ask(u"@@GetTaxNumberAvailability@@"_qs),
              u"@@SendingTaxNumberAvailability@@"_qs + digits + u"0"_qs.leftJustified(20));

    // A read without a draw.
    const QString read = ask(u"@@GetTaxProperties@@0"_qs);
    ASSERT_EQ(read.size(), 674) << qPrintable(read);
    EXPECT_EQ(recordField(read, 291, 20), u"0"_qs);
    EXPECT_EQ(recordField(read, 271, 20), u"999999999"_qs);

    // Consecutive draws of both kinds on one connection, and the follow-up.
    {
        TestClient client(ports.transaction, serverVersionTag(), kPassword, server->working());
        client.send(u"@@GetTaxProperties@@71"_qs);
        EXPECT_EQ(recordField(client.readText(), 291, 20), u"1"_qs);
        client.send(u"@@GetTaxProperties@@7"_qs);
        const QString second = client.readText();
        EXPECT_EQ(recordField(second, 291, 20), u"2"_qs);
        client.send(u"@@GetTaxProperties-FoUp@@"_qs);
        EXPECT_EQ(client.readText(), second);
        client.send(u"@@GetTaxProperties@@72"_qs);
        const QString credit = client.readText();
        EXPECT_EQ(recordField(credit, 591, 20), u"1"_qs);
        EXPECT_EQ(recordField(credit, 291, 20), u"2"_qs);
        client.send(u"@@GetTaxProperties@@74"_qs);
        EXPECT_EQ(recordField(client.readText(), 591, 20), u"2"_qs);
    }
    // The follow-up drew nothing; a fresh connection's follow-up gets no answer.
    EXPECT_EQ(recordField(ask(u"@@GetTaxProperties@@"_qs), 291, 20), u"2"_qs);
    {
        TestClient fresh(ports.transaction, serverVersionTag(), kPassword, server->working());
        fresh.send(u"@@GetTaxProperties-FoUp@@"_qs);
        EXPECT_TRUE(fresh.quietFor(1500));
    }

    // A stale save (the range as it stood, the counters read before the draws)
    // keeps the numbers issued; the over-long city is cut to its column.
    SaveRequest stale;
    stale.city = QString(30, u'B');
    EXPECT_EQ(ask(stale.text()), u"@@SaveTaxProperties-Completed@@"_qs);
    QString after = ask(u"@@GetTaxProperties@@"_qs);
    EXPECT_EQ(recordField(after, 151, 20), QString(20, u'B'));
    EXPECT_EQ(recordField(after, 291, 20), u"2"_qs);
    EXPECT_EQ(recordField(after, 591, 20), u"2"_qs);

    // A new range with a used number above its end stores the start; the draw at
    // the end wraps to the start.
    SaveRequest wrap;
    wrap.numberStart = u"10"_qs;
    wrap.numberEnd = u"12"_qs;
    wrap.numberUsed = u"13"_qs;
    EXPECT_EQ(ask(wrap.text()), u"@@SaveTaxProperties-Completed@@"_qs);
    EXPECT_EQ(recordField(ask(u"@@GetTaxProperties@@"_qs), 291, 20), u"10"_qs);
    EXPECT_EQ(recordField(ask(u"@@GetTaxProperties@@71"_qs), 291, 20), u"11"_qs);
    EXPECT_EQ(recordField(ask(u"@@GetTaxProperties@@71"_qs), 291, 20), u"12"_qs);
    EXPECT_EQ(recordField(ask(u"@@GetTaxProperties@@71"_qs), 291, 20), u"10"_qs);
    EXPECT_EQ(ask(u"@@GetTaxNumberAvailability@@"_qs),
              u"@@SendingTaxNumberAvailability@@"_qs + u"12"_qs.leftJustified(20) + u"10"_qs.leftJustified(20));

    // The invoice parameters: the defaults, then what was saved.
    const QString today = cc::text::strTrimmed(cc::text::dayNumber(QDate::currentDate()));
    EXPECT_EQ(ask(u"@@GetInvoiceParameterProperties@@"_qs), u"@@SendingInvoiceParameterProperties@@"_qs
                                                               + u"2"_qs.leftJustified(20) + QString(20, u' ')
                                                               + today.leftJustified(20));
    const QString save = u"@@SaveInvoiceParameterProperties@@"_qs + u"U1"_qs.leftJustified(20)
        + u"0.5"_qs.leftJustified(20) + u"PC1"_qs.leftJustified(20);
    EXPECT_EQ(ask(save), u"@@SaveInvoiceParameterProperties-Completed@@"_qs);
    EXPECT_EQ(ask(save), u"@@SaveInvoiceParameterProperties-Completed@@"_qs);
    EXPECT_EQ(ask(u"@@GetInvoiceParameterProperties@@"_qs),
              u"@@SendingInvoiceParameterProperties@@"_qs + u".5"_qs.leftJustified(20) + u"U1"_qs.leftJustified(20)
                  + today.leftJustified(20) + u"PC1"_qs.leftJustified(20));

    ASSERT_TRUE(stop());
    auto db = openCurrent();
    for (const QString &table : {kTable, kInvoiceTable}) {
        auto rows = db->openRecordset(table);
        EXPECT_EQ(rows->recordCount(), 1) << qPrintable(table);
        rows->close();
    }
    db->close();
    cc::engine::Engine::instance().closeAll();
}

} // namespace tax_commands_test
