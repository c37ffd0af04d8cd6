// The remaining-credit check of the calendar arrival through the real server,
// over a fixture of the sales-invoice module's files: missing files change
// nothing and leave the check to the next arrival; present files set every row
// with open receivables; a later arrival changes nothing.
#include "../master/PriceListServer.h"

#include "db/ComputerSetupTable.h"
#include "db/PasswordFamilies.h"
#include "platform/registry/Registry.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"

namespace remaining_credit_check_server_test {

using namespace cc::master::test;

namespace {

const QString kGeneral = QStringLiteral("ServerMasterCustomerZCC");
const QString kDivision = QStringLiteral("ServerMasterCustomerMultiCreditLimitETCZCC");
const QString kLogin = QStringLiteral("sib");

class RemainingCreditCheck : public PriceListServer {
protected:
    QString sibling() const { return QDir(folder()).filePath(QStringLiteral("sibling")); }

    // The registry value that names the sales-invoice program in the sibling's folder.
    QByteArray location() const
    {
        QString path = sibling() + QStringLiteral("\\SI.exe");
        path.replace(u'\\', u"\\\\"_qs);
        return "[Registry]\nHKEY_LOCAL_MACHINE\\Software\\ZUK%20Software\\ServerSILocation=\"" + path.toUtf8()
               + "\"\n";
    }

    std::shared_ptr<cc::engine::Database> createFile(const QString &path, const QString &password)
    {
        QDir().mkpath(QFileInfo(path).path());
        return cc::engine::Engine::instance().defaultWorkspace()->createDatabase(
            path, cc::db::creationConnectText(password));
    }

    // The sibling's local database with its AutoLoginPassword.
    void makeLocalFile()
    {
        cc::settings::Settings::open(folder());
        const auto local = createFile(QDir(sibling()).filePath(u"MainlocalSI.ZCC"_qs),
                                      cc::dataguard::buildPasswordPieces().LocalFilePassword);
        cc::db::createComputerSetupTable(*local);
        local->execute(u"Insert into ComputerSetup (ComputerSetupCalender, AutoLoginPassword) values (1, ' sib ')"_qs);
        local->close();
    }

    // The sales-invoice database with its receivables card: each row is
    // customer, group, type, sales, payment, credit note, debit note, tax.
    void makeSalesInvoiceFile(const QStringList &rows, const QString &login = kLogin)
    {
        cc::settings::Settings::open(folder());
        const QString password = login + cc::dataguard::buildPasswordPieces().CurrentMidPart + login;
        const QString path = QDir(sibling()).filePath(u"SvrSI/SvrSumSI.ZCC"_qs);
        QFile::remove(path);
        const auto si = createFile(path, password);
        si->execute(u"CREATE TABLE DetailARCardZCC (NumberTRN Text(20), CustomerCode Text(20), GroupProduct Text(12), "
                    "TypeOfTRN Integer, SalesAmount Double, PaymentAmount Double, CreditNoteAmount Double, "
                    "DebetNoteAmount Double, TaxAmount Double)"_qs);
        for (const QString &row : rows)
            si->execute(u"Insert into DetailARCardZCC (CustomerCode, GroupProduct, TypeOfTRN, SalesAmount, "
                        "PaymentAmount, CreditNoteAmount, DebetNoteAmount, TaxAmount) values ("_qs
                        + row + u")"_qs);
        si->close();
    }

    void seedCustomers()
    {
        const auto db = openCurrent();
        for (const auto *layout : {&cc::schema::customerLayout(), &cc::schema::customerMultiCreditLayout()}) {
            const QString name = QLatin1String(layout->baseName) + u"ZCC"_qs;
            if (!db->tableExists(name))
                cc::schema::createTable(*db, *layout, name);
        }
        const QString general = u"Insert into "_qs + kGeneral + u" (Code, Division, CreditLimit, CreditRemains) values "_qs;
        const QString division = u"Insert into "_qs + kDivision + u" (Code, GroupCode, CreditLimit, CreditRemains) values "_qs;
        for (const QString &values : {u"('C1', '$general$', 500, 500)"_qs, u"('C2', '$general$', 500, 77)"_qs,
                                      u"('C3', '$general$', 500, 5)"_qs, u"('C4', '$general$', 100, 0)"_qs})
            db->execute(general + values);
        for (const QString &values : {u"('C1', 'DIV-A', 1000, 0)"_qs, u"('C2', 'DIV-A', 50, 50)"_qs})
            db->execute(division + values);
        db->close();
    }

    double remains(cc::engine::Database &db, const QString &table, const QString &code, const QString &group)
    {
        const QString groupColumn = table == kGeneral ? u"Division"_qs : u"GroupCode"_qs;
        const auto set = db.openRecordset(u"Select CreditRemains from "_qs + table + u" Where Code = ? And "_qs
                                              + groupColumn + u" = ?"_qs,
                                          cc::engine::RecordsetType::Snapshot, {code, group});
        const double value = set->eof() ? -1 : set->value(u"CreditRemains"_qs).toDouble();
        set->close();
        return value;
    }

