// The customer-data import through the real server with its windows on a
// virtual X display, driven as an operator drives it: F11 and the log-in
// password open the window; the file is searched, verified and accepted with
// the buttons' Alt keys and the boxes answered with their default OK. The
// file overwrites a stored customer that has no outlet type, sub-route or
// salesman: once the server has stopped, the customer has the file's type and
// places, and the type is counted once in every counter of its new places,
// with no counter row for a blank type. Skipped where Xvfb or xdotool is not
// installed.
#include "startup/ServerOnDisplay.h"
#include "support/TextPrinters.h"

#include "master/MasterServer.h"

#include "platform/engine/Recordset.h"
#include "schema/Creators.h"
#include "transfer/CustomerDataImport.h"

namespace customer_data_import_on_display_test {

using namespace cc::startup::test;

namespace {

const QString kImportTitle = QLatin1Char('^') + QLatin1String(cc::transfer::customertext::kCaption) + QLatin1Char('$');

// One record of all 30 fields, each non-empty (an empty field would end the
// record): E1 becomes a general outlet of type RT in SR1 under S1.
const QByteArray kFile = "1, SR1, S1, RT, E1, Else Again, Jl. Baru 2, Blok C, Bandung, Jabar, Indonesia, 40112, "
                         "0221234, 0225678, 0229999, else@mail.id, www.else.id, Budi, Owner, 0224321, 0811222, "
                         "30, 1000, Bank Satu, 12345, 998877, 110, Receivables, COL1, DEL1\r\n";

class CustomerDataImportOnDisplay : public ServerOnDisplay {
protected:
    // The master rows the verification checks against, SR1 under route R1,
    // stock point P1, depot D1 and area A1, S1 outside the hierarchy, and E1
    // with a name alone: no outlet type, sub-route, salesman or division (not
    // a general customer, so the general row of the file overwrites it).
    void seedServerFolder()
    {
        withServerDatabase([](cc::engine::Database &db) {
            const QString s = QStringLiteral("ZCC");
            const auto ensure = [&db, &s](const QString &name, const std::function<void()> &create) {
                if (!db.tableExists(name + s))
                    create();
            };
            ensure(QStringLiteral("ServerGeographicSubRoute"),
                   [&] { cc::schema::CreateGeographicTable(db, QStringLiteral("ServerGeographicSubRoute"), s); });
            ensure(QStringLiteral("ServerMasterManPower"), [&] { cc::schema::CreateManPowerTable(db, s); });
            for (const QString &codes : {QStringLiteral("ServerMasterOutletType"), QStringLiteral("ServerMasterPriceType")})
                ensure(codes, [&] { cc::schema::CreateCodeTable(db, codes, s); });
            ensure(QStringLiteral("ServerMasterCustomer"), [&] { cc::schema::CreateCustomerTable(db, s); });
            for (const char *sql :
                 {"Insert into ServerGeographicSubRouteZCC (Code, UnderArea, UnderDepo, UnderStockPoint, UnderRoute) "
                  "values ('SR1', 'A1', 'D1', 'P1', 'R1')",
                  "Insert into ServerMasterManPowerZCC (Code, Name, Stamp) values ('S1', 'Salesman One', ' ')",
                  "Insert into ServerMasterOutletTypeZCC (Code, Description) values ('RT', 'Retail')",
                  "Insert into ServerMasterPriceTypeZCC (Code, Description) values ('P0', 'Price 0')",
                  "Insert into ServerMasterCustomerZCC (Code, Name) values ('E1', 'Else One')"})
                db.execute(QLatin1String(sql));
        });
    }

