// The customer-data import through the real server with its windows on a
// virtual X display: a server folder whose current database holds the master
// rows the verification checks against, what the tests read of its customers,
// and the operator's steps from the main window up to the acceptance's
// question. Skipped where Xvfb or xdotool is not installed.
#pragma once

#include "startup/ServerOnDisplay.h"

#include "platform/engine/Recordset.h"
#include "schema/Creators.h"
#include "transfer/CustomerDataImport.h"

#include <QStringList>

#include <functional>
#include <map>

namespace cc::transfer::test {

inline const QString kCustomerImportTitle =
    QLatin1Char('^') + QLatin1String(customertext::kCaption) + QLatin1Char('$');

class CustomerImportOnDisplay : public startup::test::ServerOnDisplay {
protected:
    // The master rows the verification checks against, SR1 under route R1,
    // stock point P1, depot D1 and area A1, S1 outside the hierarchy, and E1
    // with a name alone: no outlet type, sub-route, salesman or division (not
    // a general customer, so a general row of a file overwrites it).
    void seedServerFolder()
    {
        ASSERT_NO_FATAL_FAILURE(withServerDatabase([](engine::Database &db) {
            const QString s = QStringLiteral("ZCC");
            const auto ensure = [&db, &s](const QString &name, const std::function<void()> &create) {
                if (!db.tableExists(name + s))
                    create();
            };
            ensure(QStringLiteral("ServerGeographicSubRoute"),
                   [&] { schema::CreateGeographicTable(db, QStringLiteral("ServerGeographicSubRoute"), s); });
            ensure(QStringLiteral("ServerMasterManPower"), [&] { schema::CreateManPowerTable(db, s); });
            for (const QString &codes : {QStringLiteral("ServerMasterOutletType"), QStringLiteral("ServerMasterPriceType")})
                ensure(codes, [&] { schema::CreateCodeTable(db, codes, s); });
            ensure(QStringLiteral("ServerMasterCustomer"), [&] { schema::CreateCustomerTable(db, s); });
            for (const char *sql :
                 {"Insert into ServerGeographicSubRouteZCC (Code, UnderArea, UnderDepo, UnderStockPoint, UnderRoute) "
                  "values ('SR1', 'A1', 'D1', 'P1', 'R1')",
                  "Insert into ServerMasterManPowerZCC (Code, Name, Stamp) values ('S1', 'Salesman One', ' ')",
                  "Insert into ServerMasterOutletTypeZCC (Code, Description) values ('RT', 'Retail')",
                  "Insert into ServerMasterPriceTypeZCC (Code, Description) values ('P0', 'Price 0')",
                  "Insert into ServerMasterCustomerZCC (Code, Name) values ('E1', 'Else One')"})
                db.execute(QLatin1String(sql));
        }));
    }

    // Its outlet type, sub-route, salesman, division and name; nothing when there is no such customer.
    static QStringList storedCustomer(engine::Database &db, const QString &code)
    {
        QStringList stored;
        const auto row = db.openRecordset(QStringLiteral("Select OutletType, UnderSubRouteCode, HandleBySalesman, "
                                                         "Division, Name from ServerMasterCustomerZCC Where Code = ?"),
                                          engine::RecordsetType::Snapshot, {code});
        for (int i = 0; !row->eof() && i < row->fieldCount(); ++i)
            stored << row->value(i).toString().trimmed();
        row->close();
        return stored;
    }

    // Every open-outlet counter of SR1's places and of S1, each holding `count` of RT.
    static std::map<QString, std::map<QString, double>> rtCountedAtItsPlaces(double count)
    {
        const std::map<QString, double> rt{{QStringLiteral("RT"), count}};
        return {{QStringLiteral("OutletPositionSubRouteSR1ZCC"), rt},   {QStringLiteral("OutletPositionRouteR1ZCC"), rt},
                {QStringLiteral("OutletPositionStockPointP1ZCC"), rt}, {QStringLiteral("OutletPositionDepoD1ZCC"), rt},
                {QStringLiteral("OutletPositionAreaA1ZCC"), rt},       {QStringLiteral("OutletPositionSalesmanS1ZCC"), rt}};
    }

    // F11 (Tools > Import > Customer Data From Others) and the log-in
    // password open the window, whose file-name box has the focus: the name
    // and Enter search the file. "&Verify Incoming File" asks once the file is
    // loaded; OK (its default). "&Accept Result" asks only once the
    // verification has ended (Alt+A pressed before types nothing; awaited
    // as long as the server verifies): its question is shown when this
    // returns, not yet answered. The window's id
    // and the question's.
    void openAndVerifyUpToTheAcceptance(const QString &path, QString &importWindow, QString &acceptQuestion)
    {
        importWindow = openWindow(*hands, QStringLiteral("F11"), kCustomerImportTitle);
        ASSERT_FALSE(importWindow.isEmpty()) << qPrintable(server->errors);
        ASSERT_TRUE(hands->typeAndEnter(importWindow, path));
        const QString verifyQuestion =
            hands->pressUntilWindowTitled(importWindow, {QStringLiteral("alt+v")}, startup::test::kBoxTitle);
        ASSERT_FALSE(verifyQuestion.isEmpty())
            << "no verification question; " << qPrintable(hands->pressAccount()) << "; "
            << qPrintable(hands->shownTitles()) << '\n' << qPrintable(server->account());
        ASSERT_TRUE(hands->press(verifyQuestion, {QStringLiteral("Return")}));
        ASSERT_TRUE(hands->noWindowTitled(startup::test::kBoxTitle));
        acceptQuestion
            = hands->pressUntilWindowTitled(importWindow, {QStringLiteral("alt+a")}, startup::test::kBoxTitle);
        ASSERT_FALSE(acceptQuestion.isEmpty())
            << "no acceptance question; " << qPrintable(hands->pressAccount()) << "; "
            << qPrintable(hands->shownTitles()) << '\n' << qPrintable(server->account());
    }
};

} // namespace cc::transfer::test