    // Every customer's remaining credit, in a fixed order.
    std::vector<double> allRemains()
    {
        const auto db = openCurrent();
        std::vector<double> all;
        for (const char *code : {"C1", "C2", "C3", "C4"})
            all.push_back(remains(*db, kGeneral, QLatin1String(code), u"$general$"_qs));
        for (const char *code : {"C1", "C2"})
            all.push_back(remains(*db, kDivision, QLatin1String(code), u"DIV-A"_qs));
        db->close();
        return all;
    }

    bool guardRecorded()
    {
        const auto db = openCurrent();
        bool recorded = false;
        if (db->tableExists(u"VerifiedCustomerRemainingCreditLimit"_qs)) {
            const auto set = db->openRecordset(u"Select * from VerifiedCustomerRemainingCreditLimit"_qs);
            recorded = !set->eof() && set->value(u"Status"_qs).toInt() == 1;
            set->close();
        }
        db->close();
        return recorded;
    }

    void restart()
    {
        cc::engine::Engine::instance().closeAll();
        ASSERT_NO_FATAL_FAILURE(startServer(location()));
    }
};

} // namespace

TEST_F(RemainingCreditCheck, MissingFilesWaitForTheNextArrivalWhichSetsTheRowsOnceOnly)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    ASSERT_TRUE(server->waitForError(u"the sales-invoice data was not found"_qs)) << "no location in the registry";
    ASSERT_TRUE(stop());
    ASSERT_NO_FATAL_FAILURE(seedCustomers());
    makeLocalFile();  // the sales-invoice database itself is missing
    const std::vector<double> before = allRemains();

    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_TRUE(server->waitForError(u"the sales-invoice data was not found"_qs));
    EXPECT_EQ(server->errors.count(u'\a'), 16) << "16 beeps";
    ASSERT_TRUE(stop());
    {
        cc::settings::Settings::open(folder());
        QString value;
        cc::registry::RegGetString(cc::registry::Hive::LocalMachine, u"Software\\ZUK Software"_qs,
                                   u"ServerSILocation"_qs, value);
        EXPECT_EQ(value, sibling() + u"\\SI.exe"_qs);
    }
    EXPECT_EQ(allRemains(), before) << "nothing changes without the sales-invoice data";
    EXPECT_FALSE(guardRecorded()) << "and the check is not recorded as done";

    // A file that does not open with the password the sibling's log-in gives:
    // the check stops, changes nothing and is not recorded either.
    makeSalesInvoiceFile({u"'C1', '$general$', 9, 300, 0, 0, 0, 0"_qs}, u"other"_qs);
    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_TRUE(server->waitForError(u"; the check is tried again at the next arrival"_qs));
    ASSERT_TRUE(stop());
    EXPECT_EQ(allRemains(), before);
    EXPECT_FALSE(guardRecorded());

    makeSalesInvoiceFile({
        // C1 in "$general$": the worked example, balance 210; the settlement row does not count.
        u"'C1', '$general$', 9, 300, 100, 20, 0, 30"_qs,
        u"'C1', '$general$', 12, 999, 999, 0, 0, 0"_qs,
        // C3: invoice rows summing to a balance of 0 keep the remaining credit.
        u"'C3', '$general$', 9, 100, 60, 0, 0, 0"_qs,
        u"'C3', '$general$', 16, 0, 40, 0, 0, 0"_qs,
        // C4: more paid than invoiced, above the limit.
        u"'C4', '$general$', 16, 50, 80, 0, 0, 0"_qs,
        // C1 in DIV-A, with a debit note; C2 has rows only under another group.
        u"'C1', 'DIV-A', 16, 400, 0, 0, 25, 0"_qs,
        u"'C2', 'DIV-B', 9, 10, 0, 0, 0, 0"_qs,
    });
    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_TRUE(server->waitForError(u"VerifyCustomerRemainingCredit: done"_qs));
    ASSERT_TRUE(stop());
    const std::vector<double> expected{290, 77, 5, 130, 575, 50};
    EXPECT_EQ(allRemains(), expected);
    EXPECT_TRUE(guardRecorded());

    // Receivables that change afterwards: a later arrival passes the check over.
    {
        const auto si = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            QDir(sibling()).filePath(u"SvrSI/SvrSumSI.ZCC"_qs), false, false,
            cc::db::creationConnectText(kLogin + cc::dataguard::buildPasswordPieces().CurrentMidPart + kLogin));
        si->execute(u"Insert into DetailARCardZCC (CustomerCode, GroupProduct, TypeOfTRN, SalesAmount) "
                    "values ('C2', '$general$', 9, 40)"_qs);
        si->close();
    }
    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_TRUE(stop());
    EXPECT_EQ(allRemains(), expected);
    EXPECT_FALSE(server->errors.contains(u"VerifyCustomerRemainingCredit"_qs)) << qPrintable(server->errors);
}

} // namespace remaining_credit_check_server_test