    // Its outlet type, sub-route, salesman, division and name; nothing when there is no such customer.
    static QStringList storedCustomer(cc::engine::Database &db, const QString &code)
    {
        QStringList stored;
        const auto row = db.openRecordset(QStringLiteral("Select OutletType, UnderSubRouteCode, HandleBySalesman, "
                                                         "Division, Name from ServerMasterCustomerZCC Where Code = ?"),
                                          cc::engine::RecordsetType::Snapshot, {code});
        for (int i = 0; !row->eof() && i < row->fieldCount(); ++i)
            stored << row->value(i).toString().trimmed();
        row->close();
        return stored;
    }
};

} // namespace

TEST_F(CustomerDataImportOnDisplay, AnUntypedCustomerOverwrittenByTheFileIsStoredAndCounted)
{
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    ASSERT_NO_FATAL_FAILURE(seedServerFolder());
    const QString path = writeIntoFolder(QStringLiteral("customers.csv"), kFile);

    ASSERT_NO_FATAL_FAILURE(startLoggedInOnDisplay());

    // F11 (Tools > Import > Customer Data From Others) and the log-in password.
    const QString importWindow = openWindow(*hands, QStringLiteral("F11"), kImportTitle);
    ASSERT_FALSE(importWindow.isEmpty()) << qPrintable(server->errors);

    // The file-name box has the focus: the name and Enter search the file.
    // "&Verify Incoming File" asks once the file is loaded; OK is its default.
    ASSERT_TRUE(hands->typeAndEnter(importWindow, path));
    const QString verifyQuestion = hands->pressUntilWindowTitled(importWindow, {QStringLiteral("alt+v")}, kBoxTitle);
    ASSERT_FALSE(verifyQuestion.isEmpty()) << "no verification question; " << qPrintable(server->errors);
    ASSERT_TRUE(hands->press(verifyQuestion, {QStringLiteral("Return")}));
    ASSERT_TRUE(hands->noWindowTitled(kBoxTitle));

    // "&Accept Result" asks only once the verification has ended; OK.
    const QString acceptQuestion = hands->pressUntilWindowTitled(importWindow, {QStringLiteral("alt+a")}, kBoxTitle);
    ASSERT_FALSE(acceptQuestion.isEmpty()) << "no acceptance question; " << qPrintable(server->errors);
    ASSERT_TRUE(hands->press(acceptQuestion, {QStringLiteral("Return")}));

    // The acceptance shows no end of its own: once it has ended "&Search"
    // loads the file again and "&Verify Incoming File" asks, which Esc
    // cancels. (A row that could not be saved shows its box instead, which
    // Esc closes as well, and the rows are checked below all the same.)
    const QString afterwards = hands->pressUntilWindowTitled(
        importWindow, {QStringLiteral("alt+s"), QStringLiteral("alt+v")}, kBoxTitle, acceptQuestion);
    ASSERT_FALSE(afterwards.isEmpty()) << "the acceptance did not end; " << qPrintable(server->errors);
    ASSERT_TRUE(hands->press(afterwards, {QStringLiteral("Escape")}));
    ASSERT_TRUE(hands->noWindowTitled(kBoxTitle));

    // "&C l o s e", then SIGTERM once the services listen again.
    ASSERT_TRUE(hands->press(importWindow, {QStringLiteral("alt+c")}));
    EXPECT_TRUE(hands->noWindowTitled(kImportTitle)) << qPrintable(server->errors);
    ASSERT_TRUE(listenWithin(servicePorts(), 20000)) << qPrintable(server->errors);
    ASSERT_TRUE(stop()) << qPrintable(server->errors);
    EXPECT_EQ(server->process.exitCode(), 0) << qPrintable(server->errors);

    withServerDatabase([&](cc::engine::Database &db) {
        EXPECT_EQ(storedCustomer(db, QStringLiteral("E1")),
                  (QStringList{QStringLiteral("RT"), QStringLiteral("SR1"), QStringLiteral("S1"),
                               QStringLiteral("$general$"), QStringLiteral("Else Again")}));
        // RT counted once at each of its new places; the blank type it left
        // had no count, and no row of a blank key was made anywhere.
        const std::map<QString, double> rt{{QStringLiteral("RT"), 1}};
        const std::map<QString, std::map<QString, double>> expected{
            {QStringLiteral("OutletPositionSubRouteSR1ZCC"), rt},   {QStringLiteral("OutletPositionRouteR1ZCC"), rt},
            {QStringLiteral("OutletPositionStockPointP1ZCC"), rt}, {QStringLiteral("OutletPositionDepoD1ZCC"), rt},
            {QStringLiteral("OutletPositionAreaA1ZCC"), rt},       {QStringLiteral("OutletPositionSalesmanS1ZCC"), rt}};
        EXPECT_EQ(cc::master::test::outletCounters(db), expected);
    });
}

} // namespace customer_data_import_on_display_test
